/*
 * Looks a password up first in this session's memory, then in the secret store, and caches what
 * the store finds. A key the server refused stays blocked until keep stores a new password under
 * it. keep always holds the password for the session, even when writing to the store fails.
 */
#include "mail/MailPasswords.h"

MailPasswordStore::Result MailPasswords::find(const QString& key)
{
    if (const auto known = m_session.constFind(key); known != m_session.cend())
        return {MailPasswordStore::Status::Found, *known, {}};
    // A refused key reads as NotFound even while the store still holds it, so the caller asks the
    // user for a new one instead of retrying the old one.
    if (m_refused.contains(key))
        return {MailPasswordStore::Status::NotFound, {}, {}};
    if (!m_store)
        return {MailPasswordStore::Status::Unavailable, {}, QStringLiteral("no secret store is set up")};
    MailPasswordStore::Result result = m_store->read(key);
    if (result.status == MailPasswordStore::Status::Found)
        m_session.insert(key, result.password);
    return result;
}

void MailPasswords::forget(const QString& key)
{
    m_session.remove(key);
    m_refused.insert(key);
}

bool MailPasswords::keep(const QString& key, const QString& password, QString* why)
{
    m_session.insert(key, password);
    m_refused.remove(key);
    QString error = QStringLiteral("no secret store is set up");
    if (m_store && m_store->write(key, password, &error))
        return true;
    if (why)
        *why = error;
    return false;
}

QString MailPasswords::noStoreText(const QString& error)
{
    return QStringLiteral("The desktop's secret store (such as GNOME Keyring or KWallet) cannot keep the password "
                          "(%1), and Plim Notes never writes it into a file: it keeps the password only until it "
                          "ends, and asks for it again next time.")
        .arg(error);
}

#pragma once

#include "mail/MailPasswordStore.h"

#include <QHash>
#include <QSet>
#include <QString>

// The mail passwords of this session, over the secret store: a password the user typed is kept in
// the store and, for as long as the program runs, in memory, so that a desktop without a secret
// store asks for it only once a session.
class MailPasswords final {
public:
    // Without a store, passwords last for the session only.
    explicit MailPasswords(MailPasswordStore* store = nullptr)
        : m_store(store)
    {}

    // The password under key: this session's, else the store's.
    MailPasswordStore::Result find(const QString& key);
    // Keeps the password for the session and in the store; false, with why, when the store could
    // not keep it, so that it lasts for this session only.
    bool keep(const QString& key, const QString& password, QString* why = nullptr);
    // After the server refused it: the password under key, this session's or the store's, is not
    // offered again until a new one is kept.
    void forget(const QString& key);

    // Why a password cannot outlast the session, for the user.
    static QString noStoreText(const QString& error);

private:
    MailPasswordStore* m_store;
    QHash<QString, QString> m_session;
    QSet<QString> m_refused;
};

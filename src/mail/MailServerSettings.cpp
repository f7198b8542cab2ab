/*
 * Holds the SMTP connection settings and moves them between the preferences, MailToList.txt and
 * the mail client. Port, security and user name go to the preferences, while the host alone goes
 * to the address book file. Writing the host keeps the file's other contents.
 */
#include "mail/MailServerSettings.h"

#include "mail/MailToListFile.h"
#include "mail/ProductContact.h"
#include "prefs/PreferenceTable.h"
#include "prefs/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

int MailServerSettings::usualPort(SmtpSecurity security)
{
    switch (security) {
    case SmtpSecurity::StartTls:
        return 587;
    case SmtpSecurity::Tls:
        return 465;
    case SmtpSecurity::None:
        break;
    }
    return 25;
}

bool MailServerSettings::isUsualPort(int port)
{
    return port == 25 || port == 465 || port == 587;
}

void MailServerSettings::readPreferences(const SettingsStore& store)
{
    PreferenceTable::read(store, PrefId::MailPort, port);
    // A stored port outside 1 to 65535 falls back to 25, whatever the security.
    if (port < 1 || port > 65535)
        port = 25;
    int securityIndex = int(security);
    if (PreferenceTable::read(store, PrefId::MailSecurity, securityIndex))
        security =
            securityIndex == 1 ? SmtpSecurity::StartTls : (securityIndex == 2 ? SmtpSecurity::Tls : SmtpSecurity::None);
    PreferenceTable::read(store, PrefId::MailUser, userName);
}

void MailServerSettings::writePreferences(SettingsStore& store) const
{
    PreferenceTable::write(store, PrefId::MailPort, port);
    PreferenceTable::write(store, PrefId::MailSecurity, int(security));
    PreferenceTable::write(store, PrefId::MailUser, userName);
}

void MailServerSettings::readHost(const QString& programDirectory)
{
    const QString path = QDir(programDirectory).filePath(MailToListFile::fileName());
    MailToList list;
    if (QFileInfo::exists(path) && MailToListFile::read(path, list))
        host = list.mailServer;
}

bool MailServerSettings::writeHost(const QString& programDirectory, QString* error) const
{
    const QString path = QDir(programDirectory).filePath(MailToListFile::fileName());
    MailToList list;
    // Reads the existing file first so that writing the host keeps the addresses and the sender
    // settings; a file that exists but cannot be read is left untouched.
    if (QFileInfo::exists(path) && !MailToListFile::read(path, list, error))
        return false;
    list.mailServer = host;
    return MailToListFile::write(path, list, ProductContact::shortVersion(), error);
}

QString MailServerSettings::passwordKey() const
{
    return QStringLiteral("smtp:") + userName + QLatin1Char('@') + host.trimmed().toLower();
}

void MailServerSettings::applyTo(TPNeSMTP& client) const
{
    client.Host = host.trimmed();
    client.Port = QString::number(port);
    client.Security = security;
    client.UserName = userName;
}

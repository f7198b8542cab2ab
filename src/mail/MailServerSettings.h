#pragma once

#include "mail/PNeSMTP.h"

#include <QString>

class SettingsStore;

// Where and how mail goes out: the server's name (kept in MailToList.txt, whose lines stay as they
// are), its port, the connection's security and the user name to log in with (kept with the
// preferences). The password is never kept here, only in the desktop's secret store, under
// passwordKey().
struct MailServerSettings {
    QString host = QStringLiteral("MailServer");
    int port = 25;
    SmtpSecurity security = SmtpSecurity::None;
    QString userName;

    // 25 without security, 587 for STARTTLS, 465 for TLS, as mail providers set them up.
    static int usualPort(SmtpSecurity security);
    // True for 25, 465 and 587, which a change of security may replace by its usual port.
    static bool isUsualPort(int port);

    // Port, security and user name from the store; each stays as it is when the store lacks it.
    void readPreferences(const SettingsStore& store);
    void writePreferences(SettingsStore& store) const;

    // The server's name from MailToList.txt in the program directory, when the file exists.
    void readHost(const QString& programDirectory);
    // Puts the server's name into MailToList.txt, creating the file with the window's defaults if
    // there is none and leaving every other line as it was.
    bool writeHost(const QString& programDirectory, QString* error = nullptr) const;

    // The name the password goes by in the secret store: one per user and server.
    QString passwordKey() const;

    // The settings as the client takes them.
    void applyTo(TPNeSMTP& client) const;
};

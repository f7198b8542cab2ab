#pragma once

#include "mail/MailServerSettings.h"

#include <QObject>

class QComboBox;
class QGridLayout;
class QLineEdit;

// The mail server settings as fields, for the e-mail window and the preferences window alike:
// server name, port (the usual ones offered, any typed), security, user name and password. It puts
// its labels and fields into the caller's grid, so they line up with the caller's own.
class MailServerFields final : public QObject {
    Q_OBJECT
public:
    explicit MailServerFields(QObject* parent = nullptr);

    // Adds one row each from `row` on, labels in `labelColumn`, fields in the column after it.
    void addTo(QGridLayout* grid, int& row, int labelColumn);

    void setSettings(const MailServerSettings& settings);
    MailServerSettings settings() const;

    // What the user typed into the password field; empty means the one kept, if any.
    QString password() const;
    void clearPassword();
    // Says in the empty password field whether one is kept and where.
    void setPasswordHint(const QString& hint);

    QLineEdit* hostField() const { return m_host; }
    QLineEdit* passwordField() const { return m_password; }

private:
    void securityChosen(int index);

    QLineEdit* m_host;
    QComboBox* m_port;
    QComboBox* m_security;
    QLineEdit* m_userName;
    QLineEdit* m_password;
};

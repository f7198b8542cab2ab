/*
 * Builds the mail server widgets without a parent widget and places them, with their labels, into
 * the caller's grid through addTo. setSettings and settings move a MailServerSettings in and out
 * of the fields, and settings repairs a port that is not a valid number. The password is read,
 * cleared and hinted through its own methods and is never part of the settings. Choosing a
 * security moves the port along with it unless the user typed a port outside the usual three.
 */
#include "mail/MailServerFields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

MailServerFields::MailServerFields(QObject* parent)
    : QObject(parent)
    , m_host(new QLineEdit(QStringLiteral("MailServer")))
    , m_port(new QComboBox)
    , m_security(new QComboBox)
    , m_userName(new QLineEdit)
    , m_password(new QLineEdit)
{
    m_host->setObjectName(QStringLiteral("MailServer"));
    m_host->setToolTip(QStringLiteral("Your mail server name\nfor example smtp.example.com or mail.example.net"));
    m_port->setObjectName(QStringLiteral("MailPort"));
    m_port->setEditable(true);
    // Typed ports are read back through currentText and never added as items, so the list keeps
    // only the three usual ports.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->addItems({QStringLiteral("25"), QStringLiteral("465"), QStringLiteral("587")});
    // The validator limits typed text to integers from 1 to 65535, the same range settings()
    // accepts.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_port->setToolTip(QStringLiteral("The port your mail provider names:\n587 with STARTTLS and 465 with TLS are "
                                      "the usual ones,\n25 is often blocked outside the provider's network"));
    m_security->setObjectName(QStringLiteral("MailSecurity"));
    m_security->addItems({QStringLiteral("None"), QStringLiteral("STARTTLS"), QStringLiteral("TLS")});
    m_security->setToolTip(QStringLiteral("How the connection to the server is protected, as your mail provider "
                                          "says.\nWithout security, the password and the message travel readable."));
    m_userName->setObjectName(QStringLiteral("MailUser"));
    m_userName->setToolTip(QStringLiteral("The name to log in to the mail server with, often your email "
                                          "address.\nLeave it empty when the server needs no login."));
    m_password->setObjectName(QStringLiteral("MailPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setToolTip(QStringLiteral("The password to log in with. It is kept in the desktop's secret store "
                                          "(keyring or wallet),\nnever in a file of Plim Notes."));
    // activated fires only on the user's choice and not on setCurrentIndex, so loading settings
    // through setSettings never rewrites the loaded port.
    connect(m_security, &QComboBox::activated, this, &MailServerFields::securityChosen);
}

void MailServerFields::addTo(QGridLayout* grid, int& row, int labelColumn)
{
    grid->addWidget(new QLabel(QStringLiteral("Mail server name:")), row, labelColumn);
    grid->addWidget(m_host, row++, labelColumn + 1);
    // Port and security share one grid row through a nested layout, and the security box takes the
    // spare width.
    auto* connection = new QHBoxLayout;
    connection->setContentsMargins(0, 0, 0, 0);
    m_port->setFixedWidth(70);
    connection->addWidget(m_port);
    connection->addWidget(new QLabel(QStringLiteral("Security:")));
    connection->addWidget(m_security, 1);
    grid->addWidget(new QLabel(QStringLiteral("Port:")), row, labelColumn);
    grid->addLayout(connection, row++, labelColumn + 1);
    grid->addWidget(new QLabel(QStringLiteral("User name:")), row, labelColumn);
    grid->addWidget(m_userName, row++, labelColumn + 1);
    grid->addWidget(new QLabel(QStringLiteral("Password:")), row, labelColumn);
    grid->addWidget(m_password, row++, labelColumn + 1);
}

void MailServerFields::setSettings(const MailServerSettings& settings)
{
    m_host->setText(settings.host);
    // A port that is not among the items still shows, since the box is editable.
    m_port->setCurrentText(QString::number(settings.port));
    // Relies on the item order None, STARTTLS, TLS matching the SmtpSecurity values, the same
    // order in which readPreferences maps 1 and 2.
    m_security->setCurrentIndex(int(settings.security));
    m_userName->setText(settings.userName);
}

MailServerSettings MailServerFields::settings() const
{
    MailServerSettings settings;
    settings.host = m_host->text();
    settings.security = SmtpSecurity(qBound(0, m_security->currentIndex(), 2));
    bool ok = false;
    const int port = m_port->currentText().trimmed().toInt(&ok);
    // Text that is not a number, or is out of range, falls back to the security's usual port: an
    // empty box with TLS gives 465.
    settings.port = ok && port > 0 && port <= 65535 ? port : MailServerSettings::usualPort(settings.security);
    settings.userName = m_userName->text().trimmed();
    return settings;
}

QString MailServerFields::password() const
{
    return m_password->text();
}

void MailServerFields::clearPassword()
{
    m_password->clear();
}

void MailServerFields::setPasswordHint(const QString& hint)
{
    m_password->setPlaceholderText(hint);
}

void MailServerFields::securityChosen(int index)
{
    // A port the user chose stays; one of the usual ports follows the security.
    bool ok = false;
    // With 587 shown and TLS chosen, 587 is a usual port, so the box switches to 465. With 2525
    // shown, the box keeps 2525.
    const int port = m_port->currentText().toInt(&ok);
    if (!ok || MailServerSettings::isUsualPort(port))
        m_port->setCurrentText(QString::number(MailServerSettings::usualPort(SmtpSecurity(index))));
}

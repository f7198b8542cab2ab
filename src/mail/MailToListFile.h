#pragma once

#include <QList>
#include <QString>

// The e-mail window's settings and address book, as kept in MailToList.txt beside the program.
struct MailToList {
    struct Address {
        QString address;
        bool checked = false;
    };

    bool warn = true;
    bool keepChecked = false;
    QString friendlyName = QStringLiteral("FriendlyName");
    QString senderEmail = QStringLiteral("SenderEmail");
    QString mailServer = QStringLiteral("MailServer");
    QString cc;
    int sendBunch = 0; // 0 NEW address, 1 highlighted, 2 checked; -1 none
    QString timeOut = QStringLiteral("60");
    QString newAddr;
    QList<Address> addresses;
};

// Reads and writes MailToList.txt: Windows-1252 lines ended by CR LF: a version line, the two
// check boxes as "T"/"F", the sender fields, CC, the send mode, the time-out, the new address,
// then one line per address with "1" (checked) or "0" in front.
namespace MailToListFile {

QString fileName();

// Fills `list` from the file. Lines that are missing or do not make sense (a send mode that is no
// number) leave their fields as they were; the addresses are those of the file, checked only when
// the file keeps check marks. False, with `list` unchanged, when the file cannot be read.
bool read(const QString& path, MailToList& list, QString* error = nullptr);

// Rewrites the whole file. A field's line breaks become spaces so that every field stays on its line.
bool write(const QString& path, const MailToList& list, const QString& shortVersion, QString* error = nullptr);

} // namespace MailToListFile

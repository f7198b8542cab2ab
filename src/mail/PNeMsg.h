#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One file to attach to a message; EncodedLines is filled while the message is composed.
struct TAttachedFile {
    QString DisplayName;
    QString FilePath;
    QString ContentType;
    QStringList EncodedLines;
};

using TAttachedFiles = QList<TAttachedFile>;

enum TPriority { prHighest, prHigh, prNormal, prLow, prLowest };
enum TTextEncoding { te8Bit, teBase64 };

// An outgoing e-mail: sender, recipients, subject, body lines and attachments. The SMTP client
// turns it into the message text; composing never changes it, only sending sets its Date.
struct TPNeMsg {
    QString UserName; // display name of the sender
    QString From;     // sender address
    QString ReplyTo;
    QString SendTo; // comma-separated
    QString CC;     // comma-separated
    QString BCC;    // comma-separated, never written into a header
    QString Subject;
    QStringList Text; // body lines
    QStringList ExtraHeaders;
    TPriority Priority = prNormal;
    QString CharSet = QStringLiteral("ISO-8859-1");
    TTextEncoding TextEncoding = te8Bit;

    QString InReplyTo;
    QString Date;
    TAttachedFiles Attachments;
};

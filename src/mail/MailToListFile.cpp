/*
 * Reads and writes the mail window's settings file. read decodes each byte line as Windows-1252
 * and maps fixed line positions onto the fields of a copy of the caller's list; the caller's list
 * is replaced only once the whole file has been read. write rebuilds every line from the struct in
 * the same order, and read expects that order. The file is saved through QSaveFile, so a failed
 * write leaves the earlier file in place.
 */
#include "mail/MailToListFile.h"

#include "mail/PNeUtil.h"
#include "rtf/Windows1252.h"

#include <QFile>
#include <QSaveFile>

namespace MailToListFile {

QString fileName()
{
    return QStringLiteral("MailToList.txt");
}

bool read(const QString& path, MailToList& list, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QStringList decoded;
    for (const QByteArray& bytes : file.readAll().split('\n'))
        decoded << Windows1252::decodeLine(bytes);
    const QStringList lines = PNeUtil::splitLines(decoded.join(QLatin1Char('\n')));

    MailToList read = list;
    const auto line = [&lines](int number) -> const QString* {
        return number <= lines.size() ? &lines.at(number - 1) : nullptr;
    };
    if (const QString* boxes = line(2)) {
        // Only "T" sets a box. Any other character, or a line too short, clears it. For example, a
        // line holding just "T" sets warn and clears keepChecked.
        read.warn = boxes->size() >= 1 && boxes->at(0) == QLatin1Char('T');
        read.keepChecked = boxes->size() >= 2 && boxes->at(1) == QLatin1Char('T');
    }
    if (const QString* text = line(3))
        read.friendlyName = *text;
    if (const QString* text = line(4))
        read.senderEmail = *text;
    if (const QString* text = line(5))
        read.mailServer = *text;
    if (const QString* text = line(6))
        read.cc = *text;
    if (const QString* text = line(7)) {
        bool ok = false;
        const int index = text->trimmed().toInt(&ok);
        if (ok)
            read.sendBunch = index > 2 ? 2 : (index < 0 ? -1 : index);
    }
    if (const QString* text = line(8))
        read.timeOut = *text;
    if (const QString* text = line(9))
        read.newAddr = *text;

    read.addresses.clear();
    // Index 9 is the tenth line, the first address line. The first character is the check mark and
    // the rest is the address. An address already listed, compared without case, is dropped, so
    // "A@x" after "a@x" is skipped. Marks count only when keepChecked was read as true.
    for (qsizetype i = 9; i < lines.size(); ++i) {
        const QString& entry = lines.at(i);
        if (entry.isEmpty())
            continue;
        const QString address = entry.mid(1);
        const bool known = std::any_of(read.addresses.cbegin(), read.addresses.cend(), [&](const auto& a) {
            return a.address.compare(address, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            read.addresses.append({address, read.keepChecked && entry.at(0) == QLatin1Char('1')});
    }
    list = read;
    return true;
}

bool write(const QString& path, const MailToList& list, const QString& shortVersion, QString* error)
{
    using PNeUtil::OneLine;
    QStringList lines;
    lines << QChar(0xB7) + QStringLiteral("Plim Notes ") + shortVersion;
    lines << QString(list.warn ? QLatin1Char('T') : QLatin1Char('F')) +
                 (list.keepChecked ? QLatin1Char('T') : QLatin1Char('F'));
    lines << OneLine(list.friendlyName) << OneLine(list.senderEmail) << OneLine(list.mailServer) << OneLine(list.cc)
          << QString::number(list.sendBunch) << OneLine(list.timeOut) << OneLine(list.newAddr);
    for (const MailToList::Address& entry : list.addresses)
        lines << (entry.checked ? QLatin1Char('1') : QLatin1Char('0')) + OneLine(entry.address);

    QByteArray bytes;
    for (const QString& text : lines)
        bytes += Windows1252::encodeLine(text) + "\r\n";

    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace MailToListFile

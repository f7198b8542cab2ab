// libFuzzer target for MailToList.txt. Any file must read without crashing; what was read must write
// out as a file that reads back to the same settings and addresses.
#include "mail/MailToListFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

bool same(const MailToList& a, const MailToList& b)
{
    if (a.warn != b.warn || a.keepChecked != b.keepChecked || a.friendlyName != b.friendlyName ||
        a.senderEmail != b.senderEmail || a.mailServer != b.mailServer || a.cc != b.cc || a.sendBunch != b.sendBunch ||
        a.timeOut != b.timeOut || a.newAddr != b.newAddr || a.addresses.size() != b.addresses.size())
        return false;
    for (qsizetype i = 0; i < a.addresses.size(); ++i) {
        if (a.addresses.at(i).address != b.addresses.at(i).address ||
            a.addresses.at(i).checked != b.addresses.at(i).checked)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("MailToList.txt"));
    static const QString copy = dir.filePath(QStringLiteral("again.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    MailToList list;
    if (!MailToListFile::read(path, list))
        abort();

    // One write normalises what a file may hold and the program never writes (line breaks in a
    // field); from then on writing and reading must agree.
    if (!MailToListFile::write(copy, list, QStringLiteral("1.0")))
        abort();
    MailToList once;
    if (!MailToListFile::read(copy, once))
        abort();
    if (!MailToListFile::write(copy, once, QStringLiteral("1.0")))
        abort();
    MailToList twice;
    if (!MailToListFile::read(copy, twice) || !same(once, twice))
        abort();
    return 0;
}

// libFuzzer target for the text rules applied to what the mail window and the mail server hand over:
// line splitting, address cleaning and splitting, and the control-character guard on SMTP commands.
#include "mail/PNeUtil.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QStringList lines = PNeUtil::splitLines(text);
    for (const QString& line : lines) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            abort();
    }
    if (!text.isEmpty() && lines.join(QString()).size() > text.size())
        abort();

    const QString oneLine = PNeUtil::OneLine(text);
    if (oneLine.size() != text.size() || oneLine.contains(QLatin1Char('\r')) || oneLine.contains(QLatin1Char('\n')))
        abort();
    if ((text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) && !PNeUtil::HasControlCharacter(text))
        abort();

    PNeUtil::CleanAddress(text, true);
    PNeUtil::CleanAddress(text, false);
    for (const QString& address : PNeUtil::SplitAddresses(text)) {
        if (address != address.toLower())
            abort();
    }
    PNeUtil::IsIPAddress(text);
    return 0;
}

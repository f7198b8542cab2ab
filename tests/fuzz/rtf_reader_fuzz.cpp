// libFuzzer target for the RTF reader and writer. Any input must load without crashing; whatever loads must save
// as 7-bit RTF that loads back to the same text.
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace {

QString blockTexts(const QTextDocument& doc) {
    QString text;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        text += b.text();
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    RtfReader reader;
    if (!reader.read(input, &doc))
        return 0;
    const QByteArray rtf = RtfWriter::write(doc);
    for (const char c : rtf) {
        if (static_cast<unsigned char>(c) >= 0x80)
            abort();
    }
    QTextDocument again;
    if (!RtfReader().read(rtf, &again) || blockTexts(again) != blockTexts(doc))
        abort();
    return 0;
}

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include <QTextDocument>
bool RtfReader::read(const QByteArray& rtf, QTextDocument* doc)
{
    QString text;
    // Group depth: text inside nested groups such as a font table is skipped, and the brace that
    // brings the depth back to zero ends the read.
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (--depth <= 0)
                break;
            continue;
        }
        if (c == '\\') {
            int j = i + 1;
            while (j < rtf.size() && QChar::isLetter(rtf.at(j)))
                ++j;
            // Letters form the word's name; a signed number and one space after it are consumed
            // and dropped.
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            while (j < rtf.size() && (rtf.at(j) == '-' || QChar::isDigit(rtf.at(j))))
                ++j;
            if (j < rtf.size() && rtf.at(j) == ' ')
                ++j;
            if (word == "par")
                text += QLatin1Char('\n');
            i = j - 1;
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        if (depth == 1)
            text += QLatin1Char(c);
    }
    // The \par that closes the last paragraph would otherwise leave one newline too many.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    doc->setPlainText(text);
    return true;
}
QByteArray RtfWriter::write(const QTextDocument& doc)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n\\pard ";
    const QString text = doc.toPlainText();
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += "\\par\r\n";
        else if (c.unicode() < 128)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode()) + "?";
    }
    out += "\\par\r\n}\r\n";
    return out;
}

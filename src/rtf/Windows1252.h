#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The Windows-1252 code page as the RTF reader and writer need it: a fast table instead of a general codec,
// because every non-ASCII character of a note passes through here. Unassigned bytes map to the C1 controls,
// as Windows itself maps them.
namespace Windows1252 {

QChar toUnicode(unsigned char byte);
// The byte for `c`, or -1 when the code page has no such character.
int fromUnicode(QChar c);

// One line of the program's own text files (note trailers, the address list). The code page is what other
// copies of the program read, so a line it can hold is written in it; any other line is written in UTF-8 rather
// than losing characters. Code-page text with a byte above 0x7F is almost never valid UTF-8, which is how a
// reader tells the two apart.
QByteArray encodeLine(const QString& text);
QString decodeLine(const QByteArray& bytes);

} // namespace Windows1252

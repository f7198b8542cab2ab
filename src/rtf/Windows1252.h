#pragma once

#include <QChar>

// The Windows-1252 code page as the RTF reader and writer need it: a fast table instead of a general codec,
// because every non-ASCII character of a note passes through here. Unassigned bytes map to the C1 controls,
// as Windows itself maps them.
namespace Windows1252 {

QChar toUnicode(unsigned char byte);
// The byte for `c`, or -1 when the code page has no such character.
int fromUnicode(QChar c);

} // namespace Windows1252

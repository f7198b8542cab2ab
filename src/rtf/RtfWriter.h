#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as RTF in the form the Windows rich-edit control writes, so that notes stay readable by
// that control and by word processors.
class RtfWriter {
public:
    // RTF of the whole document, pure 7-bit ASCII (every byte above 0x7F escaped), CR LF line ends, in the
    // form the Windows rich-edit control writes ({\rtf1\ansi\ansicpg1252\deff0... fonttbl, colortbl,
    // \viewkind4\uc1\pard...).
    static QByteArray write(const QTextDocument& doc);
};

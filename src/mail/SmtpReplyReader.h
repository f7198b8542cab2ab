#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Splits what a mail server sends into replies. A reply is one or more lines, each starting with
// the three-digit code; every line but the last has a hyphen after the code, the last a space (or
// nothing). The reader keeps the code and text of the last line, as the sender reports them, and
// bounds what a server can make it hold: a line without an end, or a reply that never ends, is an
// error instead of a growing buffer.
class SmtpReplyReader final {
public:
    static constexpr qsizetype maxLineLength = 64 * 1024;
    static constexpr int maxLinesPerReply = 1000;

    enum class Progress { NeedMore, ReplyComplete, Malformed };

    void append(const QByteArray& bytes) { m_buffer += bytes; }

    // Reads the whole lines received so far. ReplyComplete once a last line has been read (later
    // bytes stay for the next reply); Malformed when the server breaks the bounds above.
    Progress advance();

    void clear();

    // The code (up to three characters) and the 64 characters after it, trimmed, of the last
    // line read; lastLine() is that line as it came, line end included.
    QString code() const { return m_code; }
    QString text() const { return m_text; }
    QByteArray lastLine() const { return m_lastLine; }
    // The text after the code of each line of the last complete reply, as EHLO lists the server's
    // extensions; only the first lines, and only so much of each, are kept.
    QStringList lines() const { return m_lines; }
    QString error() const { return m_error; }

private:
    Progress fail(const QString& why);

    QByteArray m_buffer;
    qsizetype m_lineStart = 0; // where the line being read starts in m_buffer
    qsizetype m_scanFrom = 0;  // how far m_buffer has been searched for its end
    QByteArray m_lastLine;
    QString m_code;
    QString m_text;
    QString m_error;
    int m_linesInReply = 0;
    QStringList m_lines;
    QStringList m_readingLines;
};

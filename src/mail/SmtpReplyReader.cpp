#include "mail/SmtpReplyReader.h"

SmtpReplyReader::Progress SmtpReplyReader::advance()
{
    for (;;) {
        const qsizetype lineEnd = m_buffer.indexOf('\n');
        // The same bound whether the line end has arrived or not, so that how the bytes happen
        // to be cut into reads never decides whether a reply is accepted.
        const qsizetype lineLength = lineEnd < 0 ? m_buffer.size() : lineEnd;
        if (lineLength > maxLineLength)
            return fail(QStringLiteral("The mail server sent a reply line that does not end."));
        if (lineEnd < 0)
            return Progress::NeedMore;
        m_lastLine = m_buffer.left(lineEnd + 1);
        m_buffer.remove(0, lineEnd + 1);
        const QString line = QString::fromLatin1(m_lastLine).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        m_code = line.left(3).trimmed();
        m_text = line.mid(3, 64).trimmed();
        if (line.size() == 3 || (line.size() >= 4 && line.at(3) == QLatin1Char(' '))) {
            m_linesInReply = 0;
            return Progress::ReplyComplete;
        }
        if (++m_linesInReply >= maxLinesPerReply)
            return fail(QStringLiteral("The mail server sent a reply that does not end."));
    }
}

void SmtpReplyReader::clear()
{
    *this = SmtpReplyReader();
}

SmtpReplyReader::Progress SmtpReplyReader::fail(const QString& why)
{
    m_error = why;
    return Progress::Malformed;
}

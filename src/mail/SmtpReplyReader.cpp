#include "mail/SmtpReplyReader.h"

SmtpReplyReader::Progress SmtpReplyReader::advance()
{
    // Bytes are scanned once however they are cut into reads, and lines read are dropped from the
    // buffer once per call: a server that sends a byte at a time, or a burst of many lines, costs
    // time in proportion to what it sent.
    const auto compactAnd = [this](Progress progress) {
        m_buffer.remove(0, m_lineStart);
        m_scanFrom -= m_lineStart;
        m_lineStart = 0;
        return progress;
    };
    for (;;) {
        const qsizetype lineEnd = m_buffer.indexOf('\n', m_scanFrom);
        // The same bound whether the line end has arrived or not, so that how the bytes happen
        // to be cut into reads never decides whether a reply is accepted.
        const qsizetype lineLength = (lineEnd < 0 ? m_buffer.size() : lineEnd) - m_lineStart;
        if (lineLength > maxLineLength)
            return compactAnd(fail(QStringLiteral("The mail server sent a reply line that does not end.")));
        if (lineEnd < 0) {
            m_scanFrom = m_buffer.size();
            return compactAnd(Progress::NeedMore);
        }
        m_lastLine = m_buffer.mid(m_lineStart, lineEnd + 1 - m_lineStart);
        m_lineStart = m_scanFrom = lineEnd + 1;
        const QString line = QString::fromLatin1(m_lastLine).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        m_code = line.left(3).trimmed();
        m_text = line.mid(3, 64).trimmed();
        constexpr int keptLines = 100;
        constexpr int keptLength = 512;
        if (m_readingLines.size() < keptLines)
            m_readingLines << line.mid(4, keptLength).trimmed();
        if (line.size() == 3 || (line.size() >= 4 && line.at(3) == QLatin1Char(' '))) {
            m_linesInReply = 0;
            m_lines = m_readingLines;
            m_readingLines.clear();
            return compactAnd(Progress::ReplyComplete);
        }
        if (++m_linesInReply >= maxLinesPerReply)
            return compactAnd(fail(QStringLiteral("The mail server sent a reply that does not end.")));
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

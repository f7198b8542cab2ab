#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A write-only stream that base64-encodes what it is given into a destination device, in lines
// of 76 characters ended by CR LF, as mail bodies and attachments need. The final, padded group
// is written by finish() or at the latest when the stream goes away; the destination is not owned.
class TBase64EncodingStream final {
public:
    enum Origin { FromBeginning, FromCurrent, FromEnd };

    explicit TBase64EncodingStream(QIODevice* destination);
    ~TBase64EncodingStream();
    TBase64EncodingStream(const TBase64EncodingStream&) = delete;
    TBase64EncodingStream& operator=(const TBase64EncodingStream&) = delete;

    // Always takes the whole count.
    qint64 write(const char* data, qint64 count);
    qint64 write(const QByteArray& data) { return write(data.constData(), data.size()); }

    // Reading is not possible: -1 and errorString() "Invalid stream operation".
    qint64 read(char* data, qint64 maxCount);
    // Only questions that do not move the position are answered (with outCount());
    // everything else gives -1 and "Invalid stream operation".
    qint64 seek(qint64 offset, Origin origin);

    // Writes the padded last group; later writes are refused. Safe to call more than once.
    void finish();

    qint64 totalIn() const { return m_totalIn; }
    qint64 outCount() const { return m_outCount; }
    QString errorString() const { return m_errorString; }

private:
    void emitChars(const char* chars, int count);

    QIODevice* m_destination;
    QByteArray m_pending; // 0 to 2 bytes that do not yet make a group of three
    qint64 m_totalIn = 0;
    qint64 m_outCount = 0;
    bool m_finished = false;
    QString m_errorString;
};

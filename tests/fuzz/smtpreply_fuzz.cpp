// libFuzzer target for the reader of mail server replies. The first byte of the input chooses how
// the rest is cut into reads, as a socket would deliver it; the reader must finish every reply it
// can, hold no more than its bounds, and give the same replies however the bytes arrive.
#include "mail/SmtpReplyReader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Reply {
    QString code;
    QString text;
    bool operator==(const Reply& other) const { return code == other.code && text == other.text; }
};

// Feeds `bytes` in pieces of `piece` bytes (all at once for 0); stops at the first malformed reply.
std::vector<Reply> readAll(const QByteArray& bytes, qsizetype piece, bool* malformed)
{
    SmtpReplyReader reader;
    std::vector<Reply> replies;
    *malformed = false;
    const qsizetype step = piece > 0 ? piece : qMax<qsizetype>(1, bytes.size());
    for (qsizetype at = 0; at < bytes.size() && !*malformed; at += step) {
        reader.append(bytes.mid(at, step));
        for (;;) {
            const SmtpReplyReader::Progress progress = reader.advance();
            if (progress == SmtpReplyReader::Progress::NeedMore)
                break;
            if (progress == SmtpReplyReader::Progress::Malformed) {
                if (reader.error().isEmpty())
                    abort();
                *malformed = true;
                break;
            }
            if (reader.code().size() > 3 || reader.text().size() > 64 || !reader.lastLine().endsWith('\n'))
                abort();
            replies.push_back({reader.code(), reader.text()});
        }
    }
    return replies;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = data[0] % 17;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    bool malformedWhole = false;
    bool malformedPieces = false;
    const std::vector<Reply> whole = readAll(bytes, 0, &malformedWhole);
    const std::vector<Reply> pieces = readAll(bytes, piece, &malformedPieces);
    // A reader that gives up does so at the same reply however the bytes were cut.
    if (malformedWhole != malformedPieces || whole != pieces)
        abort();
    return 0;
}

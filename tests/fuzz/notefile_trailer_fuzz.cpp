// libFuzzer target for reading a note file's trailer. Any bytes must split and apply without crashing;
// a note saved from what was read must read back to the same trailer, so a note opened and saved
// keeps its fields however often it is saved again.
#include "store/NoteFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const NoteFile::Parts parts = NoteFile::split(input);
    NoteRecord record;
    const int last = NoteFile::applyTrailer(parts.trailer, record);
    if (last < 1 || last > 27)
        abort();

    // One save normalises what a file may hold and the program never writes (a line break inside a
    // field); from then on saving and reading must agree.
    const QString target = QStringLiteral("/store/Book/n.PN2");
    NoteRecord once;
    NoteRecord twice;
    QByteArray saved = NoteFile::compose(parts.body, record, target);
    for (NoteRecord* reread : {&once, &twice}) {
        const NoteFile::Parts reparts = NoteFile::split(saved);
        if (!reparts.hasMarker || reparts.trailer.size() != 26)
            abort();
        NoteFile::applyTrailer(reparts.trailer, *reread);
        saved = NoteFile::compose(parts.body, *reread, target);
    }
    if (NoteFile::trailerLines(once, target) != NoteFile::trailerLines(twice, target))
        abort();
    return 0;
}

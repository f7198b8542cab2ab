// libFuzzer target for cColors.txt. Any bytes must read without crashing and leave exactly 16 colours,
// each a 24-bit value, that write out and read back unchanged.
#include "store/CustomColors.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CustomColors colors;
    colors.read(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QList<int> read = colors.colors();
    if (read.size() != CustomColors::kCount)
        abort();
    for (const int color : read) {
        if (color < 0 || color > 0xFFFFFF)
            abort();
    }
    CustomColors again;
    again.read(colors.write());
    if (again.colors() != read)
        abort();
    return 0;
}

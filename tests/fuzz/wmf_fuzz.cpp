// libFuzzer target for the metafile player: any input must give a null or a drawn picture within
// the player's bounds, never a crash, a leak or a hang.
#include "note/WmfPicture.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text needs fonts, and fonts need the GUI side of Qt; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QImage image =
        WmfPicture::render(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!image.isNull() && (image.width() > WmfPicture::maxSide || image.height() > WmfPicture::maxSide))
        abort();
    return 0;
}

/*
 * Chooses black or white title text by a majority vote over the title bar's pixels. Each pixel is
 * first blended over the note colour by its alpha. A halo in the opposite colour is chosen to go
 * with the text.
 */
#include "note/TitleContrast.h"

#include "store/NoteFileNames.h"

namespace {

// The program's contrast rule works on colour values 0x00BBGGRR; it says white for a dark colour.
bool isLight(int red, int green, int blue)
{
    // A result of 0 (black text) means the colour is light.
    return NoteFileNames::ContrastColor(red | (green << 8) | (blue << 16)) == 0;
}

} // namespace

QColor TitleContrast::textOver(const QImage& behind, const QColor& under)
{
    const int underRed = under.red();
    const int underGreen = under.green();
    const int underBlue = under.blue();
    if (behind.isNull() || behind.width() == 0 || behind.height() == 0)
        return isLight(underRed, underGreen, underBlue) ? QColor(Qt::black) : QColor(Qt::white);

    const QImage pixels = behind.convertToFormat(QImage::Format_ARGB32);
    qint64 light = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb p = line[x];
            const int alpha = qAlpha(p);
            const auto seen = [alpha](int picture, int below) {
                // Alpha blend: picture 255 over 0 with alpha 128 gives 128.
                return (picture * alpha + below * (255 - alpha)) / 255;
            };
            if (isLight(seen(qRed(p), underRed), seen(qGreen(p), underGreen), seen(qBlue(p), underBlue)))
                ++light;
        }
    }
    const qint64 total = qint64(pixels.width()) * pixels.height();
    // Ties go to black: 50 light pixels out of 100 gives black.
    return 2 * light >= total ? QColor(Qt::black) : QColor(Qt::white);
}

QColor TitleContrast::haloFor(const QColor& text)
{
    QColor halo = text.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    // Alpha 200 leaves the halo partly see-through.
    halo.setAlpha(200);
    return halo;
}

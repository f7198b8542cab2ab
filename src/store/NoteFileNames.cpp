/*
 * Small helpers for note names and colours: replacing characters unfit for file names, choosing
 * white or black to contrast with a colour, and taking a title from a file name.
 */
#include "store/NoteFileNames.h"

namespace NoteFileNames {

QString CleanFileName(const QString& text)
{
    static const QString forbidden = QStringLiteral(":|'/*?\"<>,.");
    QString cleaned = text;
    for (QChar& c : cleaned) {
        // A control character would cut the name short (NUL) or break it over lines.
        const bool control = c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
        if (control || forbidden.contains(c))
            c = QLatin1Char('_');
    }
    return cleaned;
}

int ContrastColor(int color)
{
    const int red = color & 0xFF;
    const int green = (color >> 8) & 0xFF;
    const int blue = (color >> 16) & 0xFF;
    // The sum of the three channels decides. Example: 0x808080 sums to 384, below 445, so 0xFFFFFF
    // is returned.
    return red + green + blue < 445 ? 0xFFFFFF : 0;
}

QString lineTextForTitle(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("<no title>") : title;
}

QString titleFromFileName(const QString& fileName)
{
    // The title is the text before the first "__". A name without "__", or one starting with it,
    // gives "<no title>".
    const int separator = fileName.indexOf(QStringLiteral("__"));
    return lineTextForTitle(separator < 0 ? QString() : fileName.left(separator));
}

} // namespace NoteFileNames

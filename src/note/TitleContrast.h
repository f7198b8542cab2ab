#pragma once

#include <QColor>
#include <QImage>

// The colour of a note's title text, chosen to stand out from what shows behind the title bar: the note colour,
// or a background picture seen through the title bar.
class TitleContrast final {
public:
    // Black or white over `behind`, the title bar's area of the picture as the note paints it. A pixel the picture
    // leaves wholly or partly transparent counts as the colour it shows there, `under` seen through it. The text
    // is black when at least half of the pixels are light by the program's contrast rule, white otherwise, so that
    // most of the title stands out even where a picture is light in one part and dark in another. Without pixels,
    // `under` alone decides.
    static QColor textOver(const QImage& behind, const QColor& under);

    // The colour of a soft edge drawn around the title's letters over a picture: the opposite of the text, so that
    // letters over the picture's parts that go against the majority still stand out.
    static QColor haloFor(const QColor& text);
};

/*
 * Turns a QTextDocument into a JSON object holding the document's default font and its paragraphs
 * in order. Each paragraph records its alignment, indents, line spacing and list kind (with the
 * item's number for ordered lists) and an array of runs, one per text fragment. A run carries its
 * text and character attributes, or only an image's name and size. Attribute codes from the
 * RichText helpers are turned into fixed English names, sizes are given in points rounded to 0.05,
 * and the document's default font fills in a run's family and size when the fragment sets none.
 */
#include "tool/DocumentModel.h"

#include "rtf/RichTextAttributes.h"

#include <QJsonArray>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace DocumentModel {

namespace {

using namespace RichText;

QString alignmentName(const QTextBlockFormat& format)
{
    // Justified text is recognised from Qt's flags before the switch, which has no case for it.
    if ((format.alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignJustify)
        return QStringLiteral("justified");
    switch (alignment(format)) {
    case AlignRight:
        return QStringLiteral("right");
    case AlignCentre:
        return QStringLiteral("centre");
    default:
        return QStringLiteral("left");
    }
}

QString spacingName(int rule)
{
    switch (rule) {
    case SpacingOneAndHalf:
        return QStringLiteral("one and a half");
    case SpacingDouble:
        return QStringLiteral("double");
    default:
        return QStringLiteral("single");
    }
}

QString numberingName(int kind)
{
    switch (kind) {
    case NumberingBullet:
        return QStringLiteral("bullet");
    case NumberingArabic:
        return QStringLiteral("arabic");
    case NumberingLowerLetters:
        return QStringLiteral("lower letters");
    case NumberingUpperLetters:
        return QStringLiteral("upper letters");
    case NumberingLowerRoman:
        return QStringLiteral("lower roman");
    case NumberingUpperRoman:
        return QStringLiteral("upper roman");
    default:
        return QStringLiteral("none");
    }
}

QString underlineName(int type)
{
    static const char* const names[] = {"none",     "single",       "words", "double", "dotted",  "dash",
                                        "dash dot", "dash dot dot", "wave",  "thick",  "hairline"};
    // The array is indexed by the constant itself, so its order must follow the constants from
    // UnderlineNone (index 0) up to UnderlineHairline; any value outside that range is reported as
    // "none".
    return type >= UnderlineNone && type <= UnderlineHairline ? QLatin1String(names[type]) : QStringLiteral("none");
}

QString verticalName(int position)
{
    switch (position) {
    case VerticalSubscript:
        return QStringLiteral("subscript");
    case VerticalSuperscript:
        return QStringLiteral("superscript");
    default:
        return QStringLiteral("normal");
    }
}

QJsonValue colourValue(const QBrush& brush)
{
    // A null value means no colour is set; a set colour becomes "#rrggbb", without alpha.
    if (brush.style() == Qt::NoBrush)
        return QJsonValue::Null;
    return brush.color().name(QColor::HexRgb);
}

QJsonValue points(qreal value)
{
    // Twips are the finest unit RTF has; more digits only show rounding noise.
    return qRound(value * 20) / 20.0;
}

QJsonObject runJson(const QTextFragment& fragment, const QFont& defaultFont)
{
    const QTextCharFormat format = fragment.charFormat();
    QJsonObject run;
    // An image run carries no text or character attributes, only the picture's name, width and
    // height.
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        QJsonObject picture;
        picture[QStringLiteral("name")] = image.name();
        picture[QStringLiteral("width")] = image.width();
        picture[QStringLiteral("height")] = image.height();
        run[QStringLiteral("image")] = picture;
        return run;
    }
    run[QStringLiteral("text")] = fragment.text();
    const QStringList families = format.fontFamilies().toStringList();
    // The first listed family is used; when none is set, the document's default family is given.
    run[QStringLiteral("font")] =
        !families.isEmpty() && !families.first().isEmpty() ? families.first() : defaultFont.family();
    qreal size = format.fontPointSize();
    // A size set in pixels is converted to points; when neither is set, the default font's size
    // applies, and if that too is in pixels the size is null.
    if (size <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
        size = format.intProperty(QTextFormat::FontPixelSize) / PixelsPerPoint;
    if (size <= 0)
        size = defaultFont.pointSizeF();
    run[QStringLiteral("size")] = size > 0 ? points(size) : QJsonValue(QJsonValue::Null);
    // Bold means DemiBold (600) or heavier, so Medium (500) counts as not bold.
    run[QStringLiteral("bold")] = format.fontWeight() >= QFont::DemiBold;
    run[QStringLiteral("italic")] = format.fontItalic();
    run[QStringLiteral("underline")] = underlineName(underlineType(format));
    run[QStringLiteral("strike")] = format.fontStrikeOut();
    run[QStringLiteral("vertical")] = verticalName(verticalPosition(format));
    run[QStringLiteral("colour")] = colourValue(format.foreground());
    run[QStringLiteral("background")] = colourValue(format.background());
    // Only anchors get a "link" key; other runs omit it rather than holding an empty value.
    if (format.isAnchor())
        run[QStringLiteral("link")] = format.anchorHref();
    return run;
}

QJsonObject paragraphJson(const QTextBlock& block, const QFont& defaultFont)
{
    const QTextBlockFormat format = block.blockFormat();
    QJsonObject paragraph;
    paragraph[QStringLiteral("alignment")] = alignmentName(format);
    paragraph[QStringLiteral("firstIndent")] = points(firstIndent(format));
    paragraph[QStringLiteral("leftIndent")] = points(leftIndent(format));
    paragraph[QStringLiteral("lineSpacing")] = spacingName(lineSpacing(format));
    const QTextList* list = block.textList();
    const int kind = list ? numbering(list->format().style()) : NumberingNone;
    paragraph[QStringLiteral("list")] = numberingName(kind);
    // Bullets and non-list paragraphs get no "number"; ordered items get the list's item text,
    // such as "3." for the third arabic item.
    if (kind != NumberingNone && kind != NumberingBullet)
        paragraph[QStringLiteral("number")] = list->itemText(block);
    QJsonArray runs;
    // Each fragment is a maximal span sharing one character format, so a change of format starts a
    // new run.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        runs.append(runJson(it.fragment(), defaultFont));
    paragraph[QStringLiteral("runs")] = runs;
    return paragraph;
}

} // namespace

QJsonObject toJson(const QTextDocument& doc)
{
    const QFont font = doc.defaultFont();
    QJsonObject defaultFont;
    defaultFont[QStringLiteral("family")] = font.family();
    // A default font set in pixels reports no point size and is written as null.
    defaultFont[QStringLiteral("size")] = font.pointSizeF() > 0 ? points(font.pointSizeF()) : QJsonValue();
    QJsonArray paragraphs;
    // Every block is included, empty ones too, so an empty document still yields one paragraph
    // with an empty runs array.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        paragraphs.append(paragraphJson(block, font));
    QJsonObject model;
    model[QStringLiteral("defaultFont")] = defaultFont;
    model[QStringLiteral("paragraphs")] = paragraphs;
    return model;
}

} // namespace DocumentModel

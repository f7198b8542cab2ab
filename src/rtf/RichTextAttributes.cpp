/*
 * Converts between the editor's rich-edit codes and indents in points, and Qt's block, character,
 * list and table formats, in pixels. Qt cannot draw some of these values, so two custom properties
 * keep them: the exact underline code and the hanging indent of a list paragraph. Each getter
 * reads that property when it is present and otherwise derives the value from Qt's own settings.
 * The cursor functions apply a block-format setter to every block the selection touches.
 * setNumbering also moves those blocks into or out of QTextLists and recomputes their indents.
 */
#include "RichTextAttributes.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <functional>

namespace {

using namespace RichText;

// Codes Qt has no style for all fall to one plain line, so the exact code must travel in
// UnderlineTypeProperty.
QTextCharFormat::UnderlineStyle qtUnderlineStyle(int type)
{
    switch (type) {
    case UnderlineNone:
        return QTextCharFormat::NoUnderline;
    case UnderlineDotted:
        return QTextCharFormat::DotLine;
    case UnderlineDash:
        return QTextCharFormat::DashUnderline;
    case UnderlineDashDot:
        return QTextCharFormat::DashDotLine;
    case UnderlineDashDotDot:
        return QTextCharFormat::DashDotDotLine;
    case UnderlineWave:
        return QTextCharFormat::WaveUnderline;
    default: // single, words, double, thick and hairline: one plain line wherever the note editor does not draw them
        return QTextCharFormat::SingleUnderline;
    }
}

int underlineTypeFromQt(const QTextCharFormat& format)
{
    switch (format.underlineStyle()) {
    case QTextCharFormat::NoUnderline:
        // Qt can report NoUnderline as its style while the plain underline flag is still set; that
        // counts as a single underline.
        return format.fontUnderline() ? UnderlineSingle : UnderlineNone;
    case QTextCharFormat::DashUnderline:
        return UnderlineDash;
    case QTextCharFormat::DotLine:
        return UnderlineDotted;
    case QTextCharFormat::DashDotLine:
        return UnderlineDashDot;
    case QTextCharFormat::DashDotDotLine:
        return UnderlineDashDotDot;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        return UnderlineWave;
    default:
        return UnderlineSingle;
    }
}

// Calls `change` on the block format of every block the cursor's selection touches, as one undo step.
void forEachSelectedBlock(QTextCursor& cursor, const std::function<void(QTextBlock, QTextBlockFormat&)>& change)
{
    QTextDocument* doc = cursor.document();
    if (!doc)
        return;
    // The start and end blocks of the selection; for a bare cursor they are the same block, so
    // only that block changes.
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    while (block.isValid()) {
        QTextBlockFormat format = block.blockFormat();
        change(block, format);
        // A block format read by value is only a copy, so it is written back through a cursor on
        // that block.
        QTextCursor(block).setBlockFormat(format);
        if (block == last)
            break;
        block = block.next();
    }
    cursor.endEditBlock();
}

bool inList(const QTextBlock& block)
{
    return block.textList() != nullptr;
}

} // namespace

QString documentPlainText(const QTextDocument& document)
{
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

QString fontFamilyName(const QString& qtFamily)
{
    // Only a trailing "[...]" is taken as a foundry. For example "Arial [Monotype]" gives "Arial",
    // while "[x]" has no " [" after a name and comes back whole.
    if (!qtFamily.endsWith(QLatin1Char(']')))
        return qtFamily;
    const qsizetype open = qtFamily.lastIndexOf(QLatin1String(" ["));
    const QString family = open > 0 ? qtFamily.left(open).trimmed() : QString();
    return family.isEmpty() ? qtFamily : family;
}

int underlineType(const QTextCharFormat& format)
{
    const int drawn = underlineTypeFromQt(format);
    // An underline code stored by setUnderlineType wins over the style Qt reports, because Qt maps
    // several codes to one style.
    if (format.hasProperty(UnderlineTypeProperty)) {
        const int stored = format.intProperty(UnderlineTypeProperty);
        // Trust the stored code only while Qt's own underline still agrees that there is one (or none).
        if (stored >= UnderlineNone && stored <= UnderlineHairline &&
            (stored == UnderlineNone) == (drawn == UnderlineNone))
            return stored;
    }
    return drawn;
}

void setUnderlineType(QTextCharFormat& format, int type)
{
    // Codes outside 0 to 10 count as no underline.
    if (type < UnderlineNone || type > UnderlineHairline)
        type = UnderlineNone;
    format.setProperty(UnderlineTypeProperty, type);
    format.setUnderlineStyle(qtUnderlineStyle(type));
}

int verticalPosition(const QTextCharFormat& format)
{
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSubScript:
        return VerticalSubscript;
    case QTextCharFormat::AlignSuperScript:
        return VerticalSuperscript;
    default:
        return VerticalNormal;
    }
}

void setVerticalPosition(QTextCharFormat& format, int position)
{
    switch (position) {
    case VerticalSubscript:
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        break;
    case VerticalSuperscript:
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    default:
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
        break;
    }
}

int alignment(const QTextBlockFormat& format)
{
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    // Right is tested before centre. Justified and any other alignment read as left.
    if (horizontal & Qt::AlignRight)
        return AlignRight;
    if (horizontal & Qt::AlignHCenter)
        return AlignCentre;
    return AlignLeft;
}

void setAlignment(QTextBlockFormat& format, int alignment)
{
    switch (alignment) {
    case AlignRight:
        format.setAlignment(Qt::AlignRight);
        break;
    case AlignCentre:
        format.setAlignment(Qt::AlignHCenter);
        break;
    default:
        format.setAlignment(Qt::AlignLeft);
        break;
    }
}

int lineSpacing(const QTextBlockFormat& format)
{
    // Only proportional heights map to a spacing rule. Thresholds sit between the values
    // setLineSpacing writes: 150% gives one-and-a-half and 200% gives double, while 130% also
    // reads as one-and-a-half.
    if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight)
        return SpacingSingle;
    const qreal percent = format.lineHeight();
    if (percent >= 175)
        return SpacingDouble;
    if (percent >= 125)
        return SpacingOneAndHalf;
    return SpacingSingle;
}

void setLineSpacing(QTextBlockFormat& format, int rule)
{
    switch (rule) {
    case SpacingOneAndHalf:
        format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        break;
    case SpacingDouble:
        format.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        break;
    default:
        // Single spacing resets the height type to SingleHeight rather than storing 100%.
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        break;
    }
}

qreal firstIndent(const QTextBlockFormat& format)
{
    // For list paragraphs, left margin minus the stored hanging indent gives the first line.
    // Example: first 10 and left 20 give a 30 pt margin, and 30 − 20 = 10.
    if (format.hasProperty(HangingIndentProperty))
        return format.leftMargin() / PixelsPerPoint - format.doubleProperty(HangingIndentProperty);
    // Without the property the first line sits at margin plus text indent. Example: a 40 px margin
    // and −26.67 px indent give 13.33 px, which is 10 pt.
    return (format.leftMargin() + format.textIndent()) / PixelsPerPoint;
}

qreal leftIndent(const QTextBlockFormat& format)
{
    if (format.hasProperty(HangingIndentProperty))
        return format.doubleProperty(HangingIndentProperty);
    // The hanging indent is the negated text indent, so indents that push the first line left give
    // a positive value.
    return -format.textIndent() / PixelsPerPoint;
}

void setIndents(QTextBlockFormat& format, qreal first, qreal left, bool numbered)
{
    // The margin is where all lines but the first begin, the first-line indent plus the hanging
    // indent. For numbered blocks the list marker occupies the hanging space.
    format.setLeftMargin((first + left) * PixelsPerPoint);
    if (numbered) {
        format.setTextIndent(0);
        format.setProperty(HangingIndentProperty, left);
    } else {
        format.setTextIndent(-left * PixelsPerPoint);
        format.clearProperty(HangingIndentProperty);
    }
}

qreal spaceBefore(const QTextBlockFormat& format)
{
    return format.topMargin() / PixelsPerPoint;
}

qreal spaceAfter(const QTextBlockFormat& format)
{
    return format.bottomMargin() / PixelsPerPoint;
}

qreal rightIndent(const QTextBlockFormat& format)
{
    return format.rightMargin() / PixelsPerPoint;
}

void setParagraphSpacing(QTextBlockFormat& format, qreal before, qreal after, qreal right)
{
    // A zero never clears an existing margin; it just leaves that margin untouched.
    if (before != 0)
        format.setTopMargin(before * PixelsPerPoint);
    if (after != 0)
        format.setBottomMargin(after * PixelsPerPoint);
    if (right != 0)
        format.setRightMargin(right * PixelsPerPoint);
}

QList<QTextLength> columnWidths(const std::vector<int>& cellRights)
{
    // The edges must be positive and strictly rising. adjacent_find with greater_equal finds the
    // first pair that fails this, for example 3000 then 2000, and that empties the result.
    const bool rising =
        !cellRights.empty() && cellRights.front() > 0 &&
        std::adjacent_find(cellRights.begin(), cellRights.end(), std::greater_equal<int>()) == cellRights.end();
    QList<QTextLength> widths;
    if (!rising)
        return widths;
    const qreal total = cellRights.back();
    int left = 0;
    for (const int right : cellRights) {
        // Each width is its share of the last edge. Edges 1000, 3000 and 4000 give 25%, 50% and
        // 25%.
        widths.append(QTextLength(QTextLength::PercentageLength, (right - left) * 100.0 / total));
        left = right;
    }
    return widths;
}

QTextTableFormat tableFormat(const std::vector<int>& cellRights)
{
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // A thin line that reads on every note colour.
    format.setBorderBrush(QColor(0, 0, 0, 96));
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setColumnWidthConstraints(columnWidths(cellRights));
    return format;
}

std::vector<int> cellRights(const QTextTableFormat& format, int columns)
{
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    // Columns with no usable constraint stay at −1 here and later share what remains of the
    // nominal width.
    std::vector<qreal> widths(size_t(qMax(columns, 0)), -1);
    qreal known = 0;
    int unknown = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        const QTextLength length = i < size_t(constraints.size()) ? constraints.at(qsizetype(i)) : QTextLength();
        // Percentages scale against NominalTableTwips, so 50% gives 4500 twips. A fixed length of
        // 100 px gives 1500 twips.
        if (length.type() == QTextLength::PercentageLength && length.rawValue() > 0)
            widths[i] = NominalTableTwips * length.rawValue() / 100;
        else if (length.type() == QTextLength::FixedLength && length.rawValue() > 0)
            widths[i] = length.rawValue() * 15; // pixels at 96 per inch
        if (widths[i] > 0)
            known += widths[i];
        else
            ++unknown;
    }
    // Each unknown column gets an equal part of what is left, never under 720 twips. Example: 3
    // columns of 4500, 1500 and unknown leave one share of 3000, so the edges are 4500, 6000 and
    // 9000.
    const qreal share = unknown > 0 ? qMax<qreal>(720, (NominalTableTwips - known) / unknown) : 0;
    std::vector<int> rights;
    rights.reserve(widths.size());
    qreal edge = 0;
    int previous = 0;
    for (const qreal width : widths) {
        edge += width > 0 ? width : share;
        // Every edge lies right of the one before, however small a column got.
        previous = qMax(previous + 1, qRound(edge));
        rights.push_back(previous);
    }
    return rights;
}

QList<QTextOption::Tab> tabStops(const QTextBlockFormat& format)
{
    QList<QTextOption::Tab> tabs = format.tabPositions();
    for (QTextOption::Tab& tab : tabs)
        tab.position /= PixelsPerPoint;
    return tabs;
}

void setTabStops(QTextBlockFormat& format, const QList<QTextOption::Tab>& tabs)
{
    QList<QTextOption::Tab> inPixels = tabs;
    for (QTextOption::Tab& tab : inPixels)
        tab.position *= PixelsPerPoint;
    format.setTabPositions(inPixels);
}

int numbering(QTextListFormat::Style style)
{
    switch (style) {
    // All three bullet shapes read as one bullet code. listStyle writes bullets back as discs, so
    // circles and squares become discs.
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return NumberingBullet;
    case QTextListFormat::ListDecimal:
        return NumberingArabic;
    case QTextListFormat::ListLowerAlpha:
        return NumberingLowerLetters;
    case QTextListFormat::ListUpperAlpha:
        return NumberingUpperLetters;
    case QTextListFormat::ListLowerRoman:
        return NumberingLowerRoman;
    case QTextListFormat::ListUpperRoman:
        return NumberingUpperRoman;
    default:
        return NumberingNone;
    }
}

QTextListFormat::Style listStyle(int numbering)
{
    switch (numbering) {
    case NumberingArabic:
        return QTextListFormat::ListDecimal;
    case NumberingLowerLetters:
        return QTextListFormat::ListLowerAlpha;
    case NumberingUpperLetters:
        return QTextListFormat::ListUpperAlpha;
    case NumberingLowerRoman:
        return QTextListFormat::ListLowerRoman;
    case NumberingUpperRoman:
        return QTextListFormat::ListUpperRoman;
    default:
        // NumberingNone and unknown codes give a disc; setNumbering handles None itself before it
        // would reach here.
        return QTextListFormat::ListDisc;
    }
}

int alignment(const QTextCursor& cursor)
{
    return alignment(cursor.blockFormat());
}

void setAlignment(QTextCursor& cursor, int value)
{
    forEachSelectedBlock(cursor, [value](QTextBlock, QTextBlockFormat& format) { setAlignment(format, value); });
}

int lineSpacing(const QTextCursor& cursor)
{
    return lineSpacing(cursor.blockFormat());
}

void setLineSpacing(QTextCursor& cursor, int rule)
{
    forEachSelectedBlock(cursor, [rule](QTextBlock, QTextBlockFormat& format) { setLineSpacing(format, rule); });
}

qreal firstIndent(const QTextCursor& cursor)
{
    return firstIndent(cursor.blockFormat());
}

void setFirstIndent(QTextCursor& cursor, qreal points)
{
    forEachSelectedBlock(cursor, [points](QTextBlock block, QTextBlockFormat& format) {
        // Only the first-line indent changes; the hanging indent is re-read from the same format
        // so it survives.
        setIndents(format, points, leftIndent(format), inList(block));
    });
}

qreal leftIndent(const QTextCursor& cursor)
{
    return leftIndent(cursor.blockFormat());
}

void setLeftIndent(QTextCursor& cursor, qreal points)
{
    forEachSelectedBlock(cursor, [points](QTextBlock block, QTextBlockFormat& format) {
        setIndents(format, firstIndent(format), points, inList(block));
    });
}

int numbering(const QTextCursor& cursor)
{
    const QTextList* list = cursor.block().textList();
    return list ? numbering(list->format().style()) : NumberingNone;
}

void setNumbering(QTextCursor& cursor, int value)
{
    QTextDocument* doc = cursor.document();
    if (!doc)
        return;
    // Codes outside the known range remove numbering.
    if (value < NumberingNone || value > NumberingUpperRoman)
        value = NumberingNone;
    QList<QTextBlock> blocks;
    // The blocks are gathered before any list changes, since removing or adding blocks to lists
    // edits the document while it is walked.
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
        blocks.append(b);
        if (b == last)
            break;
    }
    if (blocks.isEmpty())
        return;

    cursor.beginEditBlock();
    // Removing numbering keeps each block's first-line position and drops its hanging indent to
    // zero.
    if (value == NumberingNone) {
        for (const QTextBlock& b : std::as_const(blocks)) {
            if (QTextList* list = b.textList())
                list->remove(b);
            QTextBlockFormat format = b.blockFormat();
            const qreal first = firstIndent(format);
            // Qt's own indent level is cleared so that only the margins place the text.
            format.setIndent(0);
            setIndents(format, first, 0, false);
            QTextCursor(b).setBlockFormat(format);
        }
        cursor.endEditBlock();
        return;
    }

    const QTextListFormat::Style style = listStyle(value);
    // A selection that covers one whole list just changes that list's style.
    QTextList* whole = blocks.first().textList();
    // The selection counts as one whole list only when it holds exactly as many blocks as the list
    // and every block is in it.
    if (whole && whole->count() == blocks.size()) {
        for (const QTextBlock& b : std::as_const(blocks)) {
            if (b.textList() != whole) {
                whole = nullptr;
                break;
            }
        }
    } else {
        whole = nullptr;
    }
    if (whole) {
        QTextListFormat format = whole->format();
        format.setStyle(style);
        whole->setFormat(format);
    } else {
        // Otherwise the paragraphs join the list just above them when it has the same style, or start a new one.
        QTextList* target = nullptr;
        const QTextBlock before = blocks.first().previous();
        // The list just above is reused only when its style matches, so bullets under a numbered
        // list start a list of their own.
        if (before.isValid() && before.textList() && before.textList()->format().style() == style)
            target = before.textList();
        for (const QTextBlock& b : std::as_const(blocks)) {
            if (QTextList* list = b.textList()) {
                // Blocks already in the target list stay where they are; blocks in any other list
                // leave it first.
                if (list == target)
                    continue;
                list->remove(b);
            }
            if (target) {
                target->add(b);
            } else {
                QTextListFormat format;
                format.setStyle(style);
                format.setIndent(0);
                QTextCursor c(b);
                // The first block without a target creates the list, and every later block in the
                // selection joins it.
                target = c.createList(format);
            }
        }
    }
    for (const QTextBlock& b : std::as_const(blocks)) {
        QTextBlockFormat format = b.blockFormat();
        const qreal first = firstIndent(format);
        // Numbered blocks need room for their marker, so a hanging indent under 10 pt is raised to
        // 10.
        const qreal left = qMax(leftIndent(format), qreal(10));
        format.setIndent(0);
        setIndents(format, first, left < 10 - 1e-6 ? 10 : left, true);
        QTextCursor(b).setBlockFormat(format);
    }
    cursor.endEditBlock();
}

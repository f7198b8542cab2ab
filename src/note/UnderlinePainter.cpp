#include "note/UnderlinePainter.h"

#include "rtf/RichTextAttributes.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <cmath>

using namespace RichText;

namespace {

// Where and how thick Qt draws a plain underline for a font: the top of the line and its width, whole pixels.
struct LinePlace {
    qreal top;
    qreal width;
};

LinePlace plainLine(const QFontMetricsF& metrics, qreal baseline)
{
    const qreal width = qMax<qreal>(1, qRound(metrics.lineWidth()));
    // As Qt places it: on the whole-pixel baseline, the offset rounded away from the text but within the descent.
    qreal offset = std::ceil(metrics.underlinePos()) + 0.5;
    if (metrics.underlinePos() <= metrics.descent())
        offset = qMin(offset, metrics.descent() - 0.5);
    return {std::floor(qRound(baseline) + offset - (width - 1) / 2), width};
}

void fillLine(QPainter& painter, qreal left, qreal right, qreal top, qreal height, const QColor& colour)
{
    painter.fillRect(QRectF(QPointF(left, top), QPointF(right, top + height)), colour);
}

void drawPattern(QPainter& painter, qreal left, qreal right, const LinePlace& place, const QColor& colour,
                 const QList<qreal>& pattern)
{
    QPen pen(colour, place.width);
    pen.setCapStyle(Qt::FlatCap);
    // In units of the pen width: long dashes with dots of two widths, so a dot does not read as a short dash.
    pen.setDashPattern(pattern);
    painter.setPen(pen);
    const qreal y = place.top + place.width / 2;
    painter.drawLine(QPointF(left, y), QPointF(right, y));
}

void drawKind(QPainter& painter, int kind, qreal left, qreal right, const LinePlace& place, QColor colour)
{
    switch (kind) {
    case UnderlineWords:
        fillLine(painter, left, right, place.top, place.width, colour);
        break;
    case UnderlineDouble:
        fillLine(painter, left, right, place.top, place.width, colour);
        fillLine(painter, left, right, place.top + 2 * place.width, place.width, colour);
        break;
    case UnderlineThick:
        fillLine(painter, left, right, place.top, qMax<qreal>(2, qRound(2 * place.width)), colour);
        break;
    case UnderlineHairline:
        // As thin as a screen allows; where the plain line is one pixel as well, a fainter one.
        if (place.width < 2)
            colour.setAlphaF(colour.alphaF() * 0.45f);
        fillLine(painter, left, right, place.top, 1, colour);
        break;
    case UnderlineDashDot:
        drawPattern(painter, left, right, place, colour, {6, 3, 2, 3});
        break;
    case UnderlineDashDotDot:
        drawPattern(painter, left, right, place, colour, {6, 3, 2, 2, 2, 3});
        break;
    default:
        break;
    }
}

QColor colourOf(const QTextCharFormat& format, const QColor& plain)
{
    if (format.underlineColor().isValid())
        return format.underlineColor();
    if (format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
    return plain;
}

// The non-blank stretches of [from, to) of the block's text: what a words-only underline covers.
QList<QPair<int, int>> wordsOf(const QString& text, int from, int to)
{
    QList<QPair<int, int>> words;
    int start = -1;
    for (int i = from; i <= to; ++i) {
        const bool blank = i == to || text.at(i).isSpace();
        if (blank && start >= 0) {
            words.append({start, i});
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return words;
}

void paintBlock(QPainter& painter, const QTextBlock& block, const QPointF& origin, const QFont& defaultFont,
                const UnderlinePainter::Colours& colours)
{
    const QTextLayout* layout = block.layout();
    if (!layout)
        return;
    const QString text = block.text();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const int kind = underlineType(format);
        if (!UnderlinePainter::drawsKind(kind))
            continue;
        const QFontMetricsF metrics(format.font().resolve(defaultFont));
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int from = qMax(start, line.textStart());
            const int to = qMin(end, line.textStart() + line.textLength());
            if (from >= to)
                continue;
            const LinePlace place = plainLine(metrics, origin.y() + line.y() + line.ascent());
            // The selected part takes the selection's text colour, as the text above it does.
            const int selectedFrom = qBound(from, colours.selectionStart - block.position(), to);
            const int selectedTo = qBound(selectedFrom, colours.selectionEnd - block.position(), to);
            const QPair<int, int> parts[] = {{from, selectedFrom}, {selectedFrom, selectedTo}, {selectedTo, to}};
            for (int p = 0; p < 3; ++p) {
                const QPair<int, int>& part = parts[p];
                if (part.first >= part.second)
                    continue;
                const QColor colour = p == 1 ? colours.selectedText : colourOf(format, colours.text);
                const QList<QPair<int, int>> spans =
                    kind == UnderlineWords ? wordsOf(text, part.first, part.second) : QList<QPair<int, int>>{part};
                for (const auto& span : spans) {
                    const qreal a = origin.x() + line.cursorToX(span.first);
                    const qreal b = origin.x() + line.cursorToX(span.second);
                    drawKind(painter, kind, qMin(a, b), qMax(a, b), place, colour);
                }
            }
        }
    }
}

// The first block that reaches down to `top`, found by halving: a long note is painted a screen at a time.
QTextBlock firstBlockReaching(const QTextDocument& document, qreal top)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (layout->blockBoundingRect(document.findBlockByNumber(middle)).bottom() < top)
            low = middle + 1;
        else
            high = middle;
    }
    const QTextBlock block = document.findBlockByNumber(low);
    // Cells side by side break the order within a table: its blocks are all looked at from its start.
    const QTextFrame* frame = document.frameAt(block.position());
    int start = -1;
    for (; frame && frame != document.rootFrame(); frame = frame->parentFrame())
        start = frame->firstPosition();
    return start >= 0 ? document.findBlock(start) : block;
}

} // namespace

UnderlinePainter::UnderlinePainter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{}

bool UnderlinePainter::drawsKind(int kind)
{
    switch (kind) {
    case UnderlineWords:
    case UnderlineDouble:
    case UnderlineDashDot:
    case UnderlineDashDotDot:
    case UnderlineThick:
    case UnderlineHairline:
        return true;
    default:
        return false;
    }
}

void UnderlinePainter::highlightBlock(const QString& /*text*/)
{
    const QTextBlock block = currentBlock();
    QTextCharFormat hidden;
    hidden.setUnderlineStyle(QTextCharFormat::NoUnderline);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (drawsKind(underlineType(fragment.charFormat())))
            setFormat(fragment.position() - block.position(), fragment.length(), hidden);
    }
}

void UnderlinePainter::paint(QPainter& painter, const QTextDocument& document, const QRectF& exposed,
                             const Colours& colours)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const QTextFrame* root = document.rootFrame();
    painter.save();
    for (QTextBlock block = firstBlockReaching(document, exposed.top()); block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block);
        if (bounds.top() > exposed.bottom()) {
            // Blocks follow each other down the page, except across the cells of a table row.
            if (document.frameAt(block.position()) == root)
                break;
            continue;
        }
        if (bounds.bottom() < exposed.top() || !block.isVisible())
            continue;
        paintBlock(painter, block, bounds.topLeft(), document.defaultFont(), colours);
    }
    painter.restore();
}

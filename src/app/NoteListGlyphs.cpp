/*
 * Paints the note list's button icons and its vertical side strip in code instead of loading image
 * files. icon() renders one glyph at device pixel ratios 1 and 2, so the same drawing commands
 * serve normal and high-density screens. drawGlyph holds the geometry of every glyph on a 32-unit
 * canvas, and drawNote is the sticky-note shape that several glyphs share. sideStrip fills a
 * left-to-right gradient and writes the title rotated to read upward.
 */
#include "app/NoteListGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace NoteListGlyphs {

namespace {

// Logical edge length of every icon; all glyph coordinates below assume a 32 by 32 canvas.
constexpr int kSize = 32;

// Fills a rounded note, then a darker header band 22% of its height, both outlined with the
// caller's current pen; a 20-high note gets a band 4.4 high.
void drawNote(QPainter& p, const QRectF& r, const QColor& fill)
{
    p.setBrush(fill);
    p.drawRoundedRect(r, 2, 2);
    p.setBrush(QColor(0x39, 0xD9, 0x5E).darker(150));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.22));
}

void drawGlyph(QPainter& p, Glyph glyph)
{
    // Every shape uses this outline unless a case sets its own pen first.
    const QPen outline(QColor(30, 30, 30), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    const QColor paper(255, 245, 150);
    switch (glyph) {
    case Glyph::NewNote:
        drawNote(p, QRectF(5, 5, 18, 20), paper);
        // The plus sign straddles the note's lower-right corner (the note spans 5..23 by 5..25;
        // the plus is centred at 24,23).
        p.setPen(QPen(QColor(20, 120, 40), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 18), QPointF(24, 28));
        p.drawLine(QPointF(19, 23), QPointF(29, 23));
        break;
    case Glyph::HideAll:
    case Glyph::ShowAll: {
        QPainterPath eye;
        eye.moveTo(4, 16);
        eye.quadTo(16, 4, 28, 16);
        eye.quadTo(16, 28, 4, 16);
        p.setBrush(Qt::white);
        p.drawPath(eye);
        p.setBrush(QColor(40, 90, 160));
        p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
        // HideAll is the ShowAll eye with a red slash drawn over it.
        if (glyph == Glyph::HideAll) {
            p.setPen(QPen(QColor(190, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 26), QPointF(26, 6));
        }
        break;
    }
    case Glyph::PlimVisible:
    case Glyph::UnPlimVisible: {
        // Rolled up: an 8-high note with an upward chevron (apex at 16,24, ends at y 27);
        // unrolled: a 24-high note with a downward chevron (apex at y 17, ends at y 14).
        const bool rollUp = glyph == Glyph::PlimVisible;
        drawNote(p, QRectF(6, 4, 20, rollUp ? 8 : 24), paper);
        p.setPen(QPen(QColor(20, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal y = rollUp ? 24 : 17;
        p.drawLine(QPointF(11, y + (rollUp ? 3 : -3)), QPointF(16, y));
        p.drawLine(QPointF(16, y), QPointF(21, y + (rollUp ? 3 : -3)));
        break;
    }
    case Glyph::Stack:
        // Each note sits 4 right and 7 down from the one before and is painted over it.
        for (int i = 0; i < 3; ++i)
            drawNote(p, QRectF(5 + i * 4, 4 + i * 7, 16, 12), paper);
        break;
    case Glyph::Help: {
        p.setBrush(QColor(40, 90, 160));
        p.drawEllipse(QRectF(5, 5, 22, 22));
        QFont font = p.font();
        font.setPixelSize(17);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(5, 5, 22, 22), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::AutoHideOff:
    case Glyph::AutoHideOn: {
        p.setBrush(glyph == Glyph::AutoHideOn ? QColor(60, 160, 80) : QColor(200, 200, 200));
        p.drawRect(QRectF(4, 6, 8, 20));
        p.setPen(QPen(QColor(20, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // When on, the arrow runs from 27 to 16 and points at the bar; when off, it points away.
        // The barbs always lean 4 units back toward the tail.
        const qreal tip = glyph == Glyph::AutoHideOn ? 16 : 27;
        const qreal tail = glyph == Glyph::AutoHideOn ? 27 : 16;
        p.drawLine(QPointF(tail, 16), QPointF(tip, 16));
        p.drawLine(QPointF(tip, 16), QPointF(tip + (tip < tail ? 4 : -4), 12));
        p.drawLine(QPointF(tip, 16), QPointF(tip + (tip < tail ? 4 : -4), 20));
        break;
    }
    case Glyph::Minimise:
        p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 22), QPointF(23, 22));
        break;
    case Glyph::Exit:
        p.setPen(QPen(QColor(170, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
        break;
    }
}

} // namespace

QIcon icon(Glyph glyph)
{
    QIcon result;
    // Two pixmaps of 32 and 64 physical pixels; QIcon chooses one by the screen's pixel ratio.
    for (const int scale : {1, 2}) {
        QPixmap pixmap(kSize * scale, kSize * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new QPixmap's contents are undefined, so the corners outside the glyph must be
        // cleared.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        drawGlyph(painter, glyph);
        result.addPixmap(pixmap);
    }
    return result;
}

QPixmap sideStrip(const QSize& size, qreal devicePixelRatio)
{
    // size is logical, so the buffer is scaled up to physical pixels; the gradient covers all of
    // it, so no fill is needed.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, QColor(0x1F, 0x8F, 0x3A));
    gradient.setColorAt(1, QColor(0x39, 0xD9, 0x5E));
    painter.fillRect(QRect(QPoint(0, 0), size), gradient);
    // Moves the origin to the strip's centre, 5 units right of it, and turns it so text runs
    // bottom to top. The text box is then centred on that origin, as long as the strip is tall.
    painter.translate(size.width() / 2.0 + 5, size.height() / 2.0);
    painter.rotate(-90);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(-size.height() / 2.0, -12, size.height(), 16), Qt::AlignCenter,
                     QStringLiteral("Plim Notes"));
    return pixmap;
}

} // namespace NoteListGlyphs

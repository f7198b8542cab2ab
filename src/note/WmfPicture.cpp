#include "note/WmfPicture.h"

#include "rtf/Windows1252.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSet>
#include <QtEndian>
#include <QtMath>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace WmfPicture {

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
// Raster operations of bitmap records. One leaves the destination as it is, so such a blit draws
// nothing. Clip art with a transparent background comes as a pair: a mask ANDed in (black where
// the picture is), then the picture ORed over it (black around it).
constexpr quint32 DestinationOnly = 0x00AA0029;
constexpr quint32 SourceAnd = 0x008800C6;
constexpr quint32 SourcePaint = 0x00EE0086;
constexpr int PlaceableHeaderSize = 22;
constexpr int MetaHeaderSize = 18;
constexpr int MaxSavedStates = 64;
// Bounds on the work one file may ask for: drawn area (in multiples of the picture's own area),
// polygon points, bitmap pixels and records. Real clip art stays far below them.
constexpr qint64 AreaBudgetFactor = 100;
constexpr qint64 MaxPoints = 4'000'000;
constexpr qint64 MaxBitmapPixels = 64'000'000;
constexpr qint64 MaxBitmapSidePixels = 16'000'000;
// A run-length coded bitmap spends two bytes on a run of at most 255 pixels, and two more to end a
// row early: a header claiming more pixels per byte than this does not describe its data.
constexpr qint64 MaxRunLengthPixelsPerByte = 256;
constexpr int MaxRecords = 1'000'000;
// Each text run may name a font of its own, and finding a font is slow next to drawing.
constexpr int MaxTextRuns = 10'000;
constexpr qint64 MaxTextCharacters = 200'000;
// Each new family and size loads a font face; beyond this many, text keeps to those already loaded.
constexpr int MaxFontFaces = 64;

enum Function : quint16 {
    Eof = 0x0000,
    SaveDc = 0x001E,
    RestoreDc = 0x0127,
    SetBkColor = 0x0201,
    SetBkMode = 0x0102,
    SetPolyFillMode = 0x0106,
    SetTextAlign = 0x012E,
    SetTextColor = 0x0209,
    SetStretchBltMode = 0x0107,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    RoundRect = 0x061C,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    PatBlt = 0x061D,
    Polygon = 0x0324,
    Polyline = 0x0325,
    PolyPolygon = 0x0538,
    TextOut = 0x0521,
    ExtTextOut = 0x0A32,
    DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    CreatePenIndirect = 0x02FA,
    CreateBrushIndirect = 0x02FC,
    CreateFontIndirect = 0x02FB,
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    DibCreatePatternBrush = 0x0142,
    CreateRegion = 0x06FF,
};

// The parameters of one record. Reads past the end give 0, so a short record draws nothing
// harmful; drawing records check their counts with has() first.
class Params {
public:
    Params(const uchar* data, qint64 size)
        : m_data(data)
        , m_size(size)
    {}
    qint64 size() const { return m_size; }
    const uchar* data() const { return m_data; }
    // The parameters from `offset` on, without copying them.
    Params from(qint64 offset) const
    {
        return offset >= 0 && offset <= m_size ? Params(m_data + offset, m_size - offset) : Params(m_data, 0);
    }
    bool has(qint64 offset, qint64 count) const { return offset >= 0 && count >= 0 && offset + count <= m_size; }
    quint8 u8(qint64 offset) const { return has(offset, 1) ? m_data[offset] : 0; }
    quint16 u16(qint64 offset) const { return has(offset, 2) ? qFromLittleEndian<quint16>(m_data + offset) : 0; }
    qint16 s16(qint64 offset) const { return qint16(u16(offset)); }
    quint32 u32(qint64 offset) const { return has(offset, 4) ? qFromLittleEndian<quint32>(m_data + offset) : 0; }
    QColor color(qint64 offset) const { return QColor(u8(offset), u8(offset + 1), u8(offset + 2)); }
    QPointF point(qint64 offset) const { return QPointF(s16(offset), s16(offset + 2)); } // x, y
    QPointF pointYX(qint64 offset) const { return QPointF(s16(offset + 2), s16(offset)); }
    // bottom, right, top, left: the order rectangles come in.
    QRectF rect(qint64 offset) const
    {
        return QRectF(QPointF(s16(offset + 6), s16(offset + 4)), QPointF(s16(offset + 2), s16(offset))).normalized();
    }
    QByteArray bytes(qint64 offset, qint64 count) const
    {
        if (!has(offset, count))
            return {};
        return QByteArray(reinterpret_cast<const char*>(m_data + offset), count);
    }

private:
    const uchar* m_data;
    qint64 m_size;
};

struct FontObject {
    QFont font;
    int height = 0;     // logical units; the sign only says how GDI matched it
    int escapement = 0; // tenths of a degree, counter-clockwise
};
struct OtherObject {};
using GdiObject = std::variant<std::monostate, QPen, QBrush, FontObject, OtherObject>;

struct DcState {
    QColor textColor = Qt::black;
    QColor backColor = Qt::white;
    bool opaqueBackground = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    quint16 textAlign = 0;
    bool smoothBitmaps = false;
    QPen pen = QPen(Qt::black, 0); // in logical units, as selected
    QPointF position;
    FontObject font;
    QRectF window;
    std::optional<QRectF> clip; // in pixels
};

struct Layout {
    QSize size;
    QRectF window; // origin and extent; an extent may be negative
    qint64 firstRecord = 0;
    int objectCount = 0;
};

QPen penFrom(const Params& p)
{
    const quint16 style = p.u16(0) & 0x0F;
    if (style == 5)
        return QPen(Qt::NoPen);
    QPen pen(p.color(6));
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    pen.setStyle(style < 5 ? styles[style] : Qt::SolidLine);
    pen.setWidthF(qMax<qint16>(0, p.s16(2))); // 0 draws one pixel wide, as in GDI
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QBrush brushFrom(const Params& p)
{
    const quint16 style = p.u16(0);
    const QColor color = p.color(2);
    if (style == 1)
        return QBrush(Qt::NoBrush);
    if (style == 2) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const quint16 hatch = p.u16(6);
        return QBrush(color, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
    }
    return QBrush(color);
}

FontObject fontFrom(const Params& p)
{
    FontObject object;
    object.height = p.s16(0);
    object.escapement = p.s16(4);
    const QByteArray face = p.bytes(18, qMin<qint64>(32, qMax<qint64>(0, p.size() - 18)));
    QString family;
    for (const char byte : face) {
        if (byte == 0)
            break;
        family += Windows1252::toUnicode(uchar(byte));
    }
    if (!family.isEmpty())
        object.font.setFamily(family);
    const int weight = p.s16(8); // 0 asks for the usual weight
    object.font.setWeight(QFont::Weight(weight <= 0 ? 400 : qMin(weight, 1000)));
    object.font.setItalic(p.u8(10) != 0);
    object.font.setUnderline(p.u8(11) != 0);
    object.font.setStrikeOut(p.u8(12) != 0);
    return object;
}

// A device-independent bitmap as a BMP file that QImage reads, or nothing when its header does
// not fit its bytes or it has more pixels than `pixelBudget`. Both are known from the header, so
// nothing is allocated for a bitmap that is refused.
QImage imageFromDib(const Params& p, qint64 pixelBudget, bool* bottomUp)
{
    const quint32 headerSize = p.u32(0);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    qint64 paletteBytes = 0;
    if (headerSize == 12) {
        width = p.u16(4);
        height = p.u16(6);
        bits = p.u16(10);
        paletteBytes = bits <= 8 ? (qint64(1) << bits) * 3 : 0;
    } else if (headerSize >= 40 && headerSize <= 124) {
        width = qint32(p.u32(4));
        height = std::abs(qint64(qint32(p.u32(8))));
        bits = p.u16(14);
        compression = p.u32(16);
        const quint32 used = p.u32(32);
        const qint64 entries = used != 0 ? qMin<quint32>(used, 4096) : bits <= 8 ? qint64(1) << bits : 0;
        paletteBytes = entries * 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16;
    } else {
        return {};
    }
    // Both sides are below 2^32, so the product cannot overflow.
    const qint64 pixels = width * height;
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 32 || pixels > MaxBitmapSidePixels || pixels > pixelBudget)
        return {};
    *bottomUp = headerSize == 12 || qint32(p.u32(8)) > 0;
    const qint64 pixelsAt = headerSize + paletteBytes;
    if (pixelsAt > p.size())
        return {};
    const qint64 dataBytes = p.size() - pixelsAt;
    if (compression == 0 || compression == 3 || compression == 6) {
        // Rows of 32 bits at most per pixel: the row size stays far from overflowing.
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        if (rowBytes * height > dataBytes)
            return {};
    } else if (compression == 1 || compression == 2) {
        if (pixels > dataBytes * MaxRunLengthPixelsPerByte)
            return {};
    } else {
        return {}; // JPEG, PNG and the printer-only kinds are not drawn
    }
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(qMin<qint64>(14 + p.size(), std::numeric_limits<quint32>::max())),
                             file.data() + 2);
    qToLittleEndian<quint32>(quint32(14 + pixelsAt), file.data() + 10);
    file.append(reinterpret_cast<const char*>(p.data()), p.size());
    return QImage::fromData(file, "BMP");
}

class Player {
public:
    Player(QPainter& painter, const Layout& layout)
        : m_painter(painter)
        , m_size(layout.size)
        , m_objects(size_t(layout.objectCount))
        , m_areaBudget(qint64(layout.size.width()) * layout.size.height() * AreaBudgetFactor)
    {
        m_state.window = layout.window;
        applyWindow();
        m_painter.setBrush(Qt::white);
    }

    ~Player()
    {
        while (!m_saved.empty())
            restore();
    }

    void play(quint16 function, const Params& p)
    {
        switch (function) {
        case SaveDc:
            if (m_saved.size() < size_t(MaxSavedStates)) {
                m_saved.push_back(m_state);
                m_painter.save();
            } else {
                ++m_unkeptSaves;
            }
            break;
        case RestoreDc:
            restoreTo(p.s16(0));
            break;
        case SetBkColor:
            m_state.backColor = p.color(0);
            break;
        case SetBkMode:
            m_state.opaqueBackground = p.u16(0) == 2;
            break;
        case SetPolyFillMode:
            m_state.fillRule = p.u16(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case SetTextAlign:
            m_state.textAlign = p.u16(0);
            break;
        case SetTextColor:
            m_state.textColor = p.color(0);
            break;
        case SetStretchBltMode:
            m_state.smoothBitmaps = p.u16(0) == 4; // HALFTONE; the others copy whole pixels
            break;
        case SetWindowOrg:
            m_state.window.moveTopLeft(p.pointYX(0));
            applyWindow();
            break;
        case SetWindowExt:
            if (p.s16(0) != 0 && p.s16(2) != 0) {
                m_state.window.setSize(QSizeF(p.s16(2), p.s16(0)));
                applyWindow();
            }
            break;
        case MoveTo:
            m_state.position = p.pointYX(0);
            break;
        case LineTo: {
            const QPointF to = p.pointYX(0);
            if (spend(QRectF(m_state.position, to).normalized(), 2))
                m_painter.drawLine(m_state.position, to);
            m_state.position = to;
            break;
        }
        case Rectangle:
            if (spend(p.rect(0), 4))
                m_painter.drawRect(p.rect(0));
            break;
        case Ellipse:
            if (spend(p.rect(0), 4))
                m_painter.drawEllipse(p.rect(0));
            break;
        case RoundRect:
            if (spend(p.rect(4), 4))
                m_painter.drawRoundedRect(p.rect(4), std::abs(p.s16(2)) / 2.0, std::abs(p.s16(0)) / 2.0);
            break;
        case Arc:
        case Pie:
        case Chord:
            drawArc(function, p);
            break;
        case PatBlt: {
            const QRectF area = QRectF(p.s16(10), p.s16(8), p.s16(6), p.s16(4)).normalized();
            const quint32 operation = p.u32(0);
            const QBrush brush = operation == 0x00000042   ? QBrush(Qt::black)
                                 : operation == 0x00FF0062 ? QBrush(Qt::white)
                                                           : m_painter.brush();
            if (spend(area, 4))
                m_painter.fillRect(area, brush);
            break;
        }
        case IntersectClipRect:
            intersectClip(p.rect(0));
            break;
        case Polygon:
        case Polyline:
            drawPoly(function, p);
            break;
        case PolyPolygon:
            drawPolyPolygon(p);
            break;
        case TextOut: {
            const qint16 length = p.s16(0);
            if (length <= 0 || !p.has(2, length))
                break;
            const qint64 after = 2 + (length + 1) / 2 * 2;
            drawText(p.bytes(2, length), p.pointYX(after));
            break;
        }
        case ExtTextOut: {
            const qint16 length = p.s16(4);
            const qint64 textAt = (p.u16(6) & 0x0006) ? 16 : 8;
            if (length > 0 && p.has(textAt, length))
                drawText(p.bytes(textAt, length), p.pointYX(0));
            break;
        }
        case StretchDib:
            drawDib(p, 22, QRectF(p.s16(20), p.s16(18), p.s16(16), p.s16(14)),
                    QRectF(p.s16(12), p.s16(10), p.s16(8), p.s16(6)), true);
            break;
        case DibStretchBlt:
            drawDib(p, 20, QRectF(p.s16(18), p.s16(16), p.s16(14), p.s16(12)),
                    QRectF(p.s16(10), p.s16(8), p.s16(6), p.s16(4)));
            break;
        case DibBitBlt:
            drawDib(p, 16, QRectF(p.s16(14), p.s16(12), p.s16(10), p.s16(8)),
                    QRectF(p.s16(6), p.s16(4), p.s16(10), p.s16(8)));
            break;
        case SelectObject:
            select(p.u16(0));
            break;
        case DeleteObject:
            remove(p.u16(0));
            break;
        case CreatePenIndirect:
            store(penFrom(p));
            break;
        case CreateBrushIndirect:
            store(brushFrom(p));
            break;
        case CreateFontIndirect:
            store(fontFrom(p));
            break;
        case CreatePalette:
        case CreatePatternBrush:
        case DibCreatePatternBrush:
        case CreateRegion:
            // Not drawn, but each takes a place in the object table that later indices count on.
            store(function == CreatePalette || function == CreateRegion ? GdiObject(OtherObject())
                                                                        : GdiObject(QBrush(Qt::gray)));
            break;
        default:
            break;
        }
    }

private:
    void applyWindow()
    {
        const QRectF& w = m_state.window;
        if (w.width() == 0 || w.height() == 0)
            return;
        const qreal sx = m_size.width() / w.width();
        const qreal sy = m_size.height() / w.height();
        m_painter.setTransform(QTransform(sx, 0, 0, sy, -w.left() * sx, -w.top() * sy));
    }

    // The painter keeps every rectangle it is asked to intersect, and each saved state copies
    // them all; one rectangle in pixels, replacing the last, clips the same.
    void intersectClip(const QRectF& logical)
    {
        const QTransform toDevice = m_painter.transform();
        const QRectF device = toDevice.mapRect(logical);
        m_state.clip = m_state.clip ? m_state.clip->intersected(device) : device;
        m_painter.resetTransform();
        m_painter.setClipRect(*m_state.clip, Qt::ReplaceClip);
        m_painter.setTransform(toDevice);
    }

    // Charges a drawing's device area (and its points) to the file's budget; false once the budget
    // is spent, and the drawing is then skipped.
    // Also gives the painter the selected pen as it is drawn on this picture, and charges its width.
    bool spend(const QRectF& logical, qint64 points)
    {
        const qreal penWidth = preparePen();
        const qreal half = penWidth / 2;
        return spendOnDevice(m_painter.transform().mapRect(logical).adjusted(-half, -half, half, half), points);
    }

    // GDI draws a pen at least one pixel wide however small the window makes it, and no pen is
    // wider than the picture is worth. Returns the pen's width in pixels.
    qreal preparePen()
    {
        QPen pen = m_state.pen;
        if (pen.style() == Qt::NoPen) {
            m_painter.setPen(pen);
            return 0;
        }
        const QTransform& toDevice = m_painter.transform();
        const qreal scale = qMax(std::abs(toDevice.m11()), std::abs(toDevice.m22()));
        const qreal diagonal = std::hypot(m_size.width(), m_size.height());
        qreal pixels = pen.widthF() * scale;
        if (pixels < 1) {
            pen.setWidthF(0);
            pixels = 1;
        } else if (pixels > diagonal) {
            pen.setWidthF(diagonal / scale);
            pixels = diagonal;
        }
        m_painter.setPen(pen);
        return pixels;
    }

    bool spendOnDevice(const QRectF& device, qint64 points)
    {
        const QRectF visible = device.intersected(QRectF(QPointF(0, 0), m_size));
        m_areaBudget -= qint64(visible.width() * visible.height()) + 1;
        m_pointBudget -= points;
        return m_areaBudget > 0 && m_pointBudget > 0;
    }

    void restore()
    {
        m_state = m_saved.back();
        m_saved.pop_back();
        m_painter.restore();
    }

    // GDI counts a negative level back from the newest saved state; a positive one names a state.
    // States saved past the limit were not kept, but they still count.
    void restoreTo(qint16 level)
    {
        if (level == 0)
            return;
        const qint64 saved = qint64(m_saved.size()) + m_unkeptSaves;
        qint64 pops = level < 0 ? -qint64(level) : saved - level + 1;
        for (; pops > 0 && m_unkeptSaves > 0; --pops)
            --m_unkeptSaves;
        while (pops-- > 0 && !m_saved.empty())
            restore();
    }

    // A new object takes the lowest free place, as in GDI: a place freed by a deletion, else the
    // next never used one. Both are found without walking the table.
    void store(const GdiObject& object)
    {
        size_t index = m_neverUsed;
        if (!m_freed.empty()) {
            index = *m_freed.begin();
            m_freed.erase(m_freed.begin());
        } else if (m_neverUsed < m_objects.size()) {
            ++m_neverUsed;
        } else {
            return;
        }
        m_objects[index] = object;
    }

    void remove(quint16 index)
    {
        if (index >= m_neverUsed || std::holds_alternative<std::monostate>(m_objects[index]))
            return;
        m_objects[index] = std::monostate();
        m_freed.insert(index);
    }

    void select(quint16 index)
    {
        if (index >= m_objects.size())
            return;
        const GdiObject& object = m_objects[index];
        if (const QPen* pen = std::get_if<QPen>(&object))
            m_state.pen = *pen;
        else if (const QBrush* brush = std::get_if<QBrush>(&object))
            m_painter.setBrush(*brush);
        else if (const FontObject* font = std::get_if<FontObject>(&object))
            m_state.font = *font;
    }

    // The arc runs counter-clockwise from where the line from the centre towards the start point
    // meets the ellipse to where the line towards the end point does; a pie joins its ends to the
    // centre and a chord joins them to each other.
    void drawArc(quint16 function, const Params& p)
    {
        const QRectF box = p.rect(8);
        if (box.isEmpty() || !spend(box, 16))
            return;
        const QPointF centre = box.center();
        const auto angleTowards = [&](QPointF point) {
            // Qt places arc angles on the ellipse by its parameter, not by the direction seen from the
            // centre, so the direction is scaled by the radii first.
            const qreal dx = (point.x() - centre.x()) / (box.width() / 2);
            const qreal dy = (centre.y() - point.y()) / (box.height() / 2);
            return qRadiansToDegrees(std::atan2(dy, dx));
        };
        const qreal start = angleTowards(p.pointYX(4));
        qreal span = angleTowards(p.pointYX(0)) - start;
        while (span <= 0)
            span += 360;
        QPainterPath path;
        if (function == Pie) {
            path.moveTo(centre);
            path.arcTo(box, start, span);
            path.closeSubpath();
        } else {
            path.arcMoveTo(box, start);
            path.arcTo(box, start, span);
            if (function == Chord)
                path.closeSubpath();
        }
        if (function == Arc)
            m_painter.strokePath(path, m_painter.pen());
        else
            m_painter.drawPath(path);
    }

    void drawPoly(quint16 function, const Params& p)
    {
        const qint16 count = p.s16(0);
        if (count <= 0 || !p.has(2, qint64(count) * 4))
            return;
        QPolygonF polygon;
        polygon.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            polygon << p.point(2 + i * 4);
        if (!spend(polygon.boundingRect(), count))
            return;
        if (function == Polyline)
            m_painter.drawPolyline(polygon);
        else
            m_painter.drawPolygon(polygon, m_state.fillRule);
    }

    void drawPolyPolygon(const Params& p)
    {
        const quint16 polygons = p.u16(0);
        if (polygons == 0 || !p.has(2, qint64(polygons) * 2))
            return;
        qint64 at = 2 + qint64(polygons) * 2;
        // All the points must be there, and within the budget, before any is kept.
        qint64 points = 0;
        for (quint16 i = 0; i < polygons; ++i)
            points += p.u16(2 + qint64(i) * 2);
        if (!p.has(at, points * 4) || points >= m_pointBudget)
            return;
        QPainterPath path;
        path.setFillRule(m_state.fillRule);
        for (quint16 i = 0; i < polygons; ++i) {
            const quint16 count = p.u16(2 + qint64(i) * 2);
            QPolygonF polygon;
            polygon.reserve(count);
            for (quint16 k = 0; k < count; ++k, at += 4)
                polygon << p.point(at);
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        if (spend(path.boundingRect(), at / 4))
            m_painter.drawPath(path);
    }

    // Text is drawn upright in device pixels, whichever way the window's axes point, as GDI does.
    void drawText(const QByteArray& bytes, QPointF at)
    {
        m_textCharacters += bytes.size();
        if (++m_textRuns > MaxTextRuns || m_textCharacters > MaxTextCharacters)
            return;
        QString text;
        text.reserve(bytes.size());
        for (const char byte : bytes)
            text += Windows1252::toUnicode(uchar(byte));
        if (m_state.textAlign & 0x0001)
            at = m_state.position;
        const QTransform toDevice = m_painter.transform();
        const qreal scale = std::abs(toDevice.m22());
        QFont font = m_state.font.font;
        const int pixels = qRound(std::abs(m_state.font.height == 0 ? 12.0 : m_state.font.height) * scale);
        if (pixels <= 0 || pixels > 4 * m_size.height())
            return;
        font.setPixelSize(pixels);
        const QString face = font.family() + QLatin1Char('/') + QString::number(pixels);
        if (!m_fontFaces.contains(face)) {
            if (m_fontFaces.size() >= MaxFontFaces)
                return;
            m_fontFaces.insert(face);
        }
        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(text);
        QRectF box(0, 0, width, metrics.height());
        const quint16 horizontal = m_state.textAlign & 0x0006;
        if (horizontal == 0x0006)
            box.moveLeft(-width / 2);
        else if (horizontal == 0x0002)
            box.moveLeft(-width);
        const quint16 vertical = m_state.textAlign & 0x0018;
        if (vertical == 0x0018)
            box.moveTop(-metrics.ascent());
        else if (vertical == 0x0008)
            box.moveTop(-metrics.height());
        const QPointF origin = toDevice.map(at);
        if (!spendOnDevice(box.translated(origin), text.size()))
            return;

        m_painter.save();
        m_painter.resetTransform();
        m_painter.translate(origin);
        m_painter.rotate(-m_state.font.escapement / 10.0);
        if (m_state.opaqueBackground)
            m_painter.fillRect(box, m_state.backColor);
        m_painter.setFont(font);
        m_painter.setPen(m_state.textColor);
        m_painter.drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
        m_painter.restore();
        if (m_state.textAlign & 0x0001)
            m_state.position = toDevice.inverted().map(origin + QPointF(width, 0));
    }

    // A negative width or height on either side mirrors the bitmap. `sourceFromBottom`: the
    // source rectangle counts rows from the bottom of a bottom-up bitmap, as StretchDIB does.
    void drawDib(const Params& p, qint64 dibAt, QRectF target, QRectF source, bool sourceFromBottom = false)
    {
        const quint32 operation = p.u32(0);
        if (p.size() <= dibAt || operation == DestinationOnly)
            return;
        const bool mirrorX = (target.width() < 0) != (source.width() < 0);
        const bool mirrorY = (target.height() < 0) != (source.height() < 0);
        target = target.normalized();
        source = source.normalized();
        if (!spend(target, 4))
            return;
        bool bottomUp = false;
        const QImage image = imageFromDib(p.from(dibAt), m_bitmapBudget, &bottomUp);
        if (image.isNull())
            return;
        m_bitmapBudget -= qint64(image.width()) * image.height();
        if (source.isEmpty())
            source = image.rect();
        else if (sourceFromBottom && bottomUp)
            source.moveTop(image.height() - source.bottom());
        // Only the bitmap's own pixels are copied out, however far the source reaches past them:
        // the target shrinks with the source, on the mirrored side where the bitmap is mirrored.
        const QRect wanted = source.toAlignedRect();
        const QRect kept = wanted.intersected(image.rect());
        if (kept.isEmpty())
            return;
        const qreal scaleX = target.width() / wanted.width();
        const qreal scaleY = target.height() / wanted.height();
        qreal cutLeft = (kept.left() - wanted.left()) * scaleX;
        qreal cutRight = (wanted.right() - kept.right()) * scaleX;
        qreal cutTop = (kept.top() - wanted.top()) * scaleY;
        qreal cutBottom = (wanted.bottom() - kept.bottom()) * scaleY;
        if (mirrorX)
            std::swap(cutLeft, cutRight);
        if (mirrorY)
            std::swap(cutTop, cutBottom);
        target.adjust(cutLeft, cutTop, -cutRight, -cutBottom);
        QImage part = image.copy(kept);
        if (mirrorX || mirrorY)
            part = part.mirrored(mirrorX, mirrorY);
        if (operation == SourceAnd) {
            // Held until its picture comes: on a picture with no background of its own, the pair
            // means "the picture where the mask is black, nothing elsewhere".
            m_mask = PendingMask{part, target};
            return;
        }
        if (operation == SourcePaint && m_mask && m_mask->target == target)
            part = masked(part, m_mask->image);
        m_mask.reset();
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, m_state.smoothBitmaps);
        m_painter.drawImage(target, part);
    }

    // The picture, transparent where its mask is light.
    static QImage masked(const QImage& picture, const QImage& mask)
    {
        QImage result = picture.convertToFormat(QImage::Format_ARGB32);
        const QImage fitted = mask.scaled(result.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                  .convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < result.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            const auto* maskLine = reinterpret_cast<const QRgb*>(fitted.constScanLine(y));
            for (int x = 0; x < result.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - qGray(maskLine[x]));
        }
        return result;
    }

    struct PendingMask {
        QImage image;
        QRectF target;
    };

    QPainter& m_painter;
    QSize m_size;
    std::optional<PendingMask> m_mask;
    std::vector<GdiObject> m_objects;
    std::set<size_t> m_freed;
    size_t m_neverUsed = 0;
    DcState m_state;
    std::vector<DcState> m_saved;
    qint64 m_areaBudget;
    qint64 m_pointBudget = MaxPoints;
    qint64 m_bitmapBudget = MaxBitmapPixels;
    int m_textRuns = 0;
    qint64 m_textCharacters = 0;
    QSet<QString> m_fontFaces;
    qint64 m_unkeptSaves = 0;
};

bool draws(quint16 function)
{
    switch (function) {
    case LineTo:
    case Rectangle:
    case Ellipse:
    case RoundRect:
    case Arc:
    case Pie:
    case Chord:
    case PatBlt:
    case Polygon:
    case Polyline:
    case PolyPolygon:
    case TextOut:
    case ExtTextOut:
    case DibBitBlt:
    case DibStretchBlt:
    case StretchDib:
        return true;
    default:
        return false;
    }
}

// The picture's size and first window: the placeable header's box when there is one, else the
// window the records set before they draw.
bool readLayout(const Params& file, Layout& layout)
{
    qint64 at = 0;
    QRectF box;
    int unitsPerInch = 0;
    if (file.u32(0) == PlaceableKey) {
        box = QRectF(QPointF(file.s16(6), file.s16(8)), QPointF(file.s16(10), file.s16(12)));
        unitsPerInch = file.u16(14) != 0 ? file.u16(14) : 1440;
        at = PlaceableHeaderSize;
    }
    const quint16 type = file.u16(at);
    if (!file.has(at, MetaHeaderSize) || (type != 1 && type != 2) || file.u16(at + 2) != 9)
        return false;
    layout.firstRecord = at + MetaHeaderSize;
    // Each object is made by a record of six bytes or more: a table larger than the records could
    // fill would only take memory.
    layout.objectCount = int(qMin<qint64>(file.u16(at + 10), (file.size() - layout.firstRecord) / 6));

    QPointF origin;
    QSizeF extent(0, 0);
    for (qint64 record = layout.firstRecord; file.has(record, 6);) {
        const qint64 length = qint64(file.u32(record)) * 2;
        const quint16 function = file.u16(record + 4);
        if (length < 6 || function == Eof || !file.has(record, length))
            break;
        if (function == SetWindowOrg)
            origin = QPointF(file.s16(record + 8), file.s16(record + 6));
        else if (function == SetWindowExt)
            extent = QSizeF(file.s16(record + 8), file.s16(record + 6));
        else if (draws(function))
            break; // the window in force at the first drawing is the one to size by
        record += length;
    }
    layout.window = extent.width() != 0 && extent.height() != 0 ? QRectF(origin, extent) : box;
    if (layout.window.width() == 0 || layout.window.height() == 0)
        return false;
    QSizeF size = unitsPerInch > 0 ? QSizeF(std::abs(box.width()), std::abs(box.height())) * 96.0 / unitsPerInch
                                   : QSizeF(std::abs(layout.window.width()), std::abs(layout.window.height()));
    if (size.isEmpty())
        size = QSizeF(std::abs(layout.window.width()), std::abs(layout.window.height()));
    const qreal largest = qMax(size.width(), size.height());
    if (largest > maxSide)
        size *= maxSide / largest;
    layout.size = QSize(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())));
    return true;
}

} // namespace

QImage render(const QByteArray& bytes)
{
    const Params file(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
    Layout layout;
    if (!readLayout(file, layout))
        return {};
    QImage image(layout.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    {
        Player player(painter, layout);
        qint64 at = layout.firstRecord;
        for (int records = 0; records < MaxRecords && file.has(at, 6); ++records) {
            const qint64 length = qint64(file.u32(at)) * 2;
            const quint16 function = file.u16(at + 4);
            if (length < 6 || function == Eof || !file.has(at, length))
                break;
            player.play(function, Params(reinterpret_cast<const uchar*>(bytes.constData()) + at + 6, length - 6));
            at += length;
        }
    }
    painter.end();
    return image;
}

} // namespace WmfPicture

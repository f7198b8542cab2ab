#include "note/NoteStacking.h"

QList<QPoint> NoteStacking::StackNotes(const QList<Line>& lines, int H, int screenHeight, std::optional<int> bookLevel)
{
    int yoff = 0;
    int top = H;
    int left = H;
    if (bookLevel) {
        yoff = bookOffset(*bookLevel, H);
        top = H + yoff;
        left = 2 * *bookLevel * H + H;
    }
    const int limit = screenHeight * 93 / 100;

    QList<QPoint> corners;
    for (const Line& line : lines) {
        if (line.isBook) {
            yoff = bookOffset(line.level, H);
            top = H + yoff;
            left = 2 * line.level * H;
            continue;
        }
        corners.append(QPoint(left, top));
        top += H - 1;
        if (top > limit) {
            top = H + yoff;
            left += H * 3 / 2;
        }
    }
    return corners;
}

std::optional<QRect> NoteStacking::Unstack(const NoteRecord& note, bool visible)
{
    if (!visible || !note.Stacked)
        return std::nullopt;
    return QRect(note.PX, note.PY, note.PW, note.PrevH);
}

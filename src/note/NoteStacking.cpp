#include "note/NoteStacking.h"

#include <algorithm>

namespace {

// The notes of one book (or those before the first book), as placed so far.
struct Group {
    int left = 0;
    int right = 0;    // one past the right edge of its widest column
    QList<int> notes; // indexes into the corners
};

// Moves the groups after the first closer together, each by the same share of its distance from
// the first, so that the last one ends at the area's right edge.
void squeeze(QList<Group>& groups, QList<QPoint>& corners, int areaRight)
{
    if (groups.size() < 2)
        return;
    const Group& first = groups.first();
    const Group& last = groups.last();
    if (last.right <= areaRight || last.left <= first.left)
        return;
    const qint64 room = std::max(0, areaRight - (last.right - last.left) - first.left);
    const qint64 span = last.left - first.left;
    for (Group& group : groups) {
        const int left = first.left + static_cast<int>((group.left - first.left) * room / span);
        for (int note : std::as_const(group.notes))
            corners[note].rx() += left - group.left;
    }
}

} // namespace

QList<QPoint> NoteStacking::StackNotes(const QList<Line>& lines, int H, const QRect& area, std::optional<int> bookLevel)
{
    const int origin = area.left();
    int yoff = 0;
    int top = H;
    int left = origin + H;
    if (bookLevel) {
        yoff = bookOffset(*bookLevel, H);
        top = H + yoff;
        left = origin + 2 * *bookLevel * H + H;
    }
    const int limit = area.height() * 93 / 100;

    QList<QPoint> corners;
    QList<Group> groups{Group{left, left, {}}};
    int usedRight = origin; // right of every note placed so far
    for (const Line& line : lines) {
        if (line.isBook) {
            yoff = bookOffset(line.level, H);
            top = H + yoff;
            left = origin + 2 * line.level * H;
            // A book's stack starts right of what the books before it stacked.
            if (!corners.isEmpty())
                left = std::max(left, usedRight + bookGap(H));
            if (groups.last().notes.isEmpty())
                groups.last() = Group{left, left, {}};
            else
                groups.append(Group{left, left, {}});
            continue;
        }
        groups.last().notes.append(corners.size());
        corners.append(QPoint(left, area.top() + top));
        usedRight = std::max(usedRight, left + line.width);
        groups.last().right = std::max(groups.last().right, left + line.width);
        top += H - 1;
        if (top > limit) {
            top = H + yoff;
            left += H * 3 / 2;
        }
    }
    if (groups.last().notes.isEmpty())
        groups.removeLast();
    squeeze(groups, corners, area.right() + 1);
    return corners;
}

QRect NoteStacking::freeArea(const QRect& screen, const QRect& noteList)
{
    QRect area = screen;
    if (!noteList.isValid() || !noteList.intersects(screen))
        return area;
    if (noteList.center().x() < screen.center().x())
        area.setLeft(std::max(screen.left(), noteList.right() + 1));
    else
        area.setRight(std::min(screen.right(), noteList.left() - 1));
    return area;
}

std::optional<QRect> NoteStacking::Unstack(const NoteRecord& note, bool visible)
{
    if (!visible || !note.Stacked)
        return std::nullopt;
    return QRect(note.PX, note.PY, note.PW, note.PrevH);
}

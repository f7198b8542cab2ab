#include "note/NewNotePlace.h"

#include <cstdlib>
#include <optional>

QPoint NewNotePlace::designed(int slot)
{
    const int offset = (slot % 20) * 25;
    return QPoint(offset, offset);
}

QRect NewNotePlace::clearOf(const QRect& note, const QRect& cover, const QRect& screen)
{
    if (!note.intersects(cover))
        return note;
    // Past each of the cover's four sides; in a tie the earlier one wins, so a note beside a list
    // docked left moves right, away from the edge.
    const struct {
        QPoint topLeft;
        bool fits;
    } candidates[] = {
        {QPoint(cover.x() + cover.width(), note.y()),
         cover.x() + cover.width() + note.width() <= screen.x() + screen.width()},
        {QPoint(cover.x() - note.width(), note.y()), cover.x() - note.width() >= screen.x()},
        {QPoint(note.x(), cover.y() + cover.height()),
         cover.y() + cover.height() + note.height() <= screen.y() + screen.height()},
        {QPoint(note.x(), cover.y() - note.height()), cover.y() - note.height() >= screen.y()},
    };
    std::optional<QPoint> best;
    int bestDistance = 0;
    for (const auto& candidate : candidates) {
        if (!candidate.fits)
            continue;
        const QPoint move = candidate.topLeft - note.topLeft();
        const int distance = std::abs(move.x()) + std::abs(move.y());
        if (!best || distance < bestDistance) {
            best = candidate.topLeft;
            bestDistance = distance;
        }
    }
    return best ? QRect(*best, note.size()) : note;
}

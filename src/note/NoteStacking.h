#pragma once

#include "store/NoteRecord.h"

#include <QList>
#include <QPoint>
#include <optional>

// The arithmetic of stacking notes as a column of title bars per notebook, and of putting them
// back. All products are truncated toward zero, as integers, so a position never depends on how
// a fraction rounds.
class NoteStacking final {
public:
    // One line of the note list as stacking sees it: a notebook at its tree level, or a note.
    struct Line {
        bool isBook = false;
        int level = 0;
        static Line book(int level) { return {true, level}; }
        static Line note() { return {false, 0}; }
    };

    // The top-left corner of every note line, in order. H is the collapsed height of a note.
    // With a book level, the lines are that book's children; without, the whole tree after its
    // root line. Each title bar overlaps the one above by a pixel; past 0.93 of the screen height
    // a new column starts half a title bar to the right of the last.
    static QList<QPoint> StackNotes(const QList<Line>& lines, int H, int screenHeight,
                                    std::optional<int> bookLevel = std::nullopt);

    // Where unstacking puts a note back: its place and open height from before stacking, or
    // nothing when it is hidden or no longer stacked and stays where it is.
    static std::optional<QRect> Unstack(const NoteRecord& note, bool visible);

    // The vertical offset of a book's group: 0.6 title bar per level.
    static int bookOffset(int level, int H) { return level * H * 6 / 10; }
};

#pragma once

#include "store/NoteRecord.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

// The arithmetic of stacking notes as a column of title bars per notebook, and of putting them
// back. All products are truncated toward zero, as integers, so a position never depends on how
// a fraction rounds.
class NoteStacking final {
public:
    // One line of the note list as stacking sees it: a notebook at its tree level, or a note with
    // the width of its window.
    struct Line {
        bool isBook = false;
        int level = 0;
        int width = 0;
        static Line book(int level) { return {true, level, 0}; }
        static Line note(int width) { return {false, 0, width}; }
    };

    // The space between the stacks of two books.
    static int bookGap(int H) { return H / 2; }

    // The top-left corner of every note line, in order. H is the collapsed height of a note; area
    // is the part of the screen the stacks may use (its height sets where a column ends).
    // With a book level, the lines are that book's children; without, the whole tree after its
    // root line, and every book gets a column of its own right of the books before it, squeezed
    // closer together when they would not fit the area's width. Each title bar overlaps the one
    // above by a pixel; past 0.93 of the height a new column starts half a title bar to the right
    // of the last.
    static QList<QPoint> StackNotes(const QList<Line>& lines, int H, const QRect& area,
                                    std::optional<int> bookLevel = std::nullopt);

    // The part of the screen stacks may use: beside the note list when it is shown, on the side
    // away from the screen edge it stands nearer to.
    static QRect freeArea(const QRect& screen, const QRect& noteList);

    // Where unstacking puts a note back: its place and open height from before stacking, or
    // nothing when it is hidden or no longer stacked and stays where it is.
    static std::optional<QRect> Unstack(const NoteRecord& note, bool visible);

    // The vertical offset of a book's group: 0.6 title bar per level.
    static int bookOffset(int level, int H) { return level * H * 6 / 10; }
};

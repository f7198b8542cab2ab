#pragma once

#include "note/NoteStacking.h"

#include <QList>
#include <QRect>
#include <functional>

class TPlimNoteForm;

// Commands that act on many note windows at once: hide or show them, plim or unplim the visible
// ones, show or hide one book's notes, stack them as title bars and put them back. The caller
// picks the windows (from the note table or a book's lines); the note list's own lines follow
// through each window's visibilityChanged signal.
class NoteArranger final {
public:
    // A line of the note list for stacking: a book at its level, or a note's window.
    struct Line {
        int level = 0;
        TPlimNoteForm* note = nullptr; // null for a book line
        static Line book(int level) { return {level, nullptr}; }
        static Line noteLine(TPlimNoteForm* note) { return {0, note}; }
    };

    // Asked before a plimmed note is opened; false keeps it plimmed (a protected note whose
    // password was not given).
    using OpenCheck = std::function<bool(TPlimNoteForm*)>;

    // area: the part of the screen stacks may use.
    explicit NoteArranger(const QRect& area = primaryScreenGeometry());

    static QRect primaryScreenGeometry();

    static void hideAll(const QList<TPlimNoteForm*>& notes);
    static void showAll(const QList<TPlimNoteForm*>& notes);
    static void plimAllVisible(const QList<TPlimNoteForm*>& notes);
    static void unplimAllVisible(const QList<TPlimNoteForm*>& notes, const OpenCheck& mayOpen);

    // The notes of one book. Each note hidden is first made the current one, as its own hide
    // button would, through `makeCurrent`.
    static void hideThese(const QList<TPlimNoteForm*>& bookNotes,
                          const std::function<void(TPlimNoteForm*)>& makeCurrent = {});
    static void showThese(const QList<TPlimNoteForm*>& bookNotes);

    // One book's child lines, the book being at `level`; or every line after the root.
    void stackBook(int level, const QList<Line>& children) const;
    void stackAll(const QList<Line>& lines) const;
    static void unstack(const QList<TPlimNoteForm*>& notes);

private:
    void stack(const QList<Line>& lines, std::optional<int> bookLevel) const;

    QRect m_area;
};

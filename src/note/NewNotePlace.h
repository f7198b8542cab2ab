#pragma once

#include <QPoint>
#include <QRect>

// Where a new note first stands. The notes cascade down and to the right by their slot, so that
// each new one shows beside the last; a window that stays above the notes, such as the note list
// docked at a screen edge, must not hide one.
class NewNotePlace final {
public:
    // The designed place of the note in `slot`: left and top both (slot mod 20) x 25.
    static QPoint designed(int slot);

    // `note` moved the least distance, along one axis, that leaves no part of it under `cover` while keeping
    // it within `screen` along that axis. A note clear of `cover` stays where it is, and so does one that no
    // such move can free.
    static QRect clearOf(const QRect& note, const QRect& cover, const QRect& screen);
};

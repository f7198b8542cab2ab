#pragma once

#include <QIcon>
#include <QPixmap>

// The note list's own pictures, drawn in code so they stay sharp at every scale.
namespace NoteListGlyphs {

enum class Glyph {
    NewNote,
    HideAll,
    ShowAll,
    PlimVisible,
    UnPlimVisible,
    Stack,
    Help,
    AutoHideOff,
    AutoHideOn,
    Minimise,
    Exit
};

QIcon icon(Glyph glyph);
// The tall side strip with the program's name, used as the window's drag handle.
QPixmap sideStrip(const QSize& size, qreal devicePixelRatio);

} // namespace NoteListGlyphs

#pragma once

#include <QGuiApplication>

class TPnRichEdit;

// The note's own formatting keys. Each fires only when the held modifiers (and mouse buttons) are exactly the ones
// it names; a consumed key has `key` set to 0 so that the editor never sees it.
namespace NoteKeyboard {

// Returns whether a command ran.
bool DoRT1keyDown(TPnRichEdit& editor, int& key, Qt::KeyboardModifiers modifiers,
                  Qt::MouseButtons buttons = QGuiApplication::mouseButtons());

// The next underline code of the Ctrl+U cycle: none, single, dotted, dash, dash-dot, dash-dot-dot, wave, thick,
// none again; words-only, double and hairline stay as they are.
int nextUnderlineType(int type);

} // namespace NoteKeyboard

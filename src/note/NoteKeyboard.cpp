/*
 * Handles the formatting shortcuts of the note editor. DoRT1keyDown ignores keys pressed while a
 * mouse button is held and sorts the rest by whether Ctrl, Ctrl+Alt or Ctrl+Shift+Alt is held.
 * Under Ctrl, keys toggle or cycle character style, alignment and size. Under the other two, keys
 * change paragraph indents, line spacing and numbering. A handled key returns true, and most Ctrl
 * cases also set key to 0.
 */
#include "NoteKeyboard.h"

#include "PnRichEdit.h"
#include "SelectionFormat.h"
#include "rtf/RichTextAttributes.h"

#include <QTextCursor>

namespace NoteKeyboard {

using namespace RichText;

// Underline kinds cycle through eight values in a fixed order, ending back at none. Any other
// value is returned as it is, so it stays out of the cycle.
int nextUnderlineType(int type)
{
    switch (type) {
    case UnderlineNone:
        return UnderlineSingle;
    case UnderlineSingle:
        return UnderlineDotted;
    case UnderlineDotted:
        return UnderlineDash;
    case UnderlineDash:
        return UnderlineDashDot;
    case UnderlineDashDot:
        return UnderlineDashDotDot;
    case UnderlineDashDotDot:
        return UnderlineWave;
    case UnderlineWave:
        return UnderlineThick;
    case UnderlineThick:
        return UnderlineNone;
    default:
        return type;
    }
}

namespace {

void stepFontSize(TPnRichEdit& editor, int delta)
{
    // For example, 12 with -1 gives 11, but 1 with -1 gives 0, which is ignored, so the size never
    // goes below 1.
    const int size = SelectionFormat::pointSize(editor, SelectionFormat::current(editor)) + delta;
    if (size < 1)
        return;
    SelectionFormat::change(editor, [size](QTextCharFormat& format) { SelectionFormat::setPointSize(format, size); });
}

} // namespace

bool DoRT1keyDown(TPnRichEdit& editor, int& key, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // Whether the key came from the keypad is part of the key, not of the shift state.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Removing the keypad flag lets Ctrl with keypad plus compare equal to plain Ctrl.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    // Any mouse button held leaves the key unhandled.
    if (buttons != Qt::NoButton)
        return false;

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers ctrlShiftAlt = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    QTextCursor cursor = editor.textCursor();

    if (held == ctrl) {
        switch (key) {
        case Qt::Key_B: {
            // Any weight above Medium counts as bold, so a semibold selection turns normal.
            const bool bold = SelectionFormat::current(editor).fontWeight() > QFont::Medium;
            SelectionFormat::change(
                editor, [bold](QTextCharFormat& format) { format.setFontWeight(bold ? QFont::Normal : QFont::Bold); });
            key = 0;
            return true;
        }
        case Qt::Key_L: {
            const bool italic = SelectionFormat::current(editor).fontItalic();
            SelectionFormat::change(editor, [italic](QTextCharFormat& format) { format.setFontItalic(!italic); });
            key = 0;
            return true;
        }
        case Qt::Key_U: {
            const int next = nextUnderlineType(underlineType(SelectionFormat::current(editor)));
            SelectionFormat::change(editor, [next](QTextCharFormat& format) { setUnderlineType(format, next); });
            key = 0;
            return true;
        }
        case Qt::Key_J: {
            // Steps through three vertical positions, going from 2 back to 0.
            const int next = (verticalPosition(SelectionFormat::current(editor)) + 1) % 3;
            SelectionFormat::change(editor, [next](QTextCharFormat& format) { setVerticalPosition(format, next); });
            key = 0;
            return true;
        }
        case Qt::Key_Y:
            setAlignment(cursor, (alignment(cursor) + 1) % 3);
            key = 0;
            return true;
        case Qt::Key_Plus:
            // Only the keypad plus and minus change the size. The main keyboard ones are left
            // unhandled, and key is not cleared here.
            if (!keypad)
                return false;
            stepFontSize(editor, +1);
            return true;
        case Qt::Key_Minus:
            if (!keypad)
                return false;
            stepFontSize(editor, -1);
            return true;
        default:
            return false;
        }
    }

    if (held == ctrlAlt) {
        switch (key) {
        case Qt::Key_Left: {
            const qreal first = firstIndent(cursor);
            // The first-line indent is lowered only while it stays above minus the left indent.
            // For example, with left 5 and first -3 it becomes -4, and at -5 it stops, so the
            // first line never starts left of zero.
            if (0 - leftIndent(cursor) < first)
                setFirstIndent(cursor, first - 1);
            return true;
        }
        case Qt::Key_Right:
            setFirstIndent(cursor, firstIndent(cursor) + 1);
            return true;
        case Qt::Key_Down:
            // Line spacing cycles through three settings and numbering through seven, each
            // wrapping to 0.
            setLineSpacing(cursor, (lineSpacing(cursor) + 1) % 3);
            return true;
        case Qt::Key_L:
            setNumbering(cursor, (numbering(cursor) + 1) % 7);
            return true;
        default:
            return false;
        }
    }

    if (held == ctrlShiftAlt) {
        switch (key) {
        case Qt::Key_Left: {
            const qreal left = leftIndent(cursor);
            // The left indent is lowered only while left plus first stays above zero. For example,
            // left 4 with first -4 stops.
            if (0 - firstIndent(cursor) < left)
                setLeftIndent(cursor, left - 1);
            return true;
        }
        case Qt::Key_Right:
            setLeftIndent(cursor, leftIndent(cursor) + 1);
            return true;
        default:
            return false;
        }
    }
    // Other modifier combinations are not handled.
    return false;
}

} // namespace NoteKeyboard

#pragma once

#include <QTextCharFormat>

#include <functional>

class TPnRichEdit;

// Reading and changing the character attributes of an editor's selection the way the note commands need: values
// are read from the first selected character (or the typing format at the caret), and a change is applied to every
// run of the selection separately, so each run keeps what the change leaves alone.
namespace SelectionFormat {

QTextCharFormat current(const TPnRichEdit& editor);
void change(TPnRichEdit& editor, const std::function<void(QTextCharFormat&)>& edit);

// The font of a format, completed from the document's default font.
QFont resolvedFont(const TPnRichEdit& editor, const QTextCharFormat& format);
// Whole points, as the note commands count sizes.
int pointSize(const TPnRichEdit& editor, const QTextCharFormat& format);
void setPointSize(QTextCharFormat& format, int points);

} // namespace SelectionFormat

#include "widgets/PlainTextField.h"

#include <QMimeData>

bool PlainTextField::canInsertFromMimeData(const QMimeData* source) const
{
    return source && !source->formats().isEmpty() && QPlainTextEdit::canInsertFromMimeData(source);
}

void PlainTextField::insertFromMimeData(const QMimeData* source)
{
    // Qt's own insertion reads the first format without asking whether there is one.
    if (source && !source->formats().isEmpty())
        QPlainTextEdit::insertFromMimeData(source);
}

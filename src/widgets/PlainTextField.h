#pragma once

#include <QPlainTextEdit>

// A plain-text editor for the program's dialogs that takes nothing from pasted or dropped data without a single
// format in it, which is what the clipboard hands over when nothing owns it.
class PlainTextField final : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

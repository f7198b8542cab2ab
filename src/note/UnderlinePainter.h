#pragma once

#include <QColor>
#include <QSyntaxHighlighter>

class QPainter;
class QRectF;

// Draws the underline kinds Qt's character formats cannot draw, so that the user sees which kind a text has:
// double, thick, hairline and words-only lines, and dash-dot and dash-dot-dot lines whose dots stand apart from a
// dashed line. Attached to a document, it hides Qt's own line under those runs through the block layouts' extra
// formats, which leave the document alone (its formats, undo steps, files and copies stay as they are); the editor
// then paints the lines over its text.
class UnderlinePainter final : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit UnderlinePainter(QTextDocument* document);

    // Whether the rich-edit underline code is drawn here rather than by Qt.
    static bool drawsKind(int kind);

    struct Colours {
        QColor text;         // where the format sets no colour
        QColor selectedText; // within the selection
        int selectionStart = -1;
        int selectionEnd = -1;
    };
    // Paints the lines of the blocks that meet `exposed`; the painter and `exposed` are in document coordinates.
    static void paint(QPainter& painter, const QTextDocument& document, const QRectF& exposed, const Colours& colours);

protected:
    void highlightBlock(const QString& text) override;
};

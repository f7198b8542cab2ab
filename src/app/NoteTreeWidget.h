#pragma once

#include "widgets/PNHints.h"

#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <functional>

class QTimer;

// The tree widget of the note list. It reports the user's presses, drags, edits and hint
// requests to the note list and lets it decide; it never moves or renames lines by itself.
class NoteTreeWidget final : public QTreeWidget, public LineHintSource {
    Q_OBJECT
public:
    explicit NoteTreeWidget(QWidget* parent = nullptr);

    // Asked before an in-place edit starts on a line; false refuses it.
    std::function<bool(QTreeWidgetItem*)> tryEdit;
    // Asked while a note line is dragged over a line; true accepts the drop there.
    std::function<bool(QTreeWidgetItem*)> dragOver;
    // The hint text of a line (and the colour of its hint, 0x00BBGGRR, or -1 for the default).
    std::function<QString(QTreeWidgetItem*, int*)> lineHint;

    // Lets the mouse press that comes next start a drag, or not.
    void setDragAllowed(bool allowed) { m_dragAllowed = allowed; }

    // A handle on a line that goes invalid when the line is deleted, and the line it stands for.
    QPersistentModelIndex handleOf(QTreeWidgetItem* line) const;
    QTreeWidgetItem* lineOf(const QPersistentModelIndex& handle) const;

    // How long a click on the selected line waits before it starts an edit.
    static int slowClickDelay();

    // The line's hint, in a balloon of the note's colour for a note line.
    Hint lineHintAt(const QPoint& pos) const override;

signals:
    void linePressed(QTreeWidgetItem* line, Qt::MouseButton button);
    void lineDropped(QTreeWidgetItem* target);
    void deleteKeyReleased();
    // After the view has handled a click or a key press.
    void clickHandled();
    void keyHandled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void editAfterSlowClick();

    bool m_dragAllowed = false;
    // A click on the selected line edits it only when no second click and no key follows soon:
    // the user may have meant a double click, or to press Delete on the line just clicked.
    QTimer* m_slowClickEdit = nullptr;
    QPersistentModelIndex m_slowClickLine;
    bool m_afterDoubleClick = false; // the release that ends a double click is no slow click
};

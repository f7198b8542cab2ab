/*
 * Subclasses QTreeWidget to turn raw mouse, key and drag events into signals and callbacks the
 * note list answers. Edits are filtered through edit(): a click on the selected line only arms a
 * single-shot timer, and editAfterSlowClick starts the edit later if nothing has cancelled it
 * meanwhile. Presses, double clicks, key presses and focus loss all stop that timer, and a double
 * click marks the next click request to be ignored. Drags are accepted only from this widget and
 * only where dragOver agrees, and the drop itself is reported, never performed.
 */
#include "app/NoteTreeWidget.h"

#include "store/BgrColor.h"
#include "store/NoteFileNames.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QTimer>

#include <utility>

NoteTreeWidget::NoteTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    // Lines move within this one tree, one at a time; edits start only by the platform's edit key
    // or a click on the already selected line.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The single-shot timer that turns a slow second click into an edit; owned by the widget as
    // its child.
    m_slowClickEdit = new QTimer(this);
    m_slowClickEdit->setObjectName(QStringLiteral("slowClickEdit"));
    m_slowClickEdit->setSingleShot(true);
    connect(m_slowClickEdit, &QTimer::timeout, this, &NoteTreeWidget::editAfterSlowClick);
}

int NoteTreeWidget::slowClickDelay()
{
    // Longer than a double click: a note's title prompt is a dialog that takes the next keys.
    return 2 * QApplication::doubleClickInterval();
}

void NoteTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // Emitted before the base class handles the press, so the receiver sees the press before the
    // view changes the selection.
    m_slowClickEdit->stop();
    m_afterDoubleClick = false;
    emit linePressed(itemAt(event->position().toPoint()), event->button());
    QTreeWidget::mousePressEvent(event);
}

void NoteTreeWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_slowClickEdit->stop();
    // The view asks for a SelectedClicked edit on the release that ends this double click; the
    // mark makes edit() swallow that one request.
    m_afterDoubleClick = true;
    QTreeWidget::mouseDoubleClickEvent(event);
}

void NoteTreeWidget::focusOutEvent(QFocusEvent* event)
{
    // Losing focus cancels a pending slow-click edit, so no editor opens in a window the user has
    // left.
    m_slowClickEdit->stop();
    QTreeWidget::focusOutEvent(event);
}

void NoteTreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    emit clickHandled();
}

void NoteTreeWidget::keyPressEvent(QKeyEvent* event)
{
    m_slowClickEdit->stop();
    QTreeWidget::keyPressEvent(event);
    emit keyHandled();
}

QPersistentModelIndex NoteTreeWidget::handleOf(QTreeWidgetItem* line) const
{
    // A null line gives an invalid handle, which lineOf turns back into null.
    return line ? QPersistentModelIndex(indexFromItem(line)) : QPersistentModelIndex();
}

QTreeWidgetItem* NoteTreeWidget::lineOf(const QPersistentModelIndex& handle) const
{
    return handle.isValid() ? itemFromIndex(handle) : nullptr;
}

void NoteTreeWidget::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    // Only a bare Delete counts, and only after the base class has handled the release.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier)
        emit deleteKeyReleased();
}

bool NoteTreeWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // editItem from code arrives as AllEditTriggers and passes unfiltered, as do NoEditTriggers
    // requests.
    if (trigger == QAbstractItemView::AllEditTriggers || trigger == QAbstractItemView::NoEditTriggers)
        return QTreeWidget::edit(index, trigger, event);
    // The view offers every selection change, click and key press as a possible edit; only the
    // triggers the tree has switched on may start one (and so open a note's title prompt).
    if (!(editTriggers() & trigger))
        return QTreeWidget::edit(index, trigger, event);
    QTreeWidgetItem* line = itemFromIndex(index);
    // Only the title column, column 0, can be edited; other columns refuse.
    if (!line || index.column() != 0)
        return false;
    if (trigger == QAbstractItemView::SelectedClicked) {
        // std::exchange reads and clears the mark in one step, so only the first click request
        // after a double click is dropped. Otherwise the timer waits twice the double-click
        // interval: 400 ms gives 800 ms.
        if (!std::exchange(m_afterDoubleClick, false)) {
            m_slowClickLine = index;
            m_slowClickEdit->start(slowClickDelay());
        }
        return false;
    }
    // Without a tryEdit callback every edit that got this far is allowed.
    if (tryEdit && !tryEdit(line))
        return false;
    return QTreeWidget::edit(index, trigger, event);
}

void NoteTreeWidget::editAfterSlowClick()
{
    QTreeWidgetItem* line = lineOf(m_slowClickLine);
    // When the timer fires the line may be deleted (invalid handle), no longer current, or the
    // view busy editing or dragging; any of these drops the edit, and tryEdit is asked afresh.
    if (!line || line != currentItem() || state() != NoState || (tryEdit && !tryEdit(line)))
        return;
    // Calls the base class directly with AllEditTriggers, so the trigger filter above does not
    // re-arm the timer.
    QTreeWidget::edit(m_slowClickLine, AllEditTriggers, nullptr);
}

void NoteTreeWidget::startDrag(Qt::DropActions supportedActions)
{
    // Unless the last press allowed it, moving the mouse with the button down starts no drag.
    if (m_dragAllowed)
        QTreeWidget::startDrag(supportedActions);
}

void NoteTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags from other widgets or programs are refused at the door.
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void NoteTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // Without a dragOver callback every target is refused.
    if (event->source() == this && dragOver && dragOver(target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void NoteTreeWidget::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The note list moves the line itself; the widget must not move it a second time.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The drop is accepted even on a refused target, so the drag ends quietly; lineDropped is
    // emitted only where dragOver agrees.
    if (event->source() == this && dragOver && dragOver(target))
        emit lineDropped(target);
}

LineHintSource::Hint NoteTreeWidget::lineHintAt(const QPoint& pos) const
{
    QTreeWidgetItem* line = itemAt(pos);
    // No line under the point, or no callback, gives an empty default Hint.
    if (!line || !lineHint)
        return {};
    // -1 stays when lineHint sets no colour, and the hint keeps its default colours; otherwise the
    // text colour is chosen by NoteFileNames::ContrastColor from the balloon colour.
    int color = -1;
    Hint hint;
    hint.text = lineHint(line, &color);
    if (color >= 0) {
        hint.color = BgrColor::toQColor(color);
        hint.textColor = BgrColor::toQColor(NoteFileNames::ContrastColor(color));
    }
    return hint;
}

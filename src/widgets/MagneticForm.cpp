/*
 * Runs mouse moves and resizes of a borderless window from an event filter on the owner and on the
 * children attached to it. A left press on a resize zone or drag surface calls beginDrag, which
 * records the zone, the handle, the press point and the start rectangle and grabs the mouse for
 * that handle. Later moves of the handle go to dragTo, and a left release or a move without the
 * left button goes to endDrag. Button-free moves put a resize cursor on the widget under the
 * pointer, and restoreCursor puts its earlier cursor back. A drag is in progress exactly while
 * m_dragZone is not Client.
 */
#include "widgets/MagneticForm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

TMagneticForm::TMagneticForm(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
{
    Q_ASSERT(owner);
    // When this is set, hitTest turns every Client point into Caption, so a frameless window drags
    // by any point of its surface that is not a resize zone.
    AlwaysMoveable = owner->windowFlags().testFlag(Qt::FramelessWindowHint);
    // setWidth recomputes the ratio with the still-zero height, so the ratio is the owner's width
    // over height (400 by 300 gives 1.333) only after setHeight runs.
    Resize.Ratio.setWidth(owner->width());
    Resize.Ratio.setHeight(owner->height());
    watch(owner);
}

void TMagneticForm::attachChild(QWidget* child)
{
    if (child && child != m_owner && m_owner->isAncestorOf(child))
        watch(child);
}

void TMagneticForm::watch(QWidget* widget)
{
    for (const QPointer<QWidget>& w : std::as_const(m_watched))
        if (w == widget)
            return;
    m_watched.append(widget);
    // Hover moves are needed for the zone cursors and OnMouseMove.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

QPoint TMagneticForm::clientPoint(QPoint ownerPos) const
{
    // Client coordinates start at the contents rectangle: with margins of 5, owner point (5, 5) is
    // client (0, 0), and points in the margins come out negative.
    return ownerPos - m_owner->contentsRect().topLeft();
}

HitZone TMagneticForm::zoneAt(QPoint ownerPos) const
{
    // The contents margins play the part of a frame: they are outside the client area.
    const QRect client = m_owner->contentsRect();
    // Points in the margins start as Border; hitTest may still turn them into a resize zone, since
    // the grab strips reach past the client edge.
    const HitZone base = client.contains(ownerPos) ? HitZone::Client : HitZone::Border;
    return MagneticRules::hitTest(clientPoint(ownerPos), client.size(), Resize, AlwaysMoveable, base);
}

bool TMagneticForm::isTargetAt(QWidget* widget, QPoint ownerPos) const
{
    // Events a child ignored come again to its parent; only the widget really under the pointer counts,
    // and children nobody attached keep their points to themselves.
    QWidget* under = m_owner->childAt(ownerPos);
    return widget == (under ? under : m_owner);
}

void TMagneticForm::startMove(QWidget* handle, QPoint globalPos)
{
    if (isDragging())
        return;
    QPoint pt = clientPoint(m_owner->mapFromGlobal(globalPos));
    if (OnMouseDown)
        OnMouseDown(this, pt);
    // A caption drag starts from the frame geometry, just as a press on a drag surface does.
    beginDrag(handle ? handle : m_owner, HitZone::Caption, globalPos);
}

bool TMagneticForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return handlePress(widget, static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return handleMove(widget, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        // Only the left release on the drag handle ends a drag, and that release is consumed.
        if (isDragging() && widget == m_dragHandle && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            endDrag();
            return true;
        }
        return false;
    case QEvent::Leave:
        // During a drag the resize cursor stays even when the pointer leaves the widget.
        if (!isDragging() && widget == m_cursorWidget)
            restoreCursor();
        return false;
    default:
        return false;
    }
}

bool TMagneticForm::handlePress(QWidget* widget, QMouseEvent* event)
{
    if (isDragging())
        return true;
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint ownerPos = widget->mapTo(m_owner, event->position().toPoint());
    if (!isTargetAt(widget, ownerPos))
        return false;
    const HitZone zone = zoneAt(ownerPos);
    if (zone == HitZone::Client)
        return false;
    if (event->type() == QEvent::MouseButtonDblClick)
        return zone != HitZone::Caption; // a double click on a drag surface still reaches the host
    QPoint pt = clientPoint(ownerPos);
    if (OnMouseDown)
        OnMouseDown(this, pt);
    if (zone == HitZone::Caption || MagneticRules::isResizeZone(zone))
        beginDrag(widget, zone, event->globalPosition().toPoint());
    return true;
}

bool TMagneticForm::handleMove(QWidget* widget, QMouseEvent* event)
{
    if (isDragging()) {
        if (widget != m_dragHandle)
            return false;
        if (!event->buttons().testFlag(Qt::LeftButton)) {
            // The release went elsewhere (a lost grab): the drag is over.
            endDrag();
            return false;
        }
        dragTo(event->globalPosition().toPoint());
        return true;
    }
    if (event->buttons() != Qt::NoButton)
        return false;
    const QPoint ownerPos = widget->mapTo(m_owner, event->position().toPoint());
    if (!isTargetAt(widget, ownerPos))
        return false;
    const HitZone zone = zoneAt(ownerPos);
    showZoneCursor(widget, zone);
    if (zone != HitZone::Client && OnMouseMove) {
        QPoint pt = clientPoint(ownerPos);
        OnMouseMove(this, pt);
    }
    return false;
}

void TMagneticForm::beginDrag(QWidget* handle, HitZone zone, QPoint globalPos)
{
    m_dragZone = zone;
    m_dragHandle = handle;
    m_pressGlobal = globalPos;
    // move() positions the frame and setGeometry() the client area, so each kind of drag starts
    // from the rectangle it later sets.
    m_startGeometry = zone == HitZone::Caption ? m_owner->frameGeometry() : m_owner->geometry();
    m_handleWatchedForDrag = false;
    bool watchedAlready = false;
    for (const QPointer<QWidget>& w : std::as_const(m_watched))
        watchedAlready = watchedAlready || w == handle;
    // A handle outside m_watched, such as a startMove handle nobody attached, gets a filter for
    // this drag only; the flag tells endDrag to remove it again.
    if (!watchedAlready) {
        handle->installEventFilter(this);
        m_handleWatchedForDrag = true;
    }
    // The press that started the drag may have been on another widget, or none at all.
    handle->grabMouse();
}

void TMagneticForm::dragTo(QPoint globalPos)
{
    // The delta counts from the press, and each step starts again from m_startGeometry: a press at
    // (100, 100), the pointer now at (130, 90) and a start frame of (200, 200, 400, 300) give
    // (230, 190, 400, 300).
    const QPoint delta = globalPos - m_pressGlobal;
    if (m_dragZone == HitZone::Caption) {
        QRect rect = m_startGeometry.translated(delta);
        if (OnMoving) {
            OnMoving(this, rect);
        } else {
            const QRect screen = screenGeometry();
            if (screen.isValid())
                rect = MagneticRules::snap(rect, screen, Margin, AlwaysOnScreen);
        }
        if (rect.size() == m_owner->frameGeometry().size())
            m_owner->move(rect.topLeft());
        else
            m_owner->setGeometry(rect);
        return;
    }
    QRect rect =
        MagneticRules::resized(m_startGeometry, m_dragZone, delta, m_owner->minimumSize(), m_owner->maximumSize());
    // The aspect ratio acts on the resize result after it has been clamped to the minimum and
    // maximum sizes.
    rect = MagneticRules::applyAspectRatio(rect, m_dragZone, Resize.Ratio);
    m_owner->setGeometry(rect);
}

void TMagneticForm::endDrag()
{
    // The state is cleared first so that isDragging() is false inside OnDragEnd; a handle
    // destroyed during the drag leaves a null pointer and ends the drag without the callback.
    QWidget* handle = m_dragHandle;
    m_dragZone = HitZone::Client;
    m_dragHandle = nullptr;
    if (!handle)
        return;
    handle->releaseMouse();
    if (m_handleWatchedForDrag)
        handle->removeEventFilter(this);
    m_handleWatchedForDrag = false;
    if (OnDragEnd)
        OnDragEnd(this);
}

void TMagneticForm::showZoneCursor(QWidget* widget, HitZone zone)
{
    if (!MagneticRules::isResizeZone(zone)) {
        restoreCursor();
        return;
    }
    // The widget's own cursor is saved only on entering it, so moving between resize zones of one
    // widget never saves a resize cursor as its own.
    if (m_cursorWidget != widget) {
        restoreCursor();
        m_cursorWidget = widget;
        // WA_SetCursor tells whether the widget had a cursor of its own; restoreCursor then sets
        // that cursor back or unsets it so the widget inherits again.
        m_cursorWidgetHadCursor = widget->testAttribute(Qt::WA_SetCursor);
        m_savedCursor = widget->cursor();
    }
    widget->setCursor(MagneticRules::cursorFor(zone));
}

void TMagneticForm::restoreCursor()
{
    if (!m_cursorWidget)
        return;
    if (m_cursorWidgetHadCursor)
        m_cursorWidget->setCursor(m_savedCursor);
    else
        m_cursorWidget->unsetCursor();
    m_cursorWidget = nullptr;
}

QRect TMagneticForm::screenGeometry() const
{
    // Snapping measures against the primary screen only; other monitors' edges do not attract.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

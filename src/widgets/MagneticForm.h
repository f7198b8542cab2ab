#pragma once

#include "widgets/MagneticRules.h"

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QMouseEvent;
class QWidget;

// Gives a borderless top-level window magnetic edges, resizing from its edges and corners, and dragging
// by its own surface. It attaches from outside as an event filter on the window (and on the child
// widgets it is told belong to the window's surface, such as a title label) and runs moves and resizes
// itself, so that every proposed rectangle goes through the snapping and aspect-ratio rules.
class TMagneticForm final : public QObject {
    Q_OBJECT

public:
    // The owner must be a top-level window; the component is its child and lives as long as it.
    explicit TMagneticForm(QWidget* owner);

    TMargin Margin;
    TResize Resize;
    bool AlwaysOnScreen = false;
    // Set at construction when the owner is frameless: the window drags by any point of its own surface.
    bool AlwaysMoveable = false;

    // When set, called with the proposed rectangle on every move step instead of the snapping; the
    // window goes wherever the handler leaves the rectangle.
    std::function<void(TMagneticForm* sender, QRect& rect)> OnMoving;
    // Left button pressed on the frame, a resize zone or a drag surface, including moves started by
    // startMove(); the point is in the owner's client coordinates.
    std::function<void(TMagneticForm* sender, QPoint& pt)> OnMouseDown;
    // Pointer moved over the frame, a resize zone or a drag surface, in client coordinates.
    std::function<void(TMagneticForm* sender, QPoint& pt)> OnMouseMove;
    // A move or resize by the mouse has ended (the button was released).
    std::function<void(TMagneticForm* sender)> OnDragEnd;

    QWidget* owner() const { return m_owner; }

    // Points of child become points of the window for the resize zones and dragging (labels, panels).
    void attachChild(QWidget* child);

    // Starts dragging the window as if its caption were pressed at globalPos; meant for a title label's
    // mouse press. The handle receives the rest of the drag; nullptr means the window itself.
    void startMove(QWidget* handle, QPoint globalPos);

    bool isDragging() const { return m_dragZone != HitZone::Client; }

    // What a point in the owner's coordinates does when pressed.
    HitZone zoneAt(QPoint ownerPos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);
    QPoint clientPoint(QPoint ownerPos) const;
    bool isTargetAt(QWidget* widget, QPoint ownerPos) const;
    bool handlePress(QWidget* widget, QMouseEvent* event);
    bool handleMove(QWidget* widget, QMouseEvent* event);
    void beginDrag(QWidget* handle, HitZone zone, QPoint globalPos);
    void dragTo(QPoint globalPos);
    void endDrag();
    void showZoneCursor(QWidget* widget, HitZone zone);
    void restoreCursor();
    QRect screenGeometry() const;

    QWidget* m_owner;
    QList<QPointer<QWidget>> m_watched;

    HitZone m_dragZone = HitZone::Client;
    QPointer<QWidget> m_dragHandle;
    bool m_handleWatchedForDrag = false;
    QPoint m_pressGlobal;
    QRect m_startGeometry;

    QPointer<QWidget> m_cursorWidget;
    bool m_cursorWidgetHadCursor = false;
    QCursor m_savedCursor;
};

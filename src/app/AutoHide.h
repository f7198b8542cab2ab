#pragma once

#include "app/AutoHideGeometry.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class QEnterEvent;
class QMouseEvent;
class QTimer;

// The note list's mouse watch: a repeating 750 ms tick while it is enabled. The desktop one is a
// QTimer; tests tick a fake by hand.
class AutoHidePollTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 750;

    using QObject::QObject;
    ~AutoHidePollTimer() override = default;

    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;

signals:
    void timeout();
};

class QtAutoHidePollTimer final : public AutoHidePollTimer {
    Q_OBJECT
public:
    explicit QtAutoHidePollTimer(QObject* parent = nullptr);

    void setEnabled(bool enabled) override;
    bool isEnabled() const override;

private:
    QTimer* m_timer;
};

// What sliding moves: the window's rectangle on the desktop, the screen it docks on, and a way to
// put its left edge somewhere. Tests record the moves of a fake.
class AutoHideWindow {
public:
    virtual ~AutoHideWindow() = default;
    virtual QRect frame() const = 0;
    virtual QRect screen() const = 0;
    virtual void moveLeftEdge(int left) = 0;
    // Slid out: the window leaves the screen and the strip shows in its place, where the mouse
    // can touch it.
    virtual void park(const QRect& strip) = 0;
    // Back: the window shows where it was and the strip goes.
    virtual void unpark() = 0;
    // The strip hidden while the program or the window is put away by other means, and back.
    virtual void setStripShown(bool shown) = 0;
};

// The strip a slid-out note list leaves at the screen edge. A window of its own that no window
// manager handles: window managers keep part of an ordinary window on the screen (openbox a tenth
// of it), so the list itself cannot leave only a pixel or two behind.
class AutoHideStrip final : public QWidget {
    Q_OBJECT
public:
    explicit AutoHideStrip(QWidget* parent = nullptr);

signals:
    // The mouse came onto the strip.
    void touched();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// A real top-level widget as the sliding window. Slid out, it is hidden and its strip shown.
class WidgetAutoHideWindow final : public AutoHideWindow {
public:
    explicit WidgetAutoHideWindow(QWidget* widget);
    ~WidgetAutoHideWindow() override;

    QRect frame() const override;
    QRect screen() const override;
    void moveLeftEdge(int left) override;
    void park(const QRect& strip) override;
    void unpark() override;
    void setStripShown(bool shown) override;

    AutoHideStrip* strip() const { return m_strip; }

private:
    QPointer<QWidget> m_widget;
    QPointer<AutoHideStrip> m_strip;
};

// Slides the note list off its screen edge when the mouse has left it and back when the mouse
// touches the strip left on the screen. Owns the mouse-watch timer; the window's buttons and focus
// follow through the signals.
class AutoHideController final : public QObject {
    Q_OBJECT
public:
    using CursorSource = std::function<QPoint()>;

    // timer and cursor may be null for the desktop's own.
    explicit AutoHideController(AutoHideWindow& window, std::unique_ptr<AutoHidePollTimer> timer = nullptr,
                                CursorSource cursor = nullptr, QObject* parent = nullptr);
    ~AutoHideController() override;

    bool autoHide() const { return m_autoHide; }
    bool anchorLeft() const { return m_anchorLeft; }
    bool slidOut() const { return m_slidOut; }
    bool sliding() const { return m_sliding; }
    bool hideTimerEnabled() const { return m_timer->isEnabled(); }
    AutoHidePollTimer* HideTimer() const { return m_timer.get(); }

    // The dock edge, for the slides to come.
    void setAnchorLeft(bool anchorLeft) { m_anchorLeft = anchorLeft; }
    // At the end of the note list's first showing: the watch runs when auto-hide is on.
    void startAfterFirstShow(bool autoHide);

    void SlideOut();
    void SlideIn();
    void HideTimerTimer();
    // The mouse moved over the window's frame or onto the strip it left on the screen.
    void MagneticForm1MouseMove();

    // Auto-hide on and off.
    void HideNLbutClick();
    void ShowNLbutClick();

    // The user drags the window: it must not slide away meanwhile.
    void moveStarted();
    void moveFinished();

    // The note list (or the whole program) was hidden from the tray menu or the list's own button, or
    // revealed again; nothing slides while it is hidden, and a slid-out list's strip goes with it.
    void setNoteListHidden(bool hidden);
    bool noteListHidden() const { return m_noteListHidden; }

signals:
    // ShowNLbut is visible while auto-hide is on, HideNLbut while it is off.
    void autoHideSwitched(bool on);
    // The window has slid away: the current note, when visible, should take the keyboard.
    void focusCurrentNoteRequested();

private:
    void setHideTimer(bool enabled);
    AutoHideGeometry::Frame frameGeometry(const QRect& screen) const;

    AutoHideWindow& m_window;
    std::unique_ptr<AutoHidePollTimer> m_timer;
    CursorSource m_cursor;
    bool m_autoHide = false;
    bool m_anchorLeft = true;
    bool m_slidOut = false;
    bool m_sliding = false;
    bool m_dragging = false;
    bool m_noteListHidden = false;
    // The screen the window slid off; the window, mostly off it, may count as on a neighbour now.
    QRect m_slideScreen;
};

#pragma once

#include "app/AutoHideGeometry.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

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
};

// A real top-level widget as the sliding window.
class WidgetAutoHideWindow final : public AutoHideWindow {
public:
    explicit WidgetAutoHideWindow(QWidget* widget);

    QRect frame() const override;
    QRect screen() const override;
    void moveLeftEdge(int left) override;

private:
    QPointer<QWidget> m_widget;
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
    // The mouse moved over the window's frame (the strip that stays out belongs to it).
    void MagneticForm1MouseMove();

    // Auto-hide on and off.
    void HideNLbutClick();
    void ShowNLbutClick();

    // The user drags the window: it must not slide away meanwhile.
    void moveStarted();
    void moveFinished();

    // The note list was hidden from the tray menu or its own button, or revealed again; nothing slides
    // while it is hidden.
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

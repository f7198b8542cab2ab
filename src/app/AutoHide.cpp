/*
 * Slides the note list off its screen edge and back. AutoHideController keeps the state flags,
 * takes ticks from a polling timer and the pointer position from a cursor source, gets left-edge
 * positions from AutoHideGeometry and applies them through the AutoHideWindow interface.
 * WidgetAutoHideWindow is that interface over a real widget: parked, it hides the widget and shows
 * an AutoHideStrip at the edge, whose touched signal reports the pointer. Apart from the
 * constructor, the controller turns the timer on and off only through setHideTimer, which keeps it
 * off while the list is hidden or dragged.
 */
#include "app/AutoHide.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
const char* const kShowWithoutActivating = "_q_showWithoutActivating";
} // namespace

QtAutoHidePollTimer::QtAutoHidePollTimer(QObject* parent)
    : AutoHidePollTimer(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("HideTimer"));
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &AutoHidePollTimer::timeout);
}

void QtAutoHidePollTimer::setEnabled(bool enabled)
{
    // QTimer::start on a running timer restarts it, so without this check repeated enables would
    // keep pushing the next tick back.
    if (enabled == m_timer->isActive())
        return;
    if (enabled)
        m_timer->start();
    else
        m_timer->stop();
}

bool QtAutoHidePollTimer::isEnabled() const
{
    return m_timer->isActive();
}

AutoHideStrip::AutoHideStrip(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                          Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("AutoHideStrip"));
    setWindowTitle(QStringLiteral("Plim Notes edge"));
    // Shown without activation and refusing focus, the strip never takes the keyboard from a note.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse tracking makes moves arrive with no button held, so mouseMoveEvent fires on a plain
    // hover.
    setMouseTracking(true);
    setAutoFillBackground(true);
    // It stands for the list's outer edge.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

void AutoHideStrip::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit touched();
}

void AutoHideStrip::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    emit touched();
}

WidgetAutoHideWindow::WidgetAutoHideWindow(QWidget* widget)
    : m_widget(widget)
    , m_strip(new AutoHideStrip(widget))
{}

WidgetAutoHideWindow::~WidgetAutoHideWindow()
{
    // When the widget has already deleted the strip as its child, the QPointer reads null and this
    // delete does nothing.
    delete m_strip;
}

QRect WidgetAutoHideWindow::frame() const
{
    return m_widget ? m_widget->frameGeometry() : QRect();
}

QRect WidgetAutoHideWindow::screen() const
{
    const QScreen* screen = m_widget ? m_widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void WidgetAutoHideWindow::moveLeftEdge(int left)
{
    if (m_widget)
        m_widget->move(left, m_widget->y());
}

void WidgetAutoHideWindow::park(const QRect& strip)
{
    // The strip first, so that the pointer never finds the edge empty.
    if (m_strip) {
        m_strip->setGeometry(strip);
        m_strip->show();
        m_strip->raise();
    }
    if (m_widget)
        m_widget->hide();
}

void WidgetAutoHideWindow::unpark()
{
    if (m_widget) {
        // Coming back under the pointer must not take the keyboard from the note being typed in. Once
        // the native window exists, Qt reads this from the window's property, not the widget's attribute.
        QWindow* window = m_widget->windowHandle();
        // The old value is kept to be put back after showing; an invalid QVariant, when none was
        // set, removes the property again.
        const QVariant quiet = window ? window->property(kShowWithoutActivating) : QVariant();
        if (window)
            window->setProperty(kShowWithoutActivating, true);
        m_widget->show();
        if (window)
            window->setProperty(kShowWithoutActivating, quiet);
    }
    if (m_strip)
        m_strip->hide();
}

void WidgetAutoHideWindow::setStripShown(bool shown)
{
    if (!m_strip)
        return;
    m_strip->setVisible(shown);
    if (shown)
        m_strip->raise();
}

AutoHideController::AutoHideController(AutoHideWindow& window, std::unique_ptr<AutoHidePollTimer> timer,
                                       CursorSource cursor, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_timer(timer ? std::move(timer) : std::make_unique<QtAutoHidePollTimer>())
    , m_cursor(cursor ? std::move(cursor) : CursorSource([] { return QCursor::pos(); }))
{
    m_timer->setEnabled(false);
    connect(m_timer.get(), &AutoHidePollTimer::timeout, this, &AutoHideController::HideTimerTimer);
}

AutoHideController::~AutoHideController() = default;

AutoHideGeometry::Frame AutoHideController::frameGeometry(const QRect& screen) const
{
    return {m_anchorLeft, m_window.frame().width(), screen.left(), screen.width()};
}

void AutoHideController::setHideTimer(bool enabled)
{
    // Hidden or dragged, the window must stay where it is.
    m_timer->setEnabled(enabled && !m_noteListHidden && !m_dragging);
}

void AutoHideController::startAfterFirstShow(bool autoHide)
{
    m_autoHide = autoHide;
    m_slidOut = false;
    setHideTimer(autoHide);
    emit autoHideSwitched(autoHide);
}

void AutoHideController::SlideOut()
{
    // The timer goes off even when the slide is refused below, so a refused slide leaves no tick
    // running.
    setHideTimer(false);
    if (m_sliding || !m_autoHide || m_slidOut)
        return;
    m_sliding = true;
    m_slideScreen = m_window.screen();
    const AutoHideGeometry::Frame frame = frameGeometry(m_slideScreen);
    // Each step moves the window at once, with no pause between them; the last step is
    // slidOutLeft.
    for (int left : AutoHideGeometry::slideOutSteps(frame, m_window.frame().left()))
        m_window.moveLeftEdge(left);
    const QRect place = m_window.frame();
    m_window.park(AutoHideGeometry::stripRect(frame, place.top(), place.height()));
    m_slidOut = true;
    m_sliding = false;
    emit focusCurrentNoteRequested();
}

void AutoHideController::SlideIn()
{
    if (m_sliding || !m_slidOut)
        return;
    setHideTimer(false);
    m_sliding = true;
    // A remembered screen that is invalid, such as an empty one, gives way to the screen the
    // window reports now.
    const QRect screen = m_slideScreen.isValid() ? m_slideScreen : m_window.screen();
    // Unparked first, the widget shows at its slid-out position and then steps back in, and the
    // strip is gone before the slide.
    m_window.unpark();
    for (int left : AutoHideGeometry::slideInSteps(frameGeometry(screen)))
        m_window.moveLeftEdge(left);
    m_slidOut = false;
    m_sliding = false;
    // setHideTimer still keeps the timer off while the list is hidden or dragged.
    setHideTimer(true);
}

void AutoHideController::HideTimerTimer()
{
    if (m_dragging || m_sliding || m_noteListHidden)
        return;
    // Both the frame and QCursor::pos are in desktop coordinates, so a pointer over the list keeps
    // it in place.
    if (m_window.frame().contains(m_cursor()))
        return;
    setHideTimer(false);
    SlideOut();
}

void AutoHideController::MagneticForm1MouseMove()
{
    if (!m_slidOut)
        return;
    SlideIn();
    setHideTimer(true);
}

void AutoHideController::HideNLbutClick()
{
    if (m_slidOut)
        SlideIn();
    m_autoHide = true;
    m_slidOut = false;
    setHideTimer(true);
    emit autoHideSwitched(true);
}

void AutoHideController::ShowNLbutClick()
{
    // Switched while away, the window would be left off the screen with its state saying otherwise.
    if (m_slidOut)
        SlideIn();
    m_autoHide = false;
    m_slidOut = false;
    setHideTimer(false);
    emit autoHideSwitched(false);
}

void AutoHideController::moveStarted()
{
    m_dragging = true;
    setHideTimer(false);
}

void AutoHideController::moveFinished()
{
    m_dragging = false;
    setHideTimer(m_autoHide);
}

void AutoHideController::setNoteListHidden(bool hidden)
{
    m_noteListHidden = hidden;
    if (m_slidOut)
        m_window.setStripShown(!hidden);
    // The watch runs only for a visible list with auto-hide on that is still docked; a slid-out
    // one waits for the strip instead.
    setHideTimer(!hidden && m_autoHide && !m_slidOut);
}

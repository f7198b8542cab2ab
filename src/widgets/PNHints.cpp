/*
 * Shows the program's balloon hints. TPNHints is the hint window: ActivateHint takes plain text,
 * lays it out with HintGeometry, places the window by the pointer, renders a blurred shadow and
 * sets a mask. Its paintEvent draws either a plain raised box or an antialiased balloon with its
 * tail. BalloonHints is one application-wide event filter that turns ToolTip events into a pending
 * hint and shows it, at once or after the pause, in one shared TPNHints window. It hides the hint
 * on leaving or hiding its widget, on a press, key, wheel or deactivation; after the hide pause it
 * keeps that widget quiet until the pointer leaves it, and a style change destroys the window so
 * the next hint builds one in the new style.
 */
#include "widgets/PNHints.h"

#include "platform/SoundPlayer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace {

// Where a plain hint goes below the pointer, clear of the cursor's arrow.
constexpr int CursorHeight = 20;

// Only a hint that says it is HTML is read as HTML; a note's first line may well start with "<b>".
QString plainHintText(QString text)
{
    // Only the first six characters count, lowercased, so "<HTML>" and "<qt>" qualify, and markup
    // further in stays as text.
    const QString start = text.left(6).toLower();
    if (start.startsWith(QLatin1String("<html")) || start.startsWith(QLatin1String("<qt")))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    // CRLF is replaced first so that it becomes one line break and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QColor mix(const QColor& a, const QColor& b, double amountOfA)
{
    // At 0.55, channels 200 and 100 give 155; the result is opaque.
    const auto blend = [amountOfA](int x, int y) { return static_cast<int>(x * amountOfA + y * (1.0 - amountOfA)); };
    return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()));
}

// One horizontal and one vertical box-blur pass over a premultiplied image.
void boxBlur(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    const int span = 2 * radius + 1;
    // The line holds a copy of the row or column, so the running sums read the original pixels
    // while at() overwrites them in place.
    std::vector<QRgb> line(static_cast<size_t>(std::max(w, h)));
    const auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            const auto at = [&](int i) -> QRgb& {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
            };
            for (int i = 0; i < inner; ++i)
                line[static_cast<size_t>(i)] = at(i);
            // The sums cover the window from i-radius to i+radius; pixels outside the image count
            // as zero but the divisor stays span, so the shadow fades at the image edges.
            int sum[4] = {0, 0, 0, 0};
            const auto add = [&](int i, int sign) {
                if (i < 0 || i >= inner)
                    return;
                const QRgb p = line[static_cast<size_t>(i)];
                sum[0] += sign * qAlpha(p);
                sum[1] += sign * qRed(p);
                sum[2] += sign * qGreen(p);
                sum[3] += sign * qBlue(p);
            };
            for (int i = -radius; i <= radius; ++i)
                add(i, 1);
            for (int i = 0; i < inner; ++i) {
                // sum[0] is alpha, and averaging the premultiplied colour channels the same way as
                // alpha keeps each of them no greater than alpha.
                at(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
                // Slides the window one step: the pixel falling out behind is dropped and the one
                // coming in ahead is added.
                add(i - radius, -1);
                add(i + radius + 1, 1);
            }
        }
    };
    // A horizontal pass followed by a vertical one gives a two-dimensional box blur of the same
    // radius.
    pass(true);
    pass(false);
}

} // namespace

TPNHints::TPNHints(const THintStyle& style, SoundPlayer* player, QWidget* parent)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    , m_style(style)
    , m_player(player)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A plain box fills its whole rectangle, so it needs no translucency.
    if (!m_style.isPlain()) {
        // Everything around the balloon shows what lies under the window.
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QFont hintFont = QToolTip::font();
    hintFont.setPointSize(9);
    setFont(hintFont);
    setPalette(QToolTip::palette());
}

TPNHints::~TPNHints()
{
    if (!m_style.sound.isEmpty() && m_player)
        m_player->stop();
}

int TPNHints::textFlags() const
{
    int flags = Qt::TextWordWrap | Qt::AlignTop;
    switch (m_style.alignment) {
    case THintAlignment::Left:
        return flags | Qt::AlignLeft;
    case THintAlignment::Right:
        return flags | Qt::AlignRight;
    case THintAlignment::Center:
        return flags | Qt::AlignHCenter;
    }
    return flags;
}

HintLayout TPNHints::layoutFor(int maxWidth, const QString& hint) const
{
    const QFontMetrics metrics(font());
    // A zero-height rectangle of maxWidth wraps the text at that width, and the returned rectangle
    // grows in height to fit it.
    const QRect measured = metrics.boundingRect(QRect(0, 0, maxWidth, 0), textFlags(), hint);
    return HintGeometry::calcHintRect(measured.size(), m_style);
}

QRect TPNHints::CalcHintRect(int maxWidth, const QString& hint) const
{
    // Measures the same plain text that ActivateHint would show, and returns only the window size,
    // placed at the origin.
    return QRect(QPoint(0, 0), layoutFor(maxWidth, plainHintText(hint)).size);
}

void TPNHints::ActivateHint(const QString& hint, QPoint cursor, const QColor& color, const QColor& textColor)
{
    if (!m_style.sound.isEmpty() && m_player)
        m_player->play(m_style.sound);

    m_hint = plainHintText(hint);
    // Each hint brings its own colours or takes the normal ones: one line's colour never stays for the next hint.
    m_color = color.isValid() ? color : palette().color(QPalette::Inactive, QPalette::ToolTipBase);
    m_textColor = textColor.isValid() ? textColor : palette().color(QPalette::Inactive, QPalette::ToolTipText);

    // The screen the pointer is on, so that a hint on a second monitor is not thrown onto the first.
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);

    const HintLayout layout = layoutFor(screenRect.width(), m_hint);
    const HintPlacement placement =
        HintGeometry::place(layout.size, cursor + QPoint(0, CursorHeight), cursor, screenRect, m_style);
    m_quadrant = placement.quadrant;
    m_radius = layout.radius;
    // Body and text move by the tail offset of the chosen quadrant; balloonPath and paintEvent
    // work with these moved rectangles.
    const QPoint offset = HintGeometry::tailOffset(m_quadrant, m_style);
    m_body = layout.body.translated(offset);
    m_textRect = layout.text.translated(offset);

    // The geometry must be set first: renderShadow sizes its image by size(), and the tail
    // triangle is built from size() too.
    setGeometry(QRect(placement.topLeft, layout.size));
    renderShadow();
    if (!m_style.isPlain())
        setMask(outlineMask());
    if (!isVisible())
        show();
    raise();
    update();
}

QPainterPath TPNHints::balloonPath(int shift) const
{
    // The half-pixel inset puts the 1-pixel outline drawn in paintEvent on pixel centres inside
    // the body.
    const QRectF body = QRectF(m_body.translated(shift, shift)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    switch (m_style.shape) {
    case THintShape::Rectangle:
        path.addRect(body);
        break;
    case THintShape::RoundRect:
        // The radius is the size of the corner ellipse, so the corner's own radius is half of it.
        path.addRoundedRect(body, m_radius / 2.0, m_radius / 2.0);
        break;
    case THintShape::Ellipse:
        path.addEllipse(body);
        break;
    }
    if (m_style.tail) {
        QPainterPath tail;
        tail.addPolygon(
            QPolygonF(HintGeometry::tailTriangle(m_quadrant, m_textRect, size(), m_style.shadowSize, shift)));
        tail.closeSubpath();
        // Uniting and simplifying makes one outline, with no seam where the tail meets the body.
        path = path.united(tail).simplified();
    }
    return path;
}

QRegion TPNHints::outlineMask() const
{
    // Without a compositing manager the see-through parts of the window would show black; the mask keeps
    // them out. It is a little wider than the balloon and its shadow so that their soft edges survive.
    QPainterPath shape = balloonPath(0);
    if (m_style.shadowSize > 0)
        shape = shape.united(balloonPath(m_style.shadowSize));
    QPainterPathStroker stroker;
    stroker.setWidth(4);
    shape = shape.united(stroker.createStroke(shape));
    return QRegion(shape.toFillPolygon().toPolygon(), Qt::WindingFill);
}

void TPNHints::renderShadow()
{
    m_shadow = QImage();
    if (m_style.shadowSize == 0)
        return;
    // A soft shadow fits in the room the window keeps for its shadow: part offset, part blur.
    const int blur = std::max(1, m_style.shadowSize / 2);
    const int offset = std::max(1, m_style.shadowSize - blur);
    const qreal ratio = devicePixelRatioF();
    // The image is in device pixels and the blur radius is scaled the same way, so at ratio 2 a
    // blur of 2 covers 4 device pixels.
    m_shadow = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_shadow.setDevicePixelRatio(ratio);
    m_shadow.fill(Qt::transparent);
    {
        QPainter painter(&m_shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(balloonPath(offset), QColor(0, 0, 0, 90));
    }
    boxBlur(m_shadow, static_cast<int>(blur * ratio));
}

void TPNHints::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor textColor = m_textColor;
    QRectF textArea(m_textRect);
    if (m_style.alignment == THintAlignment::Left)
        textArea.adjust(2, 0, 2, 0);

    if (m_style.isPlain()) {
        painter.fillRect(rect(), m_color);
        // A raised edge, light above and left, dark below and right.
        painter.setPen(m_color.lighter(150));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(m_color.darker(160));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    } else {
        // Source mode writes transparency instead of blending over what the window held, so each
        // paint starts from a clear window.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_shadow.isNull())
            painter.drawImage(0, 0, m_shadow);

        const QPainterPath body = balloonPath(0);
        const QRectF bounds = body.boundingRect();
        // The gradient runs top to bottom over the balloon's bounds, tail included: slightly
        // lighter above, slightly darker below.
        QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
        fill.setColorAt(0.0, m_color.lighter(106));
        fill.setColorAt(1.0, m_color.darker(104));
        painter.fillPath(body, fill);
        painter.setPen(QPen(mix(textColor, m_color, 0.55), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(body);
    }

    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(textArea, textFlags(), m_hint);
}

BalloonHints* BalloonHints::instance()
{
    // A deleted instance leaves the pointer null, and the next call makes a new one parented to
    // the application.
    static QPointer<BalloonHints> hints;
    if (!hints)
        hints = new BalloonHints(qApp);
    return hints;
}

BalloonHints::BalloonHints(QObject* parent)
    : QObject(parent)
{
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &BalloonHints::showPending);
    connect(&m_hideTimer, &QTimer::timeout, this, &BalloonHints::expire);
    // The filter on the application object sees the events of every object; without a QApplication
    // it is not installed and no tooltip turns into a hint.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        // The sound player usually dies with the main window, before the application object.
        connect(app, &QCoreApplication::aboutToQuit, this, &BalloonHints::destroyWindow);
    }
}

BalloonHints::~BalloonHints()
{
    // The sound player may be gone by now; the window must not stop it.
    if (m_window) {
        m_window->setSoundPlayer(nullptr);
        delete m_window;
    }
}

void BalloonHints::setStyle(const THintStyle& style)
{
    // TPNHints copies the style when it is built, so the window is destroyed here and the next
    // showHint creates one with the new style.
    hideHint();
    destroyWindow();
    m_style = style;
}

void BalloonHints::setSoundPlayer(SoundPlayer* player)
{
    m_player = player;
    if (m_window)
        m_window->setSoundPlayer(player);
}

void BalloonHints::destroyWindow()
{
    m_shownWidget = nullptr;
    delete m_window;
}

bool BalloonHints::eventFilter(QObject* watched, QEvent* event)
{
    // Every event of the application passes here; only a handled ToolTip is ever consumed.
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        return handleToolTip(widget, help->pos(), help->globalPos());
    }
    case QEvent::Leave:
        if (watched == m_expiredWidget)
            m_expiredWidget = nullptr;
        if (watched == m_shownWidget || watched == m_pendingWidget)
            hideHint();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
        // A press, key, wheel or deactivation anywhere hides a pending or visible hint, and the
        // event still reaches its target.
        if (m_showTimer.isActive() || (m_window && m_window->isVisible()))
            hideHint();
        return false;
    case QEvent::Hide:
        if (watched == m_shownWidget || watched == m_pendingWidget)
            hideHint();
        return false;
    default:
        return false;
    }
}

bool BalloonHints::handleToolTip(QWidget* widget, const QPoint& pos, const QPoint& globalPos)
{
    QString text;
    QColor color;
    QColor textColor;
    // Item views receive tooltips on their viewport, so the view is found as the viewport's
    // parent.
    auto* view = widget->parentWidget() ? qobject_cast<QAbstractItemView*>(widget->parentWidget()) : nullptr;
    if (view && view->viewport() == widget) {
        // A view that is a LineHintSource gives the text and both colours for the position, and it
        // is checked ahead of headers and plain models.
        if (const auto* source = dynamic_cast<const LineHintSource*>(view)) {
            const LineHintSource::Hint hint = source->lineHintAt(pos);
            text = hint.text;
            color = hint.color;
            textColor = hint.textColor;
        } else if (auto* header = qobject_cast<QHeaderView*>(view)) {
            // Header sections take their text from the model's header data in ToolTipRole.
            const int section = header->logicalIndexAt(pos);
            if (section >= 0 && header->model())
                text = header->model()->headerData(section, header->orientation(), Qt::ToolTipRole).toString();
        } else {
            const QModelIndex index = view->indexAt(pos);
            text = index.data(Qt::ToolTipRole).toString();
            // Plain views take the cell's tooltip text and a colour from HintColorRole; the text
            // colour stays invalid, so ActivateHint uses the palette's.
            color = index.data(HintColorRole).value<QColor>();
        }
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        const int tab = tabs->tabAt(pos);
        text = tab >= 0 ? tabs->tabToolTip(tab) : QString();
    }
    if (text.isEmpty())
        text = widget->toolTip();
    if (text.isEmpty()) {
        // Moved off the line whose hint shows, onto a part without one.
        if (widget == m_shownWidget)
            hideHint();
        return false; // the parent may have a hint
    }

    // Returning true consumes the event, so Qt shows no tooltip of its own either: with a pause of
    // -1, or on an expired widget, no hint shows at all.
    if (m_hintPause < 0 || widget == m_expiredWidget)
        return true;
    const bool showing = m_window && m_window->isVisible();
    // Repeated ToolTip events for the text already showing leave the window where it is.
    if (showing && widget == m_shownWidget && text == m_shownText)
        return true;

    m_pendingWidget = widget;
    m_pendingText = text;
    m_pendingPos = globalPos;
    m_pendingColor = color;
    m_pendingTextColor = textColor;
    // Qt has already waited its own wake-up delay; a hint following another one shows at once.
    const int wakeUp = widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, widget);
    // A pause of 750 with a wake-up delay of 700 waits 50 more; while a hint shows, the next one
    // replaces it at once.
    const int delay = showing ? 0 : std::max(0, m_hintPause - wakeUp);
    if (delay == 0)
        showPending();
    else
        m_showTimer.start(delay);
    return true;
}

void BalloonHints::showPending()
{
    m_showTimer.stop();
    QWidget* widget = m_pendingWidget;
    m_pendingWidget = nullptr;
    // Nothing shows if no widget is pending, or if it was hidden while waiting.
    if (!widget || !widget->isVisible())
        return;
    showHint(widget, m_pendingText, m_pendingPos, m_pendingColor, m_pendingTextColor);
}

void BalloonHints::showHint(QWidget* widget, const QString& text, QPoint globalPos, const QColor& color,
                            const QColor& textColor)
{
    if (text.isEmpty())
        return;
    if (!m_window)
        m_window = new TPNHints(m_style, m_player);
    m_shownWidget = widget;
    m_shownText = text;
    m_window->ActivateHint(text, globalPos, color, textColor);
    // A hide pause of 0 or less keeps the hint up until an event hides it.
    if (m_hidePause > 0)
        m_hideTimer.start(m_hidePause);
}

void BalloonHints::hideHint()
{
    m_showTimer.stop();
    m_hideTimer.stop();
    m_pendingWidget = nullptr;
    m_shownWidget = nullptr;
    if (m_window)
        m_window->hide();
}

void BalloonHints::expire()
{
    // Remembering the widget makes handleToolTip swallow its hints until the Leave case clears it,
    // so an expired hint does not come straight back.
    m_expiredWidget = m_shownWidget;
    hideHint();
}

void SetHintStyle(THintShape shape, quint8 shadowSize, bool tail, THintAlignment alignment, const QString& sound)
{
    THintStyle style;
    style.shape = shape;
    style.shadowSize = shadowSize;
    style.tail = tail;
    style.alignment = alignment;
    style.sound = sound;
    BalloonHints::instance()->setStyle(style);
}

void installProgramHints(const QString& hintSound, bool soundEffects, bool bigHints, SoundPlayer* player)
{
    // The program's look: a rounded box, shadow 5, a tail and left-aligned text; the sound plays
    // only with sound effects on.
    SetHintStyle(THintShape::RoundRect, 5, true, THintAlignment::Left, soundEffects ? hintSound : QString());
    BalloonHints* hints = BalloonHints::instance();
    hints->setSoundPlayer(player);
    // With big hints off the pause is -1, and handleToolTip then consumes every tooltip that has
    // text without showing it.
    hints->setHintPause(HintGeometry::hintPause(bigHints));
    hints->setHidePause(HintGeometry::HidePause);
}

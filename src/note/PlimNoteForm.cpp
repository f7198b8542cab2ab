/*
 * Builds and runs one note window: a black frame, a coloured title bar, a hide button, an alarm
 * panel and a rich-text editor, all placed by hand on every resize. The window holds the note's
 * record as the state it saves, and every change worth saving goes through markDirty, which emits
 * changed with the note's slot. Plimming collapses the window to a height shared by all notes, and
 * the resize rule keeps PlimOn in step with whatever height the window ends up with. keepOnScreen
 * moves the window onto the current screens without making it dirty, and remembers where it put
 * it, so captureWindowState can keep the place the record asked for. With transparency and a
 * picture, the children stop filling their backgrounds, the window paints the picture inside the
 * frame, and the title colours are chosen from what shows behind the title bar.
 */
#include "note/PlimNoteForm.h"

#include "alarm/NoteAlarm.h"
#include "note/NotePicture.h"
#include "note/PnRichEdit.h"
#include "note/TitleContrast.h"
#include "store/NotebookStore.h"
#include "widgets/MagneticForm.h"
#include "widgets/OnScreenPlacement.h"
#include "widgets/ScreenChangeWatcher.h"

#include "store/BgrColor.h"
#include "store/NoteFileNames.h"

#include <QFileInfo>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace {
// Starts as 2 * 2 + 18 = 22, frame plus title bar; setPlimmedHeight changes it for every note at
// once.
int g_plimmedHeight = 2 * TPlimNoteForm::kFrameWidth + TPlimNoteForm::kTitleBarHeight;

// Drawn in the title's colour, so that it shows on any note colour; over a picture with the title's soft edge.
QIcon hideGlyph(const QColor& color, const QColor& edge)
{
    // 16 by 16 to match the hide button's size in layoutChildren.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A baseline with an upward point over it, drawn with the given pen so the outline and the
    // stroke share one path.
    const auto draw = [&painter](const QColor& penColor, qreal width) {
        painter.setPen(QPen(penColor, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 11), QPointF(12, 11));
        painter.drawLine(QPointF(4, 11.5), QPointF(8, 6));
        painter.drawLine(QPointF(8, 6), QPointF(12, 11.5));
    };
    // The edge goes first with the wider pen, so the 1.6 stroke on top leaves (3.6 - 1.6) / 2 = 1
    // pixel of edge on each side.
    if (edge.isValid())
        draw(edge, 3.6);
    draw(color, 1.6);
    return QIcon(pixmap);
}
} // namespace

TPlimNoteForm::TPlimNoteForm(int slot, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_slot(slot)
{
    setObjectName(QStringLiteral("Anote"));
    // Closing the window does not delete it; the window object and its record outlive a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildLayout();
    // 165 + 4 = 169 wide, the design width layoutChildren measures the alarm panel from; PrevH
    // then gives a first unplim a height to return to.
    resize(165 + 2 * kFrameWidth, 183 + 2 * kFrameWidth);
    m_record.PrevH = height();
    // Both calls need the title bar, so they come after buildLayout.
    setNoteColor(m_record.color);
    setMyTitle(QString());
    // A screen that goes away, or a new scale, can leave the note where it cannot be reached.
    connect(new ScreenChangeWatcher(this), &ScreenChangeWatcher::screensChanged, this, [this] {
        // A hidden note is brought on screen by showNote when it shows, so only visible ones are
        // moved here.
        if (isVisible())
            keepOnScreen();
    });
}

TPlimNoteForm::~TPlimNoteForm() = default;

void TPlimNoteForm::buildLayout()
{
    // The form's own black background is what shows as the 2-pixel frame around the children.
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, Qt::black);
    setPalette(framePalette);
    setAutoFillBackground(true);

    m_titleBar = new QLabel(this);
    m_titleBar->setObjectName(QStringLiteral("TitleBar"));
    m_titleBar->setAutoFillBackground(true);
    m_titleBar->setCursor(Qt::SizeAllCursor);
    // The title is shown as typed, never read as rich text.
    m_titleBar->setTextFormat(Qt::PlainText);
    // Sends the title bar's presses and double clicks to handleTitleBarMouse.
    m_titleBar->installEventFilter(this);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(12);
    titleFont.setBold(true);
    m_titleBar->setFont(titleFont);

    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("Shape1"));
    m_separator->setAutoFillBackground(true);
    m_separator->setPalette(framePalette);

    m_alarmPanel = new QWidget(this);
    m_alarmPanel->setObjectName(QStringLiteral("AlmOnPanel"));
    // The panel's colour is the alarm's state (set, ringing, past due); the flat button shows it through.
    m_alarmPanel->setAutoFillBackground(true);
    // Stays hidden until the alarm's display asks for it in showAlarmDisplay.
    m_alarmPanel->hide();
    m_alarmButton = new QPushButton(m_alarmPanel);
    m_alarmButton->setObjectName(QStringLiteral("AlmOnBut"));
    m_alarmButton->setFlat(true);
    QFont alarmFont(QStringLiteral("Arial"));
    alarmFont.setBold(true);
    m_alarmButton->setFont(alarmFont);

    m_hideButton = new QToolButton(this);
    m_hideButton->setObjectName(QStringLiteral("HideBut"));
    m_hideButton->setAutoRaise(true);
    // Clicking hide leaves keyboard focus where it was.
    m_hideButton->setFocusPolicy(Qt::NoFocus);
    m_hideButton->setToolTip(QStringLiteral("Hide this note\nAlso, try Double-clicking it's title in NoteBooks"));
    // The note is marked dirty and made current before it hides, since visibility is part of what
    // gets saved.
    connect(m_hideButton, &QToolButton::clicked, this, [this] {
        markDirty();
        emit activated(m_slot);
        hideNote();
    });

    m_editor = new TPnRichEdit(this);
    m_editor->setFrameShape(QFrame::NoFrame);
    connect(m_editor, &QTextEdit::textChanged, this, &TPlimNoteForm::markDirty);
    connect(m_editor, &TPnRichEdit::mouseDown, this, [this] { emit activated(m_slot); });
    connect(m_editor, &TPnRichEdit::popupRequested, this,
            [this](const QPoint& at) { emit contextMenuRequested(m_slot, at); });
    // key is passed by reference so a receiver can set it to 0 before the editor sees it.
    connect(m_editor, &TPnRichEdit::keyDown, this,
            [this](int& key, Qt::KeyboardModifiers modifiers) { emit editorKeyDown(m_slot, key, modifiers); });
    connect(m_editor, &TPnRichEdit::keyPress, this, [this] { emit editorKeyPress(m_slot); });
    connect(m_alarmButton, &QPushButton::clicked, this, [this] { emit alarmButtonClicked(m_slot); });

    m_magnetic = new TMagneticForm(this);
    m_magnetic->setObjectName(QStringLiteral("MagneticForm1"));
    m_magnetic->AlwaysMoveable = false;
    m_magnetic->AlwaysOnScreen = false;
    m_magnetic->Margin.setAll(-2, 3);
    m_magnetic->Resize.Enabled = true;
    m_magnetic->Resize.BorderWidth = 4;
    m_magnetic->OnMouseDown = [this](TMagneticForm*, QPoint&) { magneticMouseDown(); };
    // A drag that ends away from the stacking place takes the note out of its stack.
    m_magnetic->OnDragEnd = [this](TMagneticForm*) {
        if (m_record.Stacked)
            leaveStackIfMoved();
    };
}

void TPlimNoteForm::layoutChildren()
{
    // With the window at 169 wide, inner is 165.
    const int inner = width() - 2 * kFrameWidth;
    m_titleBar->setGeometry(kFrameWidth, kFrameWidth, inner, kTitleBarHeight);
    m_separator->setGeometry(kFrameWidth, kFrameWidth + kTitleBarHeight, inner, 2);
    // 18 pixels in from the inner right edge and 1 below the frame, so the 16-pixel button sits
    // inside the 18-pixel title bar.
    m_hideButton->setGeometry(kFrameWidth + inner - 18, kFrameWidth + 1, 16, 16);
    // 43 from the left at the window's design width of 169, and kept that far from the right edge.
    const int designInner = 169 - 2 * kFrameWidth;
    // designInner is 165, so the left is 2 + inner - 122: at width 169 that is 45, 43 inside the
    // frame; at width 269 it is 145, keeping the panel's distance from the right edge.
    m_alarmPanel->setGeometry(kFrameWidth + inner - (designInner - 43), kFrameWidth + 1, 94, 17);
    m_alarmButton->setGeometry(0, 0, 94, 17);
    // Frame 2, title bar 18 and separator 2 put the editor at y = 22.
    const int editorTop = kFrameWidth + kTitleBarHeight + 2;
    // A plimmed window of height 22 would give 22 - 2 - 22 = -2; the editor gets 0 instead.
    m_editor->setGeometry(kFrameWidth, editorTop, inner, std::max(0, height() - kFrameWidth - editorTop));
}

QString TPlimNoteForm::titleBarHintSuffix()
{
    // Lines are split by \r\n; refreshTitleBarHint turns them into \n before they become a
    // tooltip.
    return QStringLiteral(
        "\r\n\r\nDrag to Move\r\nDouble-Click to toggle Plim / UnPlim\r\nRight-Click anywhere for Menu");
}

void TPlimNoteForm::setMyTitle(const QString& title)
{
    m_record.MyTitle = title;
    // The leading space keeps the title off the bar's left edge.
    m_titleBar->setText(QLatin1Char(' ') + title);
    // Task switchers and accessibility tools name the window by its title.
    setWindowTitle(NoteFileNames::lineTextForTitle(title));
    // Virtual: the base does nothing and Anote updates its tree line; when the constructor calls
    // this, the base's empty version runs, since the Anote part is not yet built.
    updateTreeLine();
    emit titleChanged(m_slot);
}

void TPlimNoteForm::setNoteColor(int color)
{
    m_record.color = color;
    QPalette titlePalette = m_titleBar->palette();
    titlePalette.setColor(QPalette::Window, BgrColor::toQColor(color));
    m_titleBar->setPalette(titlePalette);
    // The note colour also sets the editor's base colour and, through updateTitleColors, the title
    // text colour.
    applyTransparency();
}

QColor TPlimNoteForm::titleTextColor() const
{
    return m_titleBar->palette().color(QPalette::WindowText);
}

// The title's letters and the hide glyph take the colour that stands out from what lies behind the title bar: the
// note colour, or the picture as it shows through there. Over a picture a soft edge of the opposite colour keeps
// the letters readable where the picture goes against the rest.
void TPlimNoteForm::updateTitleColors()
{
    // Only a picture that shows through changes what lies behind the title; otherwise the note
    // colour decides.
    const bool seeThrough = m_record.Transp && !m_picture.isNull();
    QColor text;
    if (seeThrough) {
        // Paints the picture into an image the size of the title bar, shifted by its position, so
        // the image holds exactly what shows behind it.
        QImage behind(m_titleBar->size(), QImage::Format_ARGB32_Premultiplied);
        behind.fill(Qt::transparent);
        QPainter painter(&behind);
        painter.translate(-m_titleBar->pos());
        paintPicture(painter);
        painter.end();
        // The form's window colour, the black set in buildLayout, goes along with the image.
        text = TitleContrast::textOver(behind, palette().color(QPalette::Window));
    } else {
        text = BgrColor::toQColor(NoteFileNames::ContrastColor(m_record.color));
    }
    QPalette titlePalette = m_titleBar->palette();
    // An unchanged colour leaves the palette untouched.
    if (titlePalette.color(QPalette::WindowText) != text) {
        titlePalette.setColor(QPalette::WindowText, text);
        m_titleBar->setPalette(titlePalette);
    }
    if (!seeThrough) {
        // Setting no effect removes the halo a see-through title had before.
        m_titleBar->setGraphicsEffect(nullptr);
        m_hideButton->setIcon(hideGlyph(text, QColor()));
        return;
    }
    const QColor edge = TitleContrast::haloFor(text);
    m_hideButton->setIcon(hideGlyph(text, edge));
    auto* halo = qobject_cast<QGraphicsDropShadowEffect*>(m_titleBar->graphicsEffect());
    // The halo is made once and then only recoloured; zero offset with a 4-pixel blur makes the
    // shadow an even glow on all sides.
    if (!halo) {
        halo = new QGraphicsDropShadowEffect(m_titleBar);
        halo->setOffset(0, 0);
        halo->setBlurRadius(4);
        m_titleBar->setGraphicsEffect(halo);
    }
    halo->setColor(edge);
}

void TPlimNoteForm::markDirty()
{
    m_dirty = true;
    emit changed(m_slot);
}

int TPlimNoteForm::plimmedHeight()
{
    return g_plimmedHeight;
}

void TPlimNoteForm::setPlimmedHeight(int height)
{
    g_plimmedHeight = height;
}

int TPlimNoteForm::collapsedHeightOfThisWindow() const
{
    // Uses the title bar's actual height, not the shared plimmed height.
    return 2 * kFrameWidth + m_titleBar->height();
}

void TPlimNoteForm::applyRecord()
{
    setNoteColor(m_record.color);
    m_editor->setWordWrap(m_record.wordWrap);
    setGeometry(m_record.geometry);
    // A stored height at or under the shared plimmed height loads as plimmed, whatever PlimOn
    // said.
    m_record.PlimOn = m_record.PlimOn || m_record.geometry.height() <= plimmedHeight();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_record.OnTop);
    setGeometry(m_record.geometry);
    setMyTitle(m_record.MyTitle);
    setMyTileBmpFile(m_record.MyTileBmpFile);
    applyTransparency();
    // Loading is not a change: geometry from here on is measured against this.
    m_cleanGeometry = geometry();
    // The record may ask for more than a window can be; it is the place wanted until the user moves the note.
    m_placedGeometry = geometry();
    // showNote runs keepOnScreen, which may move the window and updates m_placedGeometry.
    if (m_record.visible)
        showNote();
    else
        hideNote();
}

void TPlimNoteForm::captureWindowState()
{
    // A window still where keepOnScreen put it leaves the record's requested place as it was, so a
    // note pushed onto the screen is saved where it asked to be.
    if (geometry() != m_placedGeometry)
        m_record.geometry = geometry();
    // What is saved now becomes the clean geometry, so later moves are measured from it.
    m_cleanGeometry = geometry();
    m_record.visible = isVisible();
    m_record.wordWrap = m_editor->lineWrapMode() != QTextEdit::NoWrap;
}

void TPlimNoteForm::togglePlim()
{
    emit activated(m_slot);
    markDirty();
    // Opening the note also takes it out of its stack, and it returns to the height saved when it
    // collapsed.
    if (m_record.PlimOn) {
        m_record.Stacked = false;
        m_record.PlimOn = false;
        resize(width(), m_record.PrevH);
    } else {
        // The open height is kept before collapsing, so the next toggle can restore it.
        m_record.PrevH = height();
        resize(width(), plimmedHeight());
        m_record.PlimOn = true;
    }
}

void TPlimNoteForm::TitleBarDblClick()
{
    emit activated(m_slot);
    // A protected note collapses without asking; opening it needs askPassword to be set and to
    // return true.
    if (PwdOn()) {
        if (!m_record.PlimOn) {
            m_record.PrevH = height();
            resize(width(), plimmedHeight());
            m_record.PlimOn = true;
            return;
        }
        if (!askPassword || !askPassword(this))
            return;
    }
    togglePlim();
}

void TPlimNoteForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange comes both when the window gains and when it loses activation; only losing
    // it emits.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        emit deactivated(m_slot);
}

void TPlimNoteForm::hideNote()
{
    hide();
    m_record.visible = false;
    emit visibilityChanged(m_slot, false);
}

void TPlimNoteForm::showNote()
{
    // Placed before it shows, so it never appears out of reach.
    keepOnScreen();
    show();
    m_record.visible = true;
    emit visibilityChanged(m_slot, true);
}

void TPlimNoteForm::showWithKeyboard()
{
    showNote();
    raise();
    activateWindow();
    // The editor takes the keys only on a click, so an activated window would otherwise give them to nothing.
    m_editor->setFocus(Qt::OtherFocusReason);
}

void TPlimNoteForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rule may resize again; the children are laid out for the corrected size.
    applyResizeRule();
    layoutChildren();
    // A stretched picture, or more copies of a tiled one, changes what shows behind the title.
    if (m_record.Transp && !m_picture.isNull())
        updateTitleColors();
}

void TPlimNoteForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    markGeometryChange();
}

void TPlimNoteForm::markGeometryChange()
{
    // Moves made by keepOnScreen set m_placing and are never counted as changes.
    if (!m_placing && geometry() != m_cleanGeometry)
        markDirty();
}

void TPlimNoteForm::keepOnScreen()
{
    // Away from where it was put, the window stands where the user moved it: that is the place wanted now.
    if (geometry() != m_placedGeometry)
        m_record.geometry = geometry();
    const QRect wanted = m_record.geometry;
    // Frame and title bar, 20 pixels, are the part that must stay in reach.
    const QRect placed =
        OnScreenPlacement::place(wanted, OnScreenPlacement::currentScreens(), kFrameWidth + kTitleBarHeight);
    if (placed != geometry()) {
        // A clean window stays clean after being placed, so a forced move alone is not saved.
        const bool unchanged = geometry() == m_cleanGeometry;
        m_placing = true;
        setGeometry(placed);
        m_placing = false;
        if (unchanged)
            m_cleanGeometry = geometry();
    }
    m_placedGeometry = geometry();
}

void TPlimNoteForm::applyResizeRule()
{
    // The resize below comes back here through resizeEvent; this flag stops the second pass.
    if (m_inResizeRule)
        return;
    m_inResizeRule = true;
    QSize corrected = size();
    // With plimmed height 22, a window sized to 15 becomes 22 and plimmed; one sized to 200 counts
    // as open; a width under 50 is raised to 50.
    if (plimmedHeight() >= corrected.height()) {
        corrected.setHeight(plimmedHeight());
        m_record.PlimOn = true;
    } else {
        m_record.PlimOn = false;
    }
    corrected.setWidth(std::max(corrected.width(), kMinimumWidth));
    if (corrected != size())
        resize(corrected);
    markGeometryChange();
    m_inResizeRule = false;
}

bool TPlimNoteForm::eventFilter(QObject* watched, QEvent* event)
{
    // Every title bar event goes to the handler; those of other objects go on to the base class.
    if (watched == m_titleBar)
        return handleTitleBarMouse(event);
    return QWidget::eventFilter(watched, event);
}

bool TPlimNoteForm::handleTitleBarMouse(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        emit activated(m_slot);
        // A right click asks for the menu; any other button starts a move by the title bar.
        if (mouse->button() == Qt::RightButton)
            emit contextMenuRequested(m_slot, mouse->globalPosition().toPoint());
        else
            m_magnetic->startMove(m_titleBar, mouse->globalPosition().toPoint());
        // After a click on the title, typing still lands in the note.
        m_editor->setFocus();
        leaveStackIfMoved();
        // The press is consumed, so the label does nothing of its own with it.
        return true;
    }
    case QEvent::MouseButtonDblClick:
        TitleBarDblClick();
        return true;
    default:
        return false;
    }
}

// A note away from the place it had before stacking is no longer part of the stack. Checked at the
// press and again when a drag ends, since the drag is what moves it.
void TPlimNoteForm::leaveStackIfMoved()
{
    if (x() != m_record.PX || y() != m_record.PY) {
        m_record.Stacked = false;
        markDirty();
    }
}

// A press on the border or the start of a title-bar drag: this becomes the current note, and an
// expanded note remembers the height to come back to.
void TPlimNoteForm::magneticMouseDown()
{
    emit activated(m_slot);
    // A plimmed note keeps the PrevH it had, since its current height is the collapsed one.
    if (!m_record.PlimOn)
        m_record.PrevH = height();
}

void TPlimNoteForm::attachAlarm(NoteAlarm* alarm)
{
    // The window owns its alarm: attaching another deletes the old one, and null only removes it.
    delete m_alarm;
    m_alarm = alarm;
    if (!alarm)
        return;
    // As a child, the alarm is deleted along with the window.
    alarm->setParent(this);
    connect(alarm, &NoteAlarm::displayChanged, this, &TPlimNoteForm::showAlarmDisplay);
    connect(alarm, &NoteAlarm::showNote, this, [this] {
        showNote();
        raise();
    });
    connect(alarm, &NoteAlarm::raiseNote, this, [this] { raise(); });
    connect(alarm, &NoteAlarm::unplimIfAllowed, this, [this] {
        // An alarm never opens a password-protected note.
        if (m_record.PlimOn && !PwdOn())
            togglePlim();
    });
    connect(alarm, &NoteAlarm::stoppedForToday, this, [this] {
        // Stays-on-top is dropped only when the record does not ask for it.
        if (!m_record.OnTop && windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
    });
    // Shows the new alarm's state at once, without waiting for its first change.
    showAlarmDisplay();
}

void TPlimNoteForm::showAlarmDisplay()
{
    if (!m_alarm)
        return;
    const AlarmDisplay& display = m_alarm->display();
    m_alarmPanel->setVisible(display.panelVisible);
    QPalette palette = m_alarmPanel->palette();
    palette.setColor(QPalette::Window, BgrColor::toQColor(display.panelColor));
    // Panel and flat button take the same colour, so the button does not stand out against the
    // panel.
    palette.setColor(QPalette::Button, BgrColor::toQColor(display.panelColor));
    m_alarmPanel->setPalette(palette);
    m_alarmButton->setPalette(palette);
    m_alarmButton->setText(display.caption);
    QString hint = display.hint;
    // replace works in place, so it runs on a copy of the const display's hint.
    m_alarmButton->setToolTip(hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    emit alarmTextChanged(m_slot, display.columnText);
}

void TPlimNoteForm::setMyTileBmpFile(const QString& path)
{
    m_record.MyTileBmpFile = path;
    // An empty path or one that is not a file only records the path; m_picture is left as it was.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const NotePicture::Loaded loaded = NotePicture::load(path);
    m_picture = loaded.image;
    // Some pictures are always tiled; this does not clear tiling for the others.
    if (loaded.alwaysTiled)
        m_record.IsTiled = true;
    applyTransparency();
}

void TPlimNoteForm::setIsTiled(bool tiled)
{
    // An .ICO picture stays tiled whatever is asked.
    m_record.IsTiled = tiled || NotebookStore::hasExtension(m_record.MyTileBmpFile, QStringLiteral(".ICO"));
    // Tiling changes what shows behind the title, so its colour is chosen again.
    updateTitleColors();
    update();
}

void TPlimNoteForm::setTransp(bool on)
{
    m_record.Transp = on;
    applyTransparency();
}

// With a picture behind it the title bar and the editor draw only their text, so the picture the
// window paints shows through; without one they fill themselves with the note colour.
void TPlimNoteForm::applyTransparency()
{
    const bool seeThrough = m_record.Transp && !m_picture.isNull();
    m_titleBar->setAutoFillBackground(!seeThrough);
    // QTextEdit draws through its viewport, so the viewport and the editor itself both stop
    // filling.
    m_editor->viewport()->setAutoFillBackground(!seeThrough);
    m_editor->setAutoFillBackground(!seeThrough);
    QPalette editorPalette = m_editor->palette();
    // A transparent base lets the window's picture show through behind the text.
    editorPalette.setColor(QPalette::Base, seeThrough ? QColor(Qt::transparent) : BgrColor::toQColor(m_record.color));
    m_editor->setPalette(editorPalette);
    updateTitleColors();
    update();
}

void TPlimNoteForm::paintEvent(QPaintEvent* event)
{
    // The base paints the black fill first; the picture is drawn over it.
    QWidget::paintEvent(event);
    // m_painting keeps a second picture paint from starting while one is in progress.
    if (!m_record.Transp || m_picture.isNull() || m_painting)
        return;
    m_painting = true;
    QPainter painter(this);
    paintPicture(painter);
    m_painting = false;
}

void TPlimNoteForm::paintPicture(QPainter& painter) const
{
    // The picture stays inside the frame, which keeps its black.
    const QRect client = rect().adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
    // Intersecting keeps any clip the painter already had, such as the title bar image in
    // updateTitleColors.
    painter.setClipRect(client, Qt::IntersectClip);
    if (m_record.IsTiled) {
        // Tile positions are offsets from the client area's top-left corner.
        for (const QPoint& corner : NotePicture::tilePositions(m_picture.size(), client.size()))
            painter.drawImage(client.topLeft() + corner, m_picture);
    } else {
        // Not tiled: the picture is stretched to fill the client area.
        painter.drawImage(client, m_picture);
    }
}

QString Anote::bookName() const
{
    // A note with no tree line, or a line with no parent book, has no book name.
    if (!MyTreeItem || !MyTreeItem->parent())
        return QString();
    // The name comes from the parent's stored data, not from its shown text, which the hint uses
    // instead.
    return MyTreeItem->parent()->data(0, Qt::UserRole).toString();
}

void Anote::refreshTitleBarHint()
{
    const QString book = MyTreeItem && MyTreeItem->parent() ? MyTreeItem->parent()->text(0) : QString();
    // Reads as Book: followed by the book's shown text in quotes, then the shared suffix.
    QString hint = QStringLiteral("Book: \"") + book + u'"' + titleBarHintSuffix();
    TitleBar()->setToolTip(hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void Anote::updateTreeLine()
{
    // The tree line shows the title's line text, the same text used as the window title.
    if (MyTreeItem)
        MyTreeItem->setText(0, NoteFileNames::lineTextForTitle(MyTitle()));
    refreshTitleBarHint();
}

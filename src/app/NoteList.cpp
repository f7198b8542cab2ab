/*
 * Builds and runs the note list, a frameless tool window that stays on top. It holds a side strip,
 * green title and bottom bars, a tree of books and notes, and a row of buttons. It owns the note
 * table, the store, NoteFiles and the tree, and shares them with BookCommands and NoteCommands
 * through one context. Menus, tree events, tray and alarm signals land in its slots, which mostly
 * set CurNote and then hand off. The constructor and FormCreate read settings and place the
 * window, and the first show loads the notes. Saves come from a single-shot timer, queued saves
 * when a note hides or loses focus, and the close handler.
 */
#include "app/NoteList.h"

#include "alarm/AlarmScreen.h"
#include "alarm/MidnightRearmer.h"
#include "alarm/NoteAlarm.h"
#include "alarm/OpenDialogCount.h"
#include "app/AutoHide.h"
#include "app/HelpWindow.h"
#include "app/NoteListGlyphs.h"
#include "app/NoteTreeWidget.h"
#include "app/ProgramEnd.h"
#include "app/TrayMenu.h"
#include "app/TrayMenuWindows.h"
#include "mail/EmailScreen.h"
#include "note/EditCommands.h"
#include "note/NewNotePlace.h"
#include "note/NoteAppearance.h"
#include "note/NoteArranger.h"
#include "note/NoteKeyboard.h"
#include "note/NotePopup.h"
#include "note/NotePrinter.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "note/PwdScreen.h"
#include "platform/Prompter.h"
#include "platform/SoundPlayer.h"
#include "prefs/Docking.h"
#include "prefs/PrefScr.h"
#include "prefs/PreferenceTable.h"
#include "prefs/SettingsStore.h"
#include "rtf/RichTextAttributes.h"
#include "rtf/RtfWriter.h"
#include "store/BgrColor.h"
#include "store/InterruptedSaves.h"
#include "store/LocalPath.h"
#include "store/NoteFileNames.h"
#include "widgets/MagneticForm.h"
#include "widgets/OnScreenPlacement.h"
#include "widgets/PNHints.h"
#include "widgets/SystrayPersist.h"

#include "Version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Layout sizes in pixels: the black border around all content, the width of the side strip, and
// where the side picture starts and how tall it can be.
constexpr int kBorder = 3;
constexpr int kSideWidth = 18;
constexpr int kTitleImgTop = 113;
constexpr int kTitleImgHeight = 295;
// The green bars take fixed heights, and the tree fills the height between them.
constexpr int kTitleBarHeight = 20;
constexpr int kBottomBarHeight = 36;
// The designed window size with the border on both sides. The width is the default for a list with
// no stored width, and half the height is the least height accepted from the settings.
constexpr int kDesignWidth = 306 + 2 * kBorder;
constexpr int kDesignHeight = 519 + 2 * kBorder;
const QColor kGreen = BgrColor::toQColor(0x5ED939);
// The name of the tree's root line, and the book created when the store has no books.
const QString kRootName = QStringLiteral("NoteBooks");
const QString kFirstBook = QStringLiteral("Some notes");

// Hints are written with CR-LF line ends; each pair becomes one newline before the text reaches a
// tooltip.
QString screenText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Singular only for exactly one: 1 gives "1 note", 0 and 2 give "0 notes" and "2 notes".
QString countText(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" note") : QStringLiteral(" notes"));
}

// A label filled with the list's green behind black text. setAutoFillBackground makes the label
// paint its palette's Window color.
QLabel* makeBar(QWidget* parent, const char* name)
{
    auto* bar = new QLabel(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, kGreen);
    palette.setColor(QPalette::WindowText, Qt::black);
    bar->setPalette(palette);
    return bar;
}

} // namespace

// The context gives the command objects references to the table, tree, files, store and
// preferences, plus two callbacks into this window for spawning notes and showing the count. The
// steps below run in dependency order. The note popup exists before any note is spawned. The tray
// menu and auto-hide exist before the bottom buttons are connected to them. FormCreate runs last,
// once everything it reads exists.
TNL::TNL(const NoteListServices& services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_services(services)
    , m_store(services.programDirectory)
    , m_files(m_notes, m_store, *services.clock)
    , m_treeWidget(new NoteTreeWidget(this))
    , m_tree(m_treeWidget)
    , m_context{m_notes,
                m_tree,
                m_files,
                m_store,
                m_prefs,
                *services.prompter,
                *services.sound,
                services.programDirectory,
                [this](bool show) { return SpawnNote(show); },
                [this](bool leadingBlank) { showNoteCount(leadingBlank); }}
    , m_bookCommands(m_context)
    , m_noteCommands(m_context)
{
    setObjectName(QStringLiteral("TNL"));
    buildControls();
    buildTreeMenu();
    connectTreeEvents();
    // Window drags start through this helper (see MoveMe), and it lets the list be resized from a
    // 4-pixel border.
    m_magnetic = new TMagneticForm(this);
    m_magnetic->setObjectName(QStringLiteral("MagneticForm1"));
    m_magnetic->AlwaysMoveable = false;
    m_magnetic->Margin = TMargin{true, -2, 5, -5, 5, -2, 5, -2, 5};
    m_magnetic->Resize.Enabled = true;
    m_magnetic->Resize.BorderWidth = 4;
    // One timer serves every note. Each note change restarts it, so the notes are saved once
    // changes pause for kAutosaveDelayMs.
    m_autosave = new QTimer(this);
    m_autosave->setSingleShot(true);
    m_autosave->setInterval(kAutosaveDelayMs);
    connect(m_autosave, &QTimer::timeout, this, &TNL::autosave);
    m_editCommands = std::make_unique<EditCommands>(*services.clock);
    m_appearance = std::make_unique<NoteAppearance>(*services.prompter, m_customColorList);
    // Parented to the list but flagged as its own window, so it belongs to the list without being
    // drawn inside it.
    m_help = new HelpWindow(services.programDirectory, *services.prompter);
    m_help->setParent(this, Qt::Window);
    buildNotePopup();
    buildDesktopIntegration();
    connectBottomButtons();
    // Its rearmDue signal drives LocalTimerTimer, which checks every note's alarm.
    m_localTimer = new MidnightRearmer(*services.clock, nullptr, this);
    m_localTimer->setObjectName(QStringLiteral("LocalTimer"));
    connect(m_localTimer, &MidnightRearmer::rearmDue, this, &TNL::LocalTimerTimer);
    FormCreate();
}

TNL::~TNL()
{
    // Set first so that queued saves and autosave calls still pending return at once instead of
    // touching notes being released.
    m_closing = true;
    // The tree outlives the members this slot reads.
    disconnect(m_treeWidget, &QTreeWidget::currentItemChanged, this, &TNL::updateCloseNoteItem);
    // While everything the notes are connected to still exists.
    for (int slot = 1; slot <= NoteTable::kSlots; ++slot)
        m_notes.release(slot);
}

// The window's own black background shows through the kBorder inset that layoutControls leaves
// around the content, as a black frame.
void TNL::buildControls()
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    // Shown while the notes load: the tree stays hidden until FormShow has read the store.
    m_working = new QLabel(QStringLiteral("Working..."), this);
    m_working->setObjectName(QStringLiteral("Label1"));
    QFont workingFont(QStringLiteral("Arial"));
    workingFont.setPixelSize(18);
    workingFont.setBold(true);
    m_working->setFont(workingFont);
    m_working->setStyleSheet(QStringLiteral("color: white"));
    // It shows through only while the tree is hidden.
    m_working->lower();

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_titleImg = new QLabel(this);
    m_titleImg->setObjectName(QStringLiteral("TitleImg"));
    m_titleBar = makeBar(this, "NLtitleBar");
    m_titleBar->setText(QStringLiteral(" Note List"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setBold(true);
    m_titleBar->setFont(titleFont);
    m_bottomBar = makeBar(this, "StaticText2");
    m_version = new QLabel(m_bottomBar);
    m_version->setObjectName(QStringLiteral("VersionTxt"));
    QFont versionFont(QStringLiteral("Arial"));
    versionFont.setPixelSize(9);
    m_version->setFont(versionFont);
    // The side strip, the side picture and both bars act as drag handles. eventFilter turns a
    // left-button press on any of them into a window move.
    for (QWidget* handle : {static_cast<QWidget*>(m_image1), static_cast<QWidget*>(m_titleImg),
                            static_cast<QWidget*>(m_titleBar), static_cast<QWidget*>(m_bottomBar)}) {
        handle->setCursor(Qt::SizeAllCursor);
        handle->installEventFilter(this);
    }

    m_treeWidget->setObjectName(QStringLiteral("TV1"));
    // Four columns: title and alarm are visible, and the slot number and the closed note's file
    // path are kept in hidden columns.
    m_treeWidget->setColumnCount(4);
    m_treeWidget->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Alarm"), QStringLiteral("NoteNum"),
                                   QStringLiteral("Closed filename")});
    m_treeWidget->setColumnHidden(NoteTree::NoteNumColumn, true);
    m_treeWidget->setColumnHidden(NoteTree::ClosedFileColumn, true);
    m_treeWidget->setColumnWidth(NoteTree::TitleColumn, 202);
    m_treeWidget->setColumnWidth(NoteTree::AlarmColumn, 83);
    m_treeWidget->setRootIsDecorated(false);
    m_treeWidget->setIndentation(14);
    m_treeWidget->setFrameShape(QFrame::NoFrame);
    QFont treeFont(QStringLiteral("Arial"));
    treeFont.setPixelSize(13);
    m_treeWidget->setFont(treeFont);
    // A header click sorts by that column (TV1HeaderColumnClick).
    m_treeWidget->header()->setSectionsClickable(true);
    m_treeWidget->header()->setFixedHeight(22);
    for (const int column : {NoteTree::TitleColumn, NoteTree::AlarmColumn}) {
        m_treeWidget->headerItem()->setForeground(column, QColor(0x00, 0x00, 0xFF));
        m_treeWidget->headerItem()->setBackground(column, Qt::white);
    }
    m_treeWidget->headerItem()->setToolTip(
        NoteTree::TitleColumn,
        QStringLiteral("Click to sort\nFirst sort is Book title\nThen sorts note titles within each Book"));
    // Hidden until the first show has loaded the notes.
    m_treeWidget->hide();

    // addButton appends each button to m_bottomButtons, which layoutControls places left to right.
    // The buttons taken out of that list below get places of their own.
    auto* spawn = addButton("SpawnBut", static_cast<int>(NoteListGlyphs::Glyph::NewNote),
                            QStringLiteral("Pop open a new blank note\r\nin the currently selected Book \r\nor the "
                                           "Book of the currently selected note"));
    connect(spawn, &QToolButton::clicked, this, &TNL::SpawnButClick);
    addButton("HideAll", static_cast<int>(NoteListGlyphs::Glyph::HideAll),
              QStringLiteral("Hide all notes\r\nin all books"));
    addButton("ShowAll", static_cast<int>(NoteListGlyphs::Glyph::ShowAll),
              QStringLiteral("Show all notes\r\nin all Books"));
    addButton("PlimVis", static_cast<int>(NoteListGlyphs::Glyph::PlimVisible),
              QStringLiteral("Plim all visible notes\r\nand leave them where they are"));
    addButton("UnPlimVis", static_cast<int>(NoteListGlyphs::Glyph::UnPlimVisible),
              QStringLiteral("unPlim all visible notes\r\nwhere they lay"));
    addButton("StackVisBut", static_cast<int>(NoteListGlyphs::Glyph::Stack),
              QStringLiteral("Stack all visible notes\r\n(simple arrangement by notebook)"));
    addButton("HelpBut", static_cast<int>(NoteListGlyphs::Glyph::Help), QStringLiteral("Help"));

    // The two auto-hide buttons share one place at the right end of the bottom bar, and only one
    // is visible. Which one is set by the AutoHide preference in FormShow and by each
    // autoHideSwitched signal.
    m_hideListButton = addButton(
        "HideNLbut", static_cast<int>(NoteListGlyphs::Glyph::AutoHideOff),
        QStringLiteral("AutoHide is OFF\r\nClick here to turn it on,\r\nso the window zooms in/out of the screen"));
    m_showListButton =
        addButton("ShowNLbut", static_cast<int>(NoteListGlyphs::Glyph::AutoHideOn),
                  QStringLiteral("AutoHide is ON\r\nClick here to turn it off,\r\nso the window won't zoom out"));
    m_bottomButtons.removeAll(m_hideListButton);
    m_bottomButtons.removeAll(m_showListButton);
    m_showListButton->hide();

    m_minimiseButton = addButton("MinListBut", static_cast<int>(NoteListGlyphs::Glyph::Minimise),
                                 QStringLiteral("Hide this window\r\nReveal it from a SysTray menu choice"));
    m_exitButton = addButton("ExitBut", static_cast<int>(NoteListGlyphs::Glyph::Exit),
                             QStringLiteral("Close the program\r\nAltered notes will be saved automatically"));
    m_bottomButtons.removeAll(m_minimiseButton);
    m_bottomButtons.removeAll(m_exitButton);
    // Minimise and exit move into the title bar, so layoutControls gives their geometry in
    // title-bar coordinates.
    m_minimiseButton->setParent(m_titleBar);
    m_exitButton->setParent(m_titleBar);
    connect(m_exitButton, &QToolButton::clicked, this, &TNL::ExitButClick);
}

// `glyph` carries a NoteListGlyphs::Glyph value as an int. The buttons take no focus, so a click
// leaves the keyboard focus where it was.
QToolButton* TNL::addButton(const char* name, int glyph, const QString& hint)
{
    auto* button = new QToolButton(m_bottomBar);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(NoteListGlyphs::icon(static_cast<NoteListGlyphs::Glyph>(glyph)));
    button->setToolTip(screenText(hint));
    button->setFocusPolicy(Qt::NoFocus);
    m_bottomButtons.append(button);
    return button;
}

// Lays everything out from the current size. Example: a 312 x 525 window has a 306 x 519 inner
// rect, content starts 18 px to its right at x = 21 and is 288 px wide, and the tree is 519 - 20 -
// 36 = 463 px tall.
void TNL::layoutControls()
{
    const QRect inner = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    const int right = inner.left() + kSideWidth;
    const int contentWidth = inner.right() + 1 - right;
    m_image1->setGeometry(inner.left(), inner.top(), kSideWidth, inner.height());
    // The side picture is at most kTitleImgHeight tall. It is shorter when the window ends sooner,
    // and 0 when the inner height is below kTitleImgTop.
    m_titleImg->setGeometry(inner.left(), inner.top() + kTitleImgTop, kSideWidth,
                            std::min(kTitleImgHeight, std::max(0, inner.height() - kTitleImgTop)));
    // Pixmaps are made at the screen's device pixel ratio so they stay sharp on high-density
    // screens. The strip is a darker shade of the list's green.
    const qreal ratio = devicePixelRatioF();
    QPixmap strip(m_image1->size() * ratio);
    strip.setDevicePixelRatio(ratio);
    strip.fill(kGreen.darker(130));
    m_image1->setPixmap(strip);
    m_titleImg->setPixmap(NoteListGlyphs::sideStrip(m_titleImg->size(), ratio));

    m_titleBar->setGeometry(right, inner.top(), contentWidth, kTitleBarHeight);
    m_exitButton->setGeometry(contentWidth - 20, 1, 18, 18);
    m_minimiseButton->setGeometry(contentWidth - 40, 1, 18, 18);
    m_bottomBar->setGeometry(right, inner.bottom() + 1 - kBottomBarHeight, contentWidth, kBottomBarHeight);
    m_treeWidget->setGeometry(right, inner.top() + kTitleBarHeight, contentWidth,
                              inner.height() - kTitleBarHeight - kBottomBarHeight);
    m_working->setGeometry(right + 25, inner.top() + kTitleBarHeight + 40, 200, 24);

    // Bottom buttons are 30 px wide at 31 px steps from x = 2, so the seventh starts at 2 + 6 x 31
    // = 188.
    int x = 2;
    for (QToolButton* button : std::as_const(m_bottomButtons)) {
        button->setGeometry(x, 2, 30, 30);
        button->setIconSize(QSize(24, 24));
        x += 31;
    }
    // Both auto-hide buttons take the same spot 32 px from the bar's right end; only one of them
    // is visible at a time.
    m_hideListButton->setGeometry(contentWidth - 32, 2, 30, 30);
    m_showListButton->setGeometry(contentWidth - 32, 2, 30, 30);
    m_hideListButton->setIconSize(QSize(24, 24));
    m_showListButton->setIconSize(QSize(24, 24));
    m_version->setGeometry(contentWidth - 90, kBottomBarHeight - 12, 56, 11);
}

// Only the places the program gives the list are kept for the next start: while a window manager maps or
// reparents the window, the window system may report it at the origin of its parent for a while.
void TNL::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!event->spontaneous())
        m_placedGeometry.moveTopLeft(pos());
}

void TNL::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // As with moves, only sizes the program set go into the place saved for the next start.
    if (!event->spontaneous())
        m_placedGeometry.setSize(size());
    // The side picture's height; a shorter list shows the picture cut off at the bottom.
    if (height() < kTitleImgHeight)
        resize(width(), kTitleImgHeight);
    // Also runs after the corrective resize above, which brings its own resize event and a second
    // layout.
    layoutControls();
}

// Runs once from the constructor: the part of start-up that needs no notes. Preferences load
// before placeAgainstEdge, which reads AnchorLeft, and before installHints, which reads the hint
// preferences.
void TNL::FormCreate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(QStringLiteral("Plim Notes Active"));
    m_version->setText(QStringLiteral(PLIM_VERSION_TEXT));

    // Settings that cannot be written must not keep the user from their notes: say so and go on
    // with the defaults rather than shut down.
    if (!m_services.settings->isWritable()) {
        m_services.prompter->message(QStringLiteral("Settings problem or access denied"),
                                     QStringLiteral("Could not write the settings file\r\n") +
                                         m_services.settings->location() +
                                         QStringLiteral("\r\nThe program goes on with its default settings"));
    }
    m_prefs.loadAtCreate(*m_services.settings, m_services.programDirectory);
    // The same floor that resizeEvent enforces, also given to the window system as a minimum.
    setMinimumHeight(kTitleImgHeight);
    placeAgainstEdge();
    installHints();
    if (m_prefs.hasTreeColor)
        m_tree.setBackground(m_prefs.TVcolor);
    QApplication::restoreOverrideCursor();
}

// Reads the stored top, height and width. The defaults are 10% down the virtual desktop, 90% of
// its height, and the designed width. Example: with nothing stored on a 1080-px-tall desktop, top
// = 108 and height = 972. No stored left is read: the list is put flush with one edge of the
// primary screen.
void TNL::placeAgainstEdge()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect virtualScreen = screen->virtualGeometry();
    const int screenWidth = screen->geometry().width();
    const SettingsStore& settings = *m_services.settings;
    const int top = settings.readInteger(QStringLiteral("NLt"), static_cast<int>(virtualScreen.height() * 0.1));
    const int height = settings.readInteger(QStringLiteral("NLh"), static_cast<int>(virtualScreen.height() * 0.9));
    const int width = settings.readInteger(QStringLiteral("NLw"), kDesignWidth);
    // Settings from other screens, or edited by hand, must not leave the list too large or out of reach.
    const QRect stored(0, top, width, std::max(height, kDesignHeight / 2));
    const QRect placed =
        OnScreenPlacement::place(stored, OnScreenPlacement::currentScreens(), kBorder + kTitleBarHeight);
    // Example: anchored right on a 1920-px-wide screen, a 312-px list gets left = 1608.
    const int left = m_prefs.AnchorLeft ? 0 : screenWidth - placed.width();
    setGeometry(left, placed.top(), placed.width(), placed.height());
    // The starting place for what SaveRegStuff writes; later moves and resizes made by the program
    // update it.
    m_placedGeometry = geometry();
}

// Every show runs FormShow, which does the loading only on the first one, while m_loading is still
// set.
void TNL::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TNL::FormShow()
{
    // After a start that could not create the root directory, nothing more is done; the queued
    // quit closes the window.
    if (m_stopping)
        return;
    // Every show raises the list above the notes; the rest runs only on the first show.
    raise();
    if (!m_loading)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SettingsStore& settings = *m_services.settings;
    // Stored column widths are kept within 120-600 and 50-200 px, so a damaged setting cannot make
    // a column vanish or swamp the tree.
    m_treeWidget->setColumnWidth(NoteTree::TitleColumn,
                                 std::clamp(settings.readInteger(QStringLiteral("NLMainColW"), 202), 120, 600));
    m_treeWidget->setColumnWidth(NoteTree::AlarmColumn,
                                 std::clamp(settings.readInteger(QStringLiteral("NLAlmColW"), 83), 50, 200));
    m_prefs.loadAtFirstShow(settings);
    // Read before any note exists, so NoteAppearance, which holds m_customColorList by reference,
    // sees the stored colors.
    m_customColors.readFile(m_services.programDirectory + QStringLiteral("/cColors.txt"));
    m_customColorList = m_customColors.colors();

    // If loading leaves no open note, one blank note is made and shown, so there is always
    // something to type into.
    GetExistingNotes(kRootName);
    if (m_notes.NoteCount() == 0)
        SpawnNote(true);
    // The collapsed height is measured on slot 1's window and handed to every note through the
    // class-wide setter.
    if (Anote* first = m_notes.at(1))
        TPlimNoteForm::setPlimmedHeight(first->collapsedHeightOfThisWindow());
    // Alarms are checked only once every note has been loaded.
    for (int slot = 1; slot <= NoteTable::kSlots; ++slot)
        CheckAlarm(slot);

    m_showListButton->setVisible(m_prefs.AutoHide);
    m_hideListButton->setVisible(!m_prefs.AutoHide);
    m_autoHide->setAnchorLeft(m_prefs.AnchorLeft);
    m_autoHide->startAfterFirstShow(m_prefs.AutoHide);
    // The reports come last, after the tree is visible and the wait cursor is gone.
    m_treeWidget->show();
    m_loading = false;
    QApplication::restoreOverrideCursor();
    reportUnreadableFiles();
}

// `rootName` is not used: the root line is always named kRootName.
void TNL::GetExistingNotes(const QString& rootName)
{
    Q_UNUSED(rootName);
    // Without the root directory nothing can load. The list is marked stopping and quits from the
    // event loop once this show has returned.
    if (!m_store.ensureRoot()) {
        m_services.prompter->message(QStringLiteral("Plim Notes"), QStringLiteral("Couldn't create root DIR, closing"));
        m_stopping = true;
        QMetaObject::invokeMethod(this, &TNL::quitOnRequest, Qt::QueuedConnection);
        return;
    }
    // A save that a crash cut short is finished or undone before any note is read.
    const InterruptedSaves::Recovery recovery = InterruptedSaves::recover(m_store);
    for (const QString& path : recovery.completed)
        qInfo("completed an interrupted save of %s", qUtf8Printable(path));
    for (const QString& path : recovery.removed)
        qInfo("removed %s, left by an interrupted save", qUtf8Printable(path));
    // Files that recovery kept as closed notes are collected for the report at the end of the
    // first show.
    for (const QString& path : recovery.keptAsClosed)
        m_recoveredFiles.append(LocalPath::forDisplay(path));
    m_tree.addRoot(kRootName);
    // Each book line is selected as it is made. loadBook selects its book again for each file,
    // because SpawnNote puts the new note in the book of the selected line.
    for (const QString& book : m_store.books())
        m_tree.select(m_tree.addBook(book));
    for (int i = 0; i < m_tree.bookCount(); ++i)
        loadBook(m_tree.root()->child(i));
    // A store with no books gets one, both as a tree line and as a directory.
    if (m_tree.bookCount() == 0) {
        m_tree.select(m_tree.addBook(kFirstBook));
        m_store.createBook(kFirstBook);
    }
    // Sorted by title at every level, then fully expanded so every note line is visible.
    m_treeWidget->sortItems(NoteTree::TitleColumn, Qt::AscendingOrder);
    m_treeWidget->expandAll();
}

// Opens the book's open-note files, taking the directory name from the title column's UserRole
// data because the shown text may differ. Once the table is full, each remaining file becomes a
// closed-note line titled from its file name and is counted for the report.
void TNL::loadBook(QTreeWidgetItem* book)
{
    for (const QString& path : m_store.openNoteFiles(book->data(NoteTree::TitleColumn, Qt::UserRole).toString())) {
        m_tree.select(book);
        if (m_notes.isFull()) {
            // Only so many note windows can be open; the rest stay reachable from their book.
            m_tree.addClosedLine(
                book, LocalPath::forDisplay(NoteFileNames::titleFromFileName(QFileInfo(path).fileName())), path);
            ++m_notesNotOpened;
            continue;
        }
        // SpawnNote puts the note in the book selected just above and makes it current, and that
        // current note is the one LoadNote fills.
        if (!SpawnNote(false))
            continue;
        QString why;
        if (!m_files.LoadNote(path, &why)) {
            // A file we cannot read stays on disk untouched; its empty stand-in goes away.
            const int slot = m_notes.CurNote;
            if (Anote* note = m_notes.at(slot))
                delete note->MyTreeItem;
            m_notes.release(slot);
            m_notes.CurNote = m_notes.highestOccupiedSlot();
            // The reason comes from NoteFiles, for example "not a note file, or damaged".
            m_unreadableFiles.append(path + QStringLiteral(" (") + why + u')');
        }
    }
}

// Up to three messages, each shown once: every list and the count are cleared after they are
// shown.
void TNL::reportUnreadableFiles()
{
    if (!m_recoveredFiles.isEmpty()) {
        m_services.prompter->message(
            QStringLiteral("Notes recovered"),
            QStringLiteral("A save that an earlier version did not finish left newer text beside these notes. It "
                           "was kept as closed notes (Show closed notes):\r\n\r\n") +
                m_recoveredFiles.join(QStringLiteral("\r\n")));
        m_recoveredFiles.clear();
    }
    if (m_notesNotOpened > 0) {
        m_services.prompter->message(
            QStringLiteral("Notes not opened"),
            QStringLiteral("%1 notes were not opened: no more than %2 notes can be open at once.\r\n\r\n"
                           "They are listed in their notebooks like closed notes. Close some notes, then "
                           "select one of these and choose \"Re-open note\".")
                .arg(m_notesNotOpened)
                .arg(NoteTable::kSlots));
        m_notesNotOpened = 0;
    }
    if (m_unreadableFiles.isEmpty())
        return;
    m_services.prompter->message(
        QStringLiteral("Some notes could not be read"),
        QStringLiteral("These files could not be opened as notes. They were left as they are:\r\n\r\n") +
            m_unreadableFiles.join(QStringLiteral("\r\n")));
    m_unreadableFiles.clear();
}

// Gives a new note the default look from the preferences, on both the editor and the record. The
// font size is kept at 1 point or more because QFont takes no point size below 1.
void TNL::applyNewNoteLook(Anote* note) const
{
    const NewNoteLook& look = m_prefs.look;
    note->setNoteColor(look.DefColor);
    QFont font(look.FontName);
    font.setPointSize(std::max(1, look.FontSize));
    font.setBold(look.bold);
    font.setItalic(look.italic);
    font.setUnderline(look.underline);
    note->RT1()->document()->setDefaultFont(font);
    note->RT1()->setCurrentFont(font);
    note->RT1()->setTextColor(BgrColor::toQColor(look.FontColor));
    note->RT1()->setLineWrapMode(m_prefs.Wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // Wrap is set on the editor and in the record, and the record is what a save writes.
    note->record().wordWrap = m_prefs.Wrap;
    note->record().alarm.AlSoundFile = m_prefs.AlSound;
}

// Makes a note window in the lowest free slot and puts it in the book of the selected line, or of
// the first book when nothing is selected. The new note becomes current. Returns false when the
// table is full, when nothing can be selected, when the root is selected, or when the selected
// line has no book.
bool TNL::SpawnNote(bool show)
{
    if (!m_tree.selected())
        m_tree.select(m_tree.firstBook());
    QTreeWidgetItem* selected = m_tree.selected();
    if (m_notes.isFull() || !selected || NoteTree::kindOf(selected) == NoteTree::Kind::Root)
        return false;
    QTreeWidgetItem* book = NoteTree::bookOf(selected);
    if (!book)
        return false;

    // CurNote points at the new slot before the window exists, so the callers' next step (LoadNote
    // in loadBook and importFile) works on this note.
    const int slot = m_notes.lowestFreeSlot();
    m_notes.CurNote = slot;
    auto* note = new Anote(slot);
    m_notes.place(slot, note);
    // The slot's designed place, at the default size from the look preferences.
    QRect place(NewNotePlace::designed(slot), QSize(m_prefs.look.DefWidth, m_prefs.look.DefHeight));
    // The note list stays above the notes: a new note it would hide stands beside it instead.
    if (isVisible() && !isMinimized()) {
        // The screen under the note's center, else the primary screen; clearOf gets the list's
        // frame and that screen's available area.
        const QScreen* screen = QGuiApplication::screenAt(place.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        place = NewNotePlace::clearOf(place, frameGeometry(), screen->availableGeometry());
    }
    note->setGeometry(place);
    // A note file whose trailer ends early leaves the place of a new note, not the corner.
    note->record().geometry = note->geometry();
    note->record().PrevH = note->height();
    applyNewNoteLook(note);
    // Each note's signals feed the list. Activation makes the note current, and hiding restyles
    // its line and saves soon. Any change restarts the shared autosave timer, losing focus saves
    // soon, and key events go to the keyboard handling and the typing sound.
    connect(note, &TPlimNoteForm::activated, this, &TNL::noteActivated);
    connect(note, &TPlimNoteForm::visibilityChanged, this, &TNL::noteVisibilityChanged);
    connect(note, &TPlimNoteForm::changed, m_autosave, qOverload<>(&QTimer::start));
    connect(note, &TPlimNoteForm::deactivated, this, &TNL::saveChangesSoon);
    connect(note, &TPlimNoteForm::editorKeyDown, this, &TNL::DoRT1keyDown);
    connect(note, &TPlimNoteForm::editorKeyPress, this, &TNL::RT1KeyPress);
    // A right-click makes the note current before the menu state is filled, so the menu shows that
    // note's settings.
    connect(note, &TPlimNoteForm::contextMenuRequested, this, [this](int slot, const QPoint& at) {
        noteActivated(slot);
        NotePopupPopup();
        NoteMenuState state;
        fillMenuState(state);
        m_notePopup->popupAt(at, state);
    });
    note->askPassword = [this](TPlimNoteForm* which) { return askPassword(which); };
    note->RT1()->setShellOpener(m_services.shell);
    m_notePopup->attachTo(note);
    note->MagneticForm1()->Margin.Enabled = m_prefs.Sticky;
    attachAlarm(note);

    // A placeholder title until the user or a loaded file gives one; the line is selected so the
    // next spawn lands in the same book.
    note->MyTreeItem = m_tree.addNoteLine(book, slot, QStringLiteral("<no title>"));
    m_tree.select(note->MyTreeItem);
    note->refreshTitleBarHint();
    // A note the user asked for is there to be typed into; notes shown while the store loads are not.
    if (show && m_loading)
        note->showNote();
    else if (show)
        note->showWithKeyboard();
    // A new note is a change to save; loading its file clears this again.
    note->markDirty();

    // No leading blank here; the close, delete and import paths in NoteCommands pass true.
    showNoteCount(false);
    // The new-note sound plays only for notes made after loading, when sound effects are on.
    if (!m_loading && m_prefs.SoundFX)
        m_services.sound->play(m_prefs.NewNoteSound);
    // Only a blank note is offered a title; a note about to be filled from a file has its own.
    if (show && !m_loading && m_prefs.TonSpawn)
        TV1TryEdit(note->MyTreeItem);
    return true;
}

// One text serves as the title bar text and as the tray icon's hint.
void TNL::showNoteCount(bool leadingBlank)
{
    const QString text = (leadingBlank ? QStringLiteral(" ") : QString()) + countText(m_notes.NoteCount());
    m_titleBar->setText(text);
    if (m_sysTray)
        m_sysTray->setHint(text);
}

// Keeps the tree selection on the note the user is working in, so later commands and menus act on
// it.
void TNL::noteActivated(int slot)
{
    m_notes.CurNote = slot;
    if (Anote* note = m_notes.at(slot))
        m_tree.select(note->MyTreeItem);
}

// A hidden note is saved soon after it hides; a shown one only has its line restyled.
void TNL::noteVisibilityChanged(int slot, bool visible)
{
    Anote* note = m_notes.at(slot);
    if (note && note->MyTreeItem)
        NoteTree::setLook(note->MyTreeItem, visible ? NoteTree::Look::ShownNote : NoteTree::Look::HiddenNote);
    if (!visible)
        saveChangesSoon();
}

// The button reports a failure, while the menu item and the tray request (tvmSpawnClick) fail
// without a message.
void TNL::SpawnButClick()
{
    if (!SpawnNote(true))
        m_services.prompter->message(QStringLiteral("Error"), QStringLiteral("Error attempting to spawn a new note"));
}

void TNL::tvmSpawnClick()
{
    SpawnNote(true);
}

void TNL::ExitButClick()
{
    close();
}

// For a quit asked from outside, including the queued quit after a failed start. The flag makes
// FormCloseQuery let the close go on without asking about notes that could not be saved.
void TNL::quitOnRequest()
{
    m_quitWithoutAsking = true;
    // A dialog waiting for an answer would hold the program in its own event loop. When it is the exit's
    // question about notes that could not be saved, that exit goes on from there.
    ProgramEnd::closeDialogs();
    // During the exit's own save, or once closing has begun, the close already under way is left
    // to finish.
    if (!m_exitSaving && !m_closing)
        close();
}

void TNL::bringToFront()
{
    // A second start is the way back to a note list put away in any manner (the program or the
    // list hidden from the tray, the list minimised or slid out), also once the tray has gone.
    m_trayMenu->revealProgram();
    m_trayMenu->revealNoteList();
    m_autoHide->SlideIn();
    // Clears only the minimised flag and keeps the other window-state flags, adding active.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TNL::SaveRegStuff()
{
    // The running values the preference table marks for exit (auto-hide, the look of new notes),
    // then the note list's own place and column widths.
    SettingsStore& settings = *m_services.settings;
    m_prefs.saveAtExit(settings);
    // What is written is the place the program last set (m_placedGeometry), not a position the
    // window system reported.
    settings.writeInteger(PreferenceTable::key(PrefId::NLt), m_placedGeometry.y());
    settings.writeInteger(PreferenceTable::key(PrefId::NLw), m_placedGeometry.width());
    settings.writeInteger(PreferenceTable::key(PrefId::NLh), m_placedGeometry.height());
    settings.writeInteger(PreferenceTable::key(PrefId::NLl), m_placedGeometry.x());
    settings.writeInteger(PreferenceTable::key(PrefId::NLMainColW), m_treeWidget->columnWidth(NoteTree::TitleColumn));
    settings.writeInteger(PreferenceTable::key(PrefId::NLAlmColW), m_treeWidget->columnWidth(NoteTree::AlarmColumn));
    settings.sync();
    m_customColors.setColors(m_customColorList);
    m_customColors.writeFile(m_services.programDirectory + QStringLiteral("/cColors.txt"));
}

// Saves every dirty note into the store and returns one line per failure, as "title: error".
// CurNote moves to each dirty note in turn, so it ends on the last one.
QStringList TNL::saveChangedNotes()
{
    QStringList failed;
    m_notes.forEach([&](int slot, Anote* note) {
        if (!note->Dirty())
            return;
        m_notes.CurNote = slot;
        QString error;
        if (!m_files.saveIntoStore(slot, &error))
            failed.append(NoteFileNames::lineTextForTitle(note->MyTitle()) + QStringLiteral(": ") + error);
    });
    return failed;
}

// Settings are written first, even if the user then decides not to quit. Returns true to let the
// window close.
bool TNL::FormCloseQuery()
{
    SaveRegStuff();
    const QStringList failed = saveChangedNotes();
    if (failed.isEmpty() || m_quitWithoutAsking)
        return true;
    const bool quitAnyway = m_services.prompter->question(
        QStringLiteral("Notes not saved"), QStringLiteral("These notes could not be saved:\r\n\r\n") +
                                               failed.join(QStringLiteral("\r\n")) +
                                               QStringLiteral("\r\n\r\nQuit anyway and lose their changes?"));
    // The system may ask the program to end while the question is up: that closes it and answers it.
    return quitAnyway || m_quitWithoutAsking;
}

// The first close asks FormCloseQuery, with m_exitSaving marking that phase so quitOnRequest does
// not call close() again. After a failed start (m_stopping) nothing is saved or asked. Once
// m_closing is set, later close events go straight through, and ended is emitted only on the first
// accepted close.
void TNL::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !m_stopping) {
        m_exitSaving = true;
        const bool quit = FormCloseQuery();
        m_exitSaving = false;
        if (!quit) {
            event->ignore();
            return;
        }
    }
    const bool first = !m_closing;
    m_closing = true;
    // The windows go now, the notes themselves with the note list: the program can be told to
    // quit while a dialog works on a note, and that dialog finishes with its note after this.
    for (int slot = 1; slot <= NoteTable::kSlots; ++slot) {
        if (Anote* note = m_notes.at(slot))
            note->QWidget::hide();
    }
    event->accept();
    ProgramEnd::closeDialogs();
    if (first)
        emit ended();
}

// Installed only on the drag handles (buildControls). A left press starts a window move and is
// consumed; every other event goes on as usual.
bool TNL::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            MoveMe(qobject_cast<QWidget*>(watched), mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The list is activated first so the drag runs in the active window.
void TNL::MoveMe(QWidget* handle, const QPoint& globalPos)
{
    activateWindow();
    // The list must not slide away under the pointer while it is being dragged.
    m_autoHide->moveStarted();
    m_magnetic->startMove(handle, globalPos);
}

// Each item is also added to the window as an action, so its shortcut works without the menu, but
// only while the focus is in the list or one of its children.
QAction* TNL::addMenuItem(const char* name, const QString& caption, const QKeySequence& shortcut, const QString& hint)
{
    QAction* action = m_treeMenu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setToolTip(screenText(hint));
    addAction(action);
    return action;
}

void TNL::buildTreeMenu()
{
    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("TVpopup"));
    m_treeMenu->setToolTipsVisible(true);
    connect(addMenuItem("tvmSpawn", QStringLiteral("&New note"), QKeySequence(QStringLiteral("Ctrl+N")),
                        QStringLiteral("Create a new blank note")),
            &QAction::triggered, this, &TNL::tvmSpawnClick);
    connect(
        addMenuItem("tvmOpenNew", QStringLiteral("Open in new note..."), QKeySequence(QStringLiteral("Ctrl+Alt+O"))),
        &QAction::triggered, this, &TNL::tvmOpenNewClick);
    m_treeMenu->addSeparator();
    connect(addMenuItem("tvmNewBook", QStringLiteral("New note&book"), QKeySequence(QStringLiteral("Ctrl+Alt+C")),
                        QStringLiteral("Create a new notebook")),
            &QAction::triggered, this, &TNL::tvmNewBookClick);
    // These items get their handlers in connectBottomButtons.
    addMenuItem("tvmSameColor", QStringLiteral("All notes same color..."), {},
                QStringLiteral("Make all notes in this Book the same color"));
    addMenuItem("tvmHideThese", QStringLiteral("Hide these notes"), {});
    addMenuItem("tvmShowThese", QStringLiteral("Show these notes"), {});
    m_treeMenu->addSeparator();
    addMenuItem("tvmStackBook", QStringLiteral("Stack this book"), {});
    addMenuItem("tvmStackAll", QStringLiteral("Stack visible notes"), {});
    addMenuItem("tvmUnstackBook", QStringLiteral("Unstack this book"), {});
    addMenuItem("tvmUnstackAll", QStringLiteral("Unstack visible notes"), {});
    m_treeMenu->addSeparator();
    connect(addMenuItem("tvmCloseNote", QStringLiteral("&Close note"), QKeySequence(QStringLiteral("Ctrl+Alt+N")),
                        QStringLiteral("Close the highlighted note")),
            &QAction::triggered, this, &TNL::tvmCloseNoteClick);
    // Its check mark is set from m_context.showingClosed after each toggle (tvmShowClosedClick).
    QAction* showClosed =
        addMenuItem("tvmShowClosed", QStringLiteral("Show closed notes"), QKeySequence(QStringLiteral("Ctrl+F10")));
    showClosed->setCheckable(true);
    connect(showClosed, &QAction::triggered, this, &TNL::tvmShowClosedClick);
    // Disabled until TVpopupPopup finds a closed line selected.
    QAction* reopen = addMenuItem("tvmReOpen", QStringLiteral("Re-open note"), {});
    reopen->setEnabled(false);
    connect(reopen, &QAction::triggered, this, &TNL::tvmReOpenClick);
    QAction* deleteClosed = addMenuItem("tvmDelClosed", QStringLiteral("Delete closed note"), {});
    deleteClosed->setEnabled(false);
    connect(deleteClosed, &QAction::triggered, this, &TNL::tvmDelClosedClick);
    QAction* deleteBook = addMenuItem("tvmDelBook", QStringLiteral("&Delete notebook"), {});
    // The Delete key belongs to the tree (it closes notes); the menu only shows it.
    deleteBook->setText(QStringLiteral("&Delete notebook\tDel"));
    connect(deleteBook, &QAction::triggered, this, &TNL::tvmDelBookClick);
    m_treeMenu->addSeparator();
    connect(addMenuItem("tvmPrefs", QStringLiteral("Prefs..."), QKeySequence(QStringLiteral("Ctrl+P"))),
            &QAction::triggered, this, &TNL::tvmPrefsClick);
    m_treeMenu->addSeparator();
    connect(addMenuItem("tvmExit", QStringLiteral("Exit Plim Notes"), {}), &QAction::triggered, this,
            &TNL::ExitButClick);
    // Item captions and states are brought up to date for the selected line just before each
    // showing.
    connect(m_treeMenu, &QMenu::aboutToShow, this, &TNL::TVpopupPopup);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens on a right-click anywhere on the list and on the tree. Tree positions are
    // mapped through its viewport, where its lines are drawn.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_treeMenu->popup(mapToGlobal(pos)); });
    m_treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_treeWidget, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_treeMenu->popup(m_treeWidget->viewport()->mapToGlobal(pos)); });
}

// The tree widget asks the list through callbacks (may a line be edited, may a drag drop here,
// what hint to show) and reports presses, keys and drops through signals.
void TNL::connectTreeEvents()
{
    m_treeWidget->tryEdit = [this](QTreeWidgetItem* line) { return TV1TryEdit(line); };
    m_treeWidget->dragOver = [this](QTreeWidgetItem* target) { return TV1DragOver(target); };
    m_treeWidget->lineHint = [this](QTreeWidgetItem* line, int* color) { return TV1ShowLineHint(line, color); };
    connect(m_treeWidget, &NoteTreeWidget::linePressed, this, &TNL::TV1MouseDown);
    // A click or a key that leaves no line selected brings the last selection back.
    connect(m_treeWidget, &NoteTreeWidget::clickHandled, this, &TNL::TV1Click);
    connect(m_treeWidget, &NoteTreeWidget::keyHandled, this, &TNL::TV1KeyDown);
    connect(m_treeWidget, &QTreeWidget::itemDoubleClicked, this, &TNL::TV1DblClick);
    connect(m_treeWidget, &NoteTreeWidget::lineDropped, this, &TNL::TV1DragDrop);
    connect(m_treeWidget, &NoteTreeWidget::deleteKeyReleased, this, &TNL::TV1KeyUp);
    connect(m_treeWidget, &QTreeWidget::itemChanged, this, &TNL::bookLineEdited);
    connect(m_treeWidget->header(), &QHeaderView::sectionClicked, this, &TNL::TV1HeaderColumnClick);
    connect(m_treeWidget, &QTreeWidget::currentItemChanged, this, &TNL::updateCloseNoteItem);
}

// Keeps the selection from before the press for TV1Click to restore. Only note lines can be
// dragged. Pressing a note line makes its note current and raises the note's window when it is
// shown.
void TNL::TV1MouseDown(QTreeWidgetItem* line, Qt::MouseButton)
{
    m_previousSelection = m_treeWidget->handleOf(m_tree.selected());
    if (NoteTree::kindOf(line) != NoteTree::Kind::Note) {
        m_treeWidget->setDragAllowed(false);
        m_dragSource = nullptr;
        return;
    }
    m_treeWidget->setDragAllowed(true);
    m_dragSource = line;
    m_notes.CurNote = NoteTree::slotOf(line);
    if (Anote* note = m_notes.current(); note && note->isVisible())
        note->raise();
    m_treeWidget->setFocus();
}

// With nothing left selected, the line selected before the press comes back, or the root when that
// line is gone.
void TNL::TV1Click()
{
    if (m_tree.selected())
        return;
    QTreeWidgetItem* previous = m_treeWidget->lineOf(m_previousSelection);
    m_tree.select(previous ? previous : m_tree.root());
}

void TNL::TV1KeyDown()
{
    TV1Click();
}

// TVdblClick picks the action and Ctrl swaps it. With the preference on and Ctrl up, or off and
// Ctrl down, the line toggles the note's visibility. Otherwise the double-click acts as one on the
// note's title bar. The note is marked changed either way.
void TNL::TV1DblClick(QTreeWidgetItem* line)
{
    Anote* note = m_notes.at(NoteTree::slotOf(line));
    if (!note)
        return;
    m_notes.CurNote = note->MyNum();
    note->markDirty();
    const bool ctrlHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (m_prefs.TVdblClick != ctrlHeld) {
        if (NoteTree::isHiddenLook(line))
            note->showNote();
        else
            note->hideNote();
    } else {
        // As the title bar does it: a protected note opens only with its password.
        note->TitleBarDblClick();
    }
    m_treeWidget->setFocus();
}

// Book lines are edited in place, and bookLineEdited checks the result. A note line is never
// edited in place but gets the retitle prompt. The root and closed lines are not editable.
bool TNL::TV1TryEdit(QTreeWidgetItem* line)
{
    switch (NoteTree::kindOf(line)) {
    case NoteTree::Kind::Book:
        return true;
    case NoteTree::Kind::Note:
        m_notes.CurNote = NoteTree::slotOf(line);
        // Not from inside the view's edit request: the prompt runs its own event loop.
        QMetaObject::invokeMethod(this, &TNL::mnuTitleClick, Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

// True only for a book line that BookCommands managed to rename.
bool TNL::TV1ValidateInplaceEdit(QTreeWidgetItem* line, const QString& newText)
{
    return NoteTree::kindOf(line) == NoteTree::Kind::Book && m_bookCommands.renameBook(line, newText);
}

// itemChanged fires for every change to a line. Only an edit of a book's title that differs from
// its directory name is handled. m_renamingBook keeps the restore below from re-entering. A
// refused rename puts the directory name back as the text.
void TNL::bookLineEdited(QTreeWidgetItem* line, int column)
{
    if (m_renamingBook || column != NoteTree::TitleColumn || NoteTree::kindOf(line) != NoteTree::Kind::Book)
        return;
    const QString directory = line->data(NoteTree::TitleColumn, Qt::UserRole).toString();
    const QString edited = line->text(NoteTree::TitleColumn);
    if (edited == directory)
        return;
    m_renamingBook = true;
    if (!TV1ValidateInplaceEdit(line, edited))
        line->setText(NoteTree::TitleColumn, directory);
    m_renamingBook = false;
}

// A dragged note may drop on another book's line or on a line inside another book. It may not drop
// on the root, its own book, lines of its own book, or lines deeper than a book's children.
// Example: over book B's line the parent is the root, so true; over a note in B the grandparent is
// the root, so true.
bool TNL::TV1DragOver(QTreeWidgetItem* target)
{
    QTreeWidgetItem* source = m_dragSource;
    if (!target || !source || target == m_tree.root() || target == source->parent())
        return false;
    if (target->parent() == source->parent())
        return false;
    if (target->parent() == m_tree.root())
        return true;
    if (!target->parent() || target->parent()->parent() != m_tree.root())
        return false;
    return true;
}

// The target may be a book or a line in one; bookOf gives the book. The drag source is cleared
// first so a later drop cannot reuse it.
void TNL::TV1DragDrop(QTreeWidgetItem* target)
{
    QTreeWidgetItem* book = NoteTree::bookOf(target);
    QTreeWidgetItem* source = m_dragSource;
    m_dragSource = nullptr;
    if (!book || !source)
        return;
    m_notes.CurNote = NoteTree::slotOf(source);
    m_noteCommands.moveCurrentTo(book, source);
}

// Runs when Delete is released. A closed line's file is deleted; a note line closes or deletes its
// note, as the ClsDel preference decides.
void TNL::TV1KeyUp()
{
    switch (NoteTree::kindOf(m_tree.selected())) {
    case NoteTree::Kind::ClosedNote:
        m_bookCommands.deleteSelectedClosed();
        break;
    case NoteTree::Kind::Note:
        m_notes.CurNote = NoteTree::slotOf(m_tree.selected());
        tvmCloseNoteClick();
        break;
    default:
        break;
    }
}

void TNL::TV1HeaderColumnClick(int section)
{
    // Each column keeps its own direction; one never sorted counts as not ascending.
    const Qt::SortOrder order = m_sortOrders.value(section, Qt::DescendingOrder) == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    // Example: the first click on a column sorts it ascending, the next descending, then ascending
    // again.
    m_sortOrders.insert(section, order);
    m_sortColumn = section;
    m_treeWidget->sortItems(section, order);
    m_treeWidget->header()->setSortIndicatorShown(true);
    m_treeWidget->header()->setSortIndicator(section, order);
}

// Hint text for a line. hintColor is -1 except for an open note's line, which carries the note's
// color.
QString TNL::TV1ShowLineHint(QTreeWidgetItem* line, int* hintColor)
{
    *hintColor = -1;
    const QString text = line->text(NoteTree::TitleColumn);
    switch (NoteTree::kindOf(line)) {
    case NoteTree::Kind::Book:
        return text + u'\n' + QString::number(line->childCount()) + QStringLiteral(" notes");
    case NoteTree::Kind::Root:
        return text + u'\n' + m_titleBar->text();
    case NoteTree::Kind::ClosedNote:
        return text;
    case NoteTree::Kind::Note:
        break;
    case NoteTree::Kind::None:
        return QString();
    }
    const Anote* note = m_notes.at(NoteTree::slotOf(line));
    if (!note)
        return text;
    *hintColor = note->record().color;
    QString hint = u'"' + note->MyTitle() + u'"';
    // A protected note keeps its text to itself until its password opens it.
    if (note->PwdOn())
        return hint;
    const QStringList lines = note->RT1()->toPlainText().split(u'\n');
    // Example: with NLhintLines set to 3 and a five-line body, three lines are shown and then
    // "..."; a negative setting shows none.
    const int shown = std::min<int>(lines.size(), std::max(0, m_prefs.NLhintLines));
    for (int i = 0; i < shown; ++i)
        hint += u'\n' + lines.at(i);
    if (lines.size() > shown)
        hint += QStringLiteral("\n...");
    return hint;
}

// Updates the items from the line selected when the menu opens; with nothing selected, the
// line-specific items are disabled. For a book, its items need at least one line in it, and only
// an empty book can be deleted. For other kinds of line those book items keep their last state.
void TNL::TVpopupPopup()
{
    auto item = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
    QTreeWidgetItem* line = m_tree.selected();
    const NoteTree::Kind kind = NoteTree::kindOf(line);
    item("tvmCloseNote")->setText(m_prefs.ClsDel ? QStringLiteral("Delete note") : QStringLiteral("&Close note"));
    updateCloseNoteItem();
    if (!line) {
        for (const char* name : {"tvmReOpen", "tvmDelClosed", "tvmSameColor", "tvmHideThese", "tvmShowThese"})
            item(name)->setEnabled(false);
        return;
    }
    item("tvmReOpen")->setEnabled(kind == NoteTree::Kind::ClosedNote);
    item("tvmDelClosed")->setEnabled(kind == NoteTree::Kind::ClosedNote);
    if (kind == NoteTree::Kind::Book) {
        const bool hasLines = line->childCount() > 0;
        for (const char* name : {"tvmSameColor", "tvmHideThese", "tvmShowThese", "tvmStackBook", "tvmUnstackBook"})
            item(name)->setEnabled(hasLines);
        item("tvmDelBook")->setEnabled(!hasLines);
    }
}

// The item's shortcut works without the menu, so its state follows the selected line rather than
// the line the menu was last opened on.
void TNL::updateCloseNoteItem()
{
    findChild<QAction*>(QStringLiteral("tvmCloseNote"))
        ->setEnabled(NoteTree::kindOf(m_tree.selected()) == NoteTree::Kind::Note);
}

void TNL::tvmOpenNewClick()
{
    m_noteCommands.importFile();
}

void TNL::tvmNewBookClick()
{
    m_bookCommands.newBook();
}

// Root and book lines do nothing. Otherwise it acts on CurNote, which the line press, Delete key
// or note menu has set.
void TNL::tvmCloseNoteClick()
{
    const NoteTree::Kind kind = NoteTree::kindOf(m_tree.selected());
    if (kind == NoteTree::Kind::Root || kind == NoteTree::Kind::Book)
        return;
    m_noteCommands.closeOrDeleteCurrent();
}

void TNL::tvmShowClosedClick()
{
    m_bookCommands.toggleClosedNotes();
    findChild<QAction*>(QStringLiteral("tvmShowClosed"))->setChecked(m_context.showingClosed);
}

void TNL::tvmReOpenClick()
{
    m_bookCommands.reopenSelected();
}

// The same path as the Delete key, acting on the selected line.
void TNL::tvmDelClosedClick()
{
    TV1KeyUp();
}

void TNL::tvmDelBookClick()
{
    m_bookCommands.deleteSelectedBook();
}

void TNL::mnuTitleClick()
{
    m_noteCommands.retitleCurrent();
}

void TNL::mnuFileSaveClick()
{
    m_noteCommands.quickSaveCurrent();
}

void TNL::mnuExportClick()
{
    m_noteCommands.exportCurrent();
}

// Each note gets its own alarm over its record's alarm fields. The alarm's text is written into
// the note's line in the alarm column.
void TNL::attachAlarm(Anote* note)
{
    auto* alarm = new NoteAlarm(note->record().alarm, *m_services.clock, *m_services.sound, *m_services.shell);
    alarm->setBigHints(m_prefs.BigHints);
    connect(note, &TPlimNoteForm::alarmTextChanged, this, [note](int, const QString& text) {
        if (note->MyTreeItem)
            note->MyTreeItem->setText(NoteTree::AlarmColumn, text);
    });
    connect(note, &TPlimNoteForm::alarmButtonClicked, this, &TNL::AlmOnButClick);
    connect(alarm, &NoteAlarm::revealProgram, m_trayMenu, &TrayMenu::revealProgram);
    connect(alarm, &NoteAlarm::beepRequested, this, [this] { m_services.prompter->beep(); });
    connect(alarm, &NoteAlarm::focusCurrentEditor, this, [this] {
        if (Anote* current = m_notes.current(); current && current->isVisible())
            current->RT1()->setFocus();
    });
    note->attachAlarm(alarm);
}

void TNL::CheckAlarm(int slot)
{
    if (Anote* note = m_notes.at(slot); note && note->alarm())
        note->alarm()->CheckAlarm();
}

// Checks every slot's alarm, or does nothing when no note is open.
void TNL::LocalTimerTimer()
{
    if (m_notes.NoteCount() == 0)
        return;
    for (int slot = 1; slot <= NoteTable::kSlots; ++slot)
        CheckAlarm(slot);
}

void TNL::StopAlmForToday()
{
    if (Anote* note = m_notes.current(); note && note->alarm())
        note->alarm()->StopAlmForToday();
}

// The note becomes current first, because both actions work on the current note. A ringing alarm
// is stopped for today; otherwise the alarm editor opens.
void TNL::AlmOnButClick(int slot)
{
    Anote* note = m_notes.at(slot);
    if (!note || !note->alarm())
        return;
    m_notes.CurNote = slot;
    m_tree.select(note->MyTreeItem);
    if (note->alarm()->isRinging())
        StopAlmForToday();
    else
        mnuAlarmClick();
    note->RT1()->setFocus();
}

// A save in the editor marks the note changed, so the next autosave writes the alarm.
void TNL::mnuAlarmClick()
{
    Anote* note = m_notes.current();
    if (!note || !note->alarm())
        return;
    AlarmEditorServices services;
    services.clock = m_services.clock;
    services.prompter = m_services.prompter;
    services.sound = m_services.sound;
    services.programDirectory = m_services.programDirectory;
    services.alarmSound = m_prefs.AlSound;
    TAlarmScreen editor(*note->alarm(), services, this);
    connect(&editor, &TAlarmScreen::saved, note, [note] { note->markDirty(); });
    editor.exec();
}

// The mail screen gets the note's title, its plain text and its RTF form.
void TNL::mnuEmailClick()
{
    Anote* note = m_notes.current();
    if (!note)
        return;
    OpenDialogCount::Guard dialogOpen;
    EmailScreenServices services;
    services.programDirectory = m_services.programDirectory;
    services.prompter = m_services.prompter;
    services.settings = m_services.settings;
    services.passwords = m_services.mailPasswords;
    const QTextDocument& document = *note->RT1()->document();
    TEmailScreen email({note->MyTitle(), documentPlainText(document), RtfWriter::write(document)}, services, this);
    email.exec();
}

void TNL::tvmPrefsClick()
{
    OpenDialogCount::Guard dialogOpen;
    PrefScreenServices services;
    services.programDirectory = m_services.programDirectory;
    services.settings = m_services.settings;
    services.prefs = &m_prefs;
    services.prompter = m_services.prompter;
    services.sound = m_services.sound;
    services.autoStart = m_services.autoStart;
    services.mailPasswords = m_services.mailPasswords;
    TPrefScreen prefs(services, this);
    // The list slides in at the old edge, switches edge, and moves horizontally to the new edge
    // while keeping its height position.
    connect(&prefs, &TPrefScreen::anchorChanged, this, [this](bool anchorLeft) {
        // Back from the old edge while the slides still know it; with auto-hide on, the watch then
        // slides the list out at the new edge.
        m_autoHide->SlideIn();
        m_autoHide->setAnchorLeft(anchorLeft);
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        move(Docking::leftEdge(anchorLeft, false, width(), screenWidth), y());
    });
    connect(&prefs, &TPrefScreen::autoHideChanged, this, [this](bool on) {
        if (on)
            m_autoHide->HideNLbutClick();
        else
            m_autoHide->ShowNLbutClick();
    });
    connect(&prefs, &TPrefScreen::treeColorChanged, this, [this](int color) { m_tree.setBackground(color); });
    connect(&prefs, &TPrefScreen::closeNoteCaptionChanged, this,
            [this](const QString& caption) { findChild<QAction*>(QStringLiteral("tvmCloseNote"))->setText(caption); });
    connect(&prefs, &TPrefScreen::hintStyleChanged, this, [this](const QString&) { installHints(); });
    prefs.exec();
}

// Program hints take the current sound and size preferences, and every open note's alarm follows
// the big-hint setting.
void TNL::installHints()
{
    installProgramHints(m_prefs.HintSound, m_prefs.SoundFX, m_prefs.BigHints, m_services.sound);
    for (int slot = 1; slot <= NoteTable::kSlots; ++slot) {
        if (Anote* note = m_notes.at(slot); note && note->alarm())
            note->alarm()->setBigHints(m_prefs.BigHints);
    }
}

// Saves every dirty note. It is skipped while loading, when new notes are dirty until their files
// are read, and while closing, when the close handler does the saving. A note's failure is
// reported once until it saves again. While a program dialog is up, failures stay unreported and
// the timer restarts so they are tried and shown later.
void TNL::autosave()
{
    if (m_loading || m_closing)
        return;
    // Over a dialog of the program's own (a question before quitting, say) a second message would
    // only stack up; such failures are tried and reported again a little later.
    const bool dialogShowing = QApplication::activeModalWidget() != nullptr;
    QStringList newlyFailed;
    m_notes.forEach([&](int slot, Anote* note) {
        if (!note->Dirty())
            return;
        QString error;
        if (m_files.saveIntoStore(slot, &error)) {
            // A success clears the note's earlier failure, so a later failure is reported again.
            m_saveFailureReported.remove(slot);
        } else if (!m_saveFailureReported.contains(slot)) {
            if (!dialogShowing)
                m_saveFailureReported.insert(slot);
            newlyFailed.append(NoteFileNames::lineTextForTitle(note->MyTitle()) + QStringLiteral(": ") + error);
        }
    });
    if (newlyFailed.isEmpty())
        return;
    if (dialogShowing) {
        m_autosave->start();
        return;
    }
    m_services.prompter->message(
        QStringLiteral("Notes not saved"),
        QStringLiteral("These notes could not be saved:\r\n\r\n") + newlyFailed.join(QStringLiteral("\r\n")) +
            QStringLiteral("\r\n\r\nTheir changes are kept and saving is tried again at every change."));
}

void TNL::saveChangesSoon()
{
    // Queued, so that a save never runs in the middle of the command that hid the note. When one
    // of the program's dialogs took the focus, the save after the quiet time covers the change.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_loading || m_closing || QApplication::activeModalWidget())
                return;
            // Any pending timer save is dropped because this save covers it.
            m_autosave->stop();
            autosave();
        },
        Qt::QueuedConnection);
}

TPnRichEdit* TNL::currentEditor() const
{
    Anote* note = m_notes.current();
    return note ? note->RT1() : nullptr;
}

// With no current note, only the note-independent fields are filled; the rest come from the
// current note's editor, window and record.
void TNL::fillMenuState(NoteMenuState& state) const
{
    const Anote* note = m_notes.current();
    state.hasNote = note != nullptr && m_notes.NoteCount() > 0;
    state.closeDeletes = m_prefs.ClsDel;
    state.menuWide = m_prefs.MenuWide;
    if (!state.hasNote)
        return;
    state.takeEditor(*note->RT1());
    state.snapping = note->MagneticForm1()->Margin.Enabled;
    state.onTop = note->record().OnTop;
    state.passwordOn = note->PwdOn();
    state.transparent = note->record().Transp;
    state.tiled = note->record().IsTiled;
    state.picturePath = note->record().MyTileBmpFile;
}

void TNL::buildNotePopup()
{
    m_notePopup = new NotePopup(this);
    const NotePopup& menu = *m_notePopup;
    // Connects one popup item to a TNL slot; the import item shares the tree menu's handler.
    const auto on = [this](QAction* item, void (TNL::*handler)()) {
        connect(item, &QAction::triggered, this, handler);
    };
    on(menu.mnuUndo, &TNL::mnuUndoClick);
    on(menu.mnuCut, &TNL::mnuCutClick);
    on(menu.mnuCopy, &TNL::mnuCopyClick);
    on(menu.mnuPaste, &TNL::mnuPasteClick);
    on(menu.mnuPasteSpec, &TNL::mnuPasteSpecClick);
    on(menu.mnuTitle, &TNL::mnuTitleClick);
    on(menu.mnuNoteColor, &TNL::mnuNoteColorClick);
    on(menu.mnuFontChoose, &TNL::mnuFontChooseClick);
    on(menu.mnuFontColor, &TNL::mnuFontColorClick);
    on(menu.mnuWrap, &TNL::mnuWrapClick);
    on(menu.mnuStick, &TNL::mnuStickClick);
    on(menu.mnuOnTop, &TNL::mnuOnTopClick);
    on(menu.mnuTileOn, &TNL::mnuTileOnClick);
    on(menu.mnuIsTiled, &TNL::mnuIsTiledClick);
    on(menu.mnuTileChoose, &TNL::mnuTileChooseClick);
    on(menu.mnuMakeDef, &TNL::mnuMakeDefClick);
    on(menu.mnuPrich, &TNL::mnuPrichClick);
    on(menu.mnuPtext, &TNL::mnuPtextClick);
    on(menu.mnuFileSave, &TNL::mnuFileSaveClick);
    on(menu.mnuImport, &TNL::tvmOpenNewClick);
    on(menu.mnuExport, &TNL::mnuExportClick);
    on(menu.mnuEmail, &TNL::mnuEmailClick);
    on(menu.mnuDate, &TNL::mnuDateClick);
    on(menu.mnuTime, &TNL::mnuTimeClick);
    on(menu.mnuAlarm, &TNL::mnuAlarmClick);
    on(menu.mnuPassword, &TNL::mnuPasswordClick);
    on(menu.mnuSpawn, &TNL::tvmSpawnClick);
    on(menu.mnuPrefs, &TNL::tvmPrefsClick);
    on(menu.mnuHelp, &TNL::mnuHelpClick);
    on(menu.mnuCloseNote, &TNL::tvmCloseNoteClick);
    on(menu.mnuExitProg, &TNL::ExitButClick);
}

void TNL::NotePopupPopup()
{
    NoteMenuState state;
    fillMenuState(state);
    m_notePopup->NotePopupPopup(state);
}

void TNL::buildDesktopIntegration()
{
    m_slideWindow = std::make_unique<WidgetAutoHideWindow>(this);
    m_autoHide = new AutoHideController(*m_slideWindow, nullptr, nullptr, this);
    m_programWindows = std::make_unique<DesktopProgramWindows>(this);
    m_trayMenu = new TrayMenu(this, *m_autoHide, *m_programWindows, this);
    m_sysTray = new TSystrayPersist(this);
    m_sysTray->setIcon(windowIcon());
    m_trayMenu->attach(*m_sysTray);
    m_sysTray->setHint(QStringLiteral("Plim Notes"));
    // Mouse movement over the list, during a drag or on the auto-hide strip, tells auto-hide that
    // the pointer is there.
    m_magnetic->OnMouseMove = [this](TMagneticForm*, QPoint&) { m_autoHide->MagneticForm1MouseMove(); };
    connect(m_slideWindow->strip(), &AutoHideStrip::touched, m_autoHide, &AutoHideController::MagneticForm1MouseMove);
    m_magnetic->OnDragEnd = [this](TMagneticForm*) { m_autoHide->moveFinished(); };
    // A switch of auto-hide, from any source, updates the preference and which of the two buttons
    // shows.
    connect(m_autoHide, &AutoHideController::autoHideSwitched, this, [this](bool on) {
        m_prefs.AutoHide = on;
        m_showListButton->setVisible(on);
        m_hideListButton->setVisible(!on);
    });
    const auto focusCurrentNote = [this] {
        if (Anote* note = m_notes.current(); note && note->isVisible()) {
            // The editor only gets the keys once its window is the active one.
            note->activateWindow();
            note->RT1()->setFocus();
        }
    };
    connect(m_autoHide, &AutoHideController::focusCurrentNoteRequested, this, focusCurrentNote);
    connect(m_trayMenu, &TrayMenu::focusCurrentNoteRequested, this, focusCurrentNote);
    connect(m_trayMenu, &TrayMenu::exitRequested, this, &TNL::ExitButClick);
    connect(m_trayMenu, &TrayMenu::newNoteRequested, this, &TNL::tvmSpawnClick);
    connect(m_trayMenu, &TrayMenu::preferencesRequested, this, &TNL::tvmPrefsClick);
    connect(m_trayMenu, &TrayMenu::stackBookRequested, this, &TNL::tvmStackBookClick);
    connect(m_trayMenu, &TrayMenu::stackAllRequested, this, &TNL::StackVisButClick);
    connect(m_trayMenu, &TrayMenu::helpRequested, m_help, &HelpWindow::showTopic);
    auto* help = new QAction(this);
    help->setObjectName(QStringLiteral("NoteListHelp"));
    // F1 opens the list's help from anywhere in the window.
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this, &TNL::HelpButClick);
}

// Buttons and menu items are found by object name, so these names must match those given in
// buildControls and buildTreeMenu.
void TNL::connectBottomButtons()
{
    const auto on = [this](const char* name, void (TNL::*handler)()) {
        connect(findChild<QToolButton*>(QLatin1String(name)), &QToolButton::clicked, this, handler);
    };
    on("HideAll", &TNL::HideAllClick);
    on("ShowAll", &TNL::ShowAllClick);
    on("PlimVis", &TNL::PlimVisClick);
    on("UnPlimVis", &TNL::UnPlimVisClick);
    on("StackVisBut", &TNL::StackVisButClick);
    on("HelpBut", &TNL::HelpButClick);
    connect(m_hideListButton, &QToolButton::clicked, m_autoHide, &AutoHideController::HideNLbutClick);
    connect(m_showListButton, &QToolButton::clicked, m_autoHide, &AutoHideController::ShowNLbutClick);
    connect(m_minimiseButton, &QToolButton::clicked, m_trayMenu, &TrayMenu::MinListButClick);
    const auto item = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
    connect(item("tvmSameColor"), &QAction::triggered, this, &TNL::tvmSameColorClick);
    connect(item("tvmHideThese"), &QAction::triggered, this, &TNL::tvmHideTheseClick);
    connect(item("tvmShowThese"), &QAction::triggered, this, &TNL::tvmShowTheseClick);
    connect(item("tvmStackBook"), &QAction::triggered, this, &TNL::tvmStackBookClick);
    connect(item("tvmStackAll"), &QAction::triggered, this, &TNL::StackVisButClick);
    connect(item("tvmUnstackBook"), &QAction::triggered, this, &TNL::tvmUnstackBookClick);
    connect(item("tvmUnstackAll"), &QAction::triggered, this, &TNL::tvmUnstackAllClick);
}

// The key comes by reference, so the keyboard handling can change it for the editor.
void TNL::DoRT1keyDown(int slot, int& key, Qt::KeyboardModifiers modifiers)
{
    if (Anote* note = m_notes.at(slot))
        NoteKeyboard::DoRT1keyDown(*note->RT1(), key, modifiers);
}

void TNL::RT1KeyPress(int)
{
    if (m_prefs.SoundFX && !m_prefs.TypeSound.isEmpty())
        m_services.sound->play(m_prefs.TypeSound);
}

void TNL::mnuUndoClick()
{
    if (TPnRichEdit* editor = currentEditor())
        m_editCommands->undo(*editor);
}

void TNL::mnuCutClick()
{
    if (TPnRichEdit* editor = currentEditor())
        m_editCommands->cut(*editor);
}

void TNL::mnuCopyClick()
{
    if (TPnRichEdit* editor = currentEditor())
        m_editCommands->copy(*editor);
}

void TNL::mnuPasteClick()
{
    if (TPnRichEdit* editor = currentEditor())
        m_editCommands->paste(*editor);
}

void TNL::mnuPasteSpecClick()
{
    if (TPnRichEdit* editor = currentEditor())
        m_editCommands->PasteSpecial(*editor);
}

void TNL::mnuDateClick()
{
    if (TPnRichEdit* editor = currentEditor())
        m_editCommands->insertDate(*editor, m_prefs.Dpaste);
}

void TNL::mnuTimeClick()
{
    if (TPnRichEdit* editor = currentEditor())
        m_editCommands->insertTime(*editor, m_prefs.Tpaste);
}

// The menu's check mark follows the wrap state that toggleWrap returns.
void TNL::mnuWrapClick()
{
    Anote* note = m_notes.current();
    if (!note)
        return;
    m_notePopup->mnuWrap->setChecked(m_editCommands->toggleWrap(*note->RT1()));
    note->markDirty();
}

void TNL::mnuNoteColorClick()
{
    if (Anote* note = m_notes.current())
        m_appearance->chooseNoteColor(*note);
}

void TNL::mnuFontChooseClick()
{
    if (Anote* note = m_notes.current())
        m_appearance->chooseFont(*note);
}

void TNL::mnuFontColorClick()
{
    if (Anote* note = m_notes.current())
        m_appearance->chooseFontColor(*note);
}

void TNL::mnuStickClick()
{
    if (Anote* note = m_notes.current())
        m_appearance->setSnapping(*note, !note->MagneticForm1()->Margin.Enabled);
}

// The list is raised again afterwards so it stays above the note just changed.
void TNL::mnuOnTopClick()
{
    Anote* note = m_notes.current();
    if (!note)
        return;
    m_appearance->setOnTop(*note, !note->record().OnTop);
    raise();
}

void TNL::mnuTileOnClick()
{
    if (Anote* note = m_notes.current())
        m_appearance->togglePicture(*note);
}

void TNL::mnuIsTiledClick()
{
    if (Anote* note = m_notes.current())
        m_appearance->setTiled(*note, !note->record().IsTiled);
}

void TNL::mnuTileChooseClick()
{
    if (Anote* note = m_notes.current())
        m_appearance->choosePicture(*note, m_services.programDirectory);
}

void TNL::mnuMakeDefClick()
{
    if (Anote* note = m_notes.current())
        m_appearance->makeDefault(*note, m_prefs.look, m_prefs.Warn);
}

// Nothing happens without a printer service.
void TNL::mnuPrichClick()
{
    Anote* note = m_notes.current();
    if (!note || !m_services.printer)
        return;
    NotePrinter(*m_services.printer, *m_services.prompter)
        .printRichText(note->MyTitle(), *note->RT1()->document(), m_prefs.Warn);
}

void TNL::mnuPtextClick()
{
    Anote* note = m_notes.current();
    if (!note || !m_services.printer)
        return;
    NotePrinter(*m_services.printer, *m_services.prompter)
        .printPlainText(note->MyTitle(), *note->RT1()->document(), m_prefs.Warn);
}

bool TNL::askPassword(TPlimNoteForm* note)
{
    TPwdScreen screen(note->password(), *m_services.prompter, this);
    // When the screen protects the note, the note is also collapsed with togglePlim unless PlimOn
    // is already true.
    connect(&screen, &TPwdScreen::PwdProtectNote, note, [note] {
        if (!note->PlimOn())
            note->togglePlim();
    });
    // A change of protection must reach the disk: marked as a change, it is saved now, and a
    // failure is reported and retried like any other.
    connect(&screen, &TPwdScreen::saveNoteRequested, this, [this, note] {
        note->markDirty();
        autosave();
    });
    screen.exec();
    // True when the screen reports success, which callers such as UnPlimVisClick use to go on with
    // that note.
    return screen.succeeded();
}

void TNL::mnuPasswordClick()
{
    if (Anote* note = m_notes.current())
        askPassword(note);
}

void TNL::mnuHelpClick()
{
    m_help->showTopic(QStringLiteral("Note_body_add_text"));
}

void TNL::HelpButClick()
{
    m_help->showTopic(QStringLiteral("NoteBooks"));
}

// Every open note in slot order.
QList<TPlimNoteForm*> TNL::openNotes() const
{
    QList<TPlimNoteForm*> notes;
    m_notes.forEach([&notes](int, Anote* note) { notes.append(note); });
    return notes;
}

QTreeWidgetItem* TNL::selectedBook() const
{
    return NoteTree::bookOf(m_tree.selected());
}

// The open notes of the selected line's book, in line order; lines with no open note in the table
// are skipped.
QList<TPlimNoteForm*> TNL::notesOfSelectedBook() const
{
    QList<TPlimNoteForm*> notes;
    QTreeWidgetItem* book = selectedBook();
    for (int i = 0; book && i < book->childCount(); ++i) {
        if (Anote* note = m_notes.at(NoteTree::slotOf(book->child(i))))
            notes.append(note);
    }
    return notes;
}

void TNL::tvmSameColorClick()
{
    if (QTreeWidgetItem* book = selectedBook()) {
        m_tree.select(book);
        if (book->childCount() > 0)
            m_appearance->sameColor(notesOfSelectedBook());
    }
}

void TNL::HideAllClick()
{
    NoteArranger::hideAll(openNotes());
    m_treeWidget->setFocus();
}

void TNL::ShowAllClick()
{
    NoteArranger::showAll(openNotes());
    m_treeWidget->setFocus();
}

void TNL::PlimVisClick()
{
    NoteArranger::plimAllVisible(openNotes());
    m_treeWidget->setFocus();
}

void TNL::UnPlimVisClick()
{
    NoteArranger::unplimAllVisible(openNotes(),
                                   [this](TPlimNoteForm* note) { return !note->PwdOn() || askPassword(note); });
    m_treeWidget->setFocus();
}

void TNL::tvmHideTheseClick()
{
    QTreeWidgetItem* line = m_tree.selected();
    if (!line)
        return;
    line->setExpanded(false);
    // Each note hidden is made current first.
    NoteArranger::hideThese(notesOfSelectedBook(), [this](TPlimNoteForm* note) { noteActivated(note->MyNum()); });
}

void TNL::tvmShowTheseClick()
{
    NoteArranger::showThese(notesOfSelectedBook());
}

// Builds the list in tree order: a book marker, then that book's open notes, for each book, empty
// ones included.
void TNL::StackVisButClick()
{
    QList<NoteArranger::Line> lines;
    QTreeWidgetItem* root = m_tree.root();
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* book = root->child(i);
        lines.append(NoteArranger::Line::book(1));
        for (int j = 0; j < book->childCount(); ++j) {
            if (Anote* note = m_notes.at(NoteTree::slotOf(book->child(j))))
                lines.append(NoteArranger::Line::noteLine(note));
        }
    }
    NoteArranger(stackingArea()).stackAll(lines);
}

// Stacks stand beside the note list, not underneath it.
QRect TNL::stackingArea() const
{
    return NoteStacking::freeArea(NoteArranger::primaryScreenGeometry(), isVisible() ? frameGeometry() : QRect());
}

// A note line stands for its book: the book line becomes the selected one. Other lines hold no book.
QTreeWidgetItem* TNL::selectBookOfSelectedNote()
{
    QTreeWidgetItem* line = m_tree.selected();
    if (NoteTree::kindOf(line) == NoteTree::Kind::Note) {
        line = NoteTree::bookOf(line);
        m_tree.select(line);
    }
    return NoteTree::kindOf(line) == NoteTree::Kind::Book ? line : nullptr;
}

void TNL::tvmStackBookClick()
{
    // Only a book, or a note line standing for its book, can be stacked; a book without open notes
    // is left alone.
    if (!selectBookOfSelectedNote())
        return;
    QList<NoteArranger::Line> children;
    for (TPlimNoteForm* note : notesOfSelectedBook())
        children.append(NoteArranger::Line::noteLine(note));
    if (!children.isEmpty())
        NoteArranger(stackingArea()).stackBook(1, children);
}

void TNL::tvmUnstackBookClick()
{
    if (selectBookOfSelectedNote())
        NoteArranger::unstack(notesOfSelectedBook());
}

void TNL::tvmUnstackAllClick()
{
    // Unstacks every open note, whatever its book.
    NoteArranger::unstack(openNotes());
}

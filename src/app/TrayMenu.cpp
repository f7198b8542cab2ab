/*
 * Builds the tray popup menu and keeps the hide state of the whole program and of the note list in
 * the two checkable items m_hide and m_hideNL. Clicks on those items undo Qt's check flip and go
 * through tmHideClick and tmHideNLClick, which read and set the checks, hide or show windows
 * through ProgramWindows and the note list, and keep AutoHideController told whether the list is
 * hidden. attach hands the menu and the left, double and right click handlers to a tray icon, and
 * the destructor takes them back. Items that belong elsewhere only emit signals.
 */
#include "app/TrayMenu.h"

#include "app/AutoHide.h"
#include "app/NoteListGlyphs.h"
#include "app/TrayMenuWindows.h"
#include "widgets/SystrayPersist.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

namespace {

// Dynamic property name holding a help context number on the menu and on items that have one.
const char* const kHelpContextProperty = "helpContext";

} // namespace

int TrayMenu::helpContextOf(const QObject* menuOrItem)
{
    // toInt of an unset property is 0, so items without a context report 0.
    return menuOrItem ? menuOrItem->property(kHelpContextProperty).toInt() : 0;
}

// The menu is created without a parent, so the destructor deletes it.
TrayMenu::TrayMenu(QWidget* noteList, AutoHideController& autoHide, ProgramWindows& windows, QObject* parent)
    : QObject(parent)
    , m_noteList(noteList)
    , m_autoHide(autoHide)
    , m_windows(windows)
    , m_menu(new QMenu)
{
    m_menu->setObjectName(QStringLiteral("TrayPopup"));
    m_menu->setProperty(kHelpContextProperty, kMenuHelpContext);
    m_menu->setToolTipsVisible(true);

    // Items appear in the menu in the order they are added here.
    m_exit = addItem("tmExit", QStringLiteral("Exit Plim Notes"), QStringLiteral("Close Plim Notes"));
    m_exit->setIcon(NoteListGlyphs::icon(NoteListGlyphs::Glyph::Exit));
    m_help = addItem("tmHelp", QStringLiteral("Help"));
    m_help->setIcon(NoteListGlyphs::icon(NoteListGlyphs::Glyph::Help));
    m_menu->addSeparator();
    m_prefs = addItem("tmPrefs", QStringLiteral("Preferences"));
    m_menu->addSeparator();
    m_stackBook = addItem("tmStackBook", QStringLiteral("Stack this NoteBook"));
    m_stackAll = addItem("tmStackAll", QStringLiteral("Stack all visible"));
    m_stackAll->setIcon(NoteListGlyphs::icon(NoteListGlyphs::Glyph::Stack));
    m_menu->addSeparator();
    m_hide = addItem("tmHide", QStringLiteral("Hide Plim Notes"),
                     QStringLiteral("Hide/reveal the NoteBooks window and all notes"), kHideHelpContext);
    m_hideNL = addItem("tmHideNL", QStringLiteral("Hide NoteBooks "), QString(), kHideHelpContext);
    m_spawn = addItem("tmSpawn", QStringLiteral("New note"), QString(), kSpawnHelpContext);
    m_spawn->setIcon(NoteListGlyphs::icon(NoteListGlyphs::Glyph::NewNote));

    // The check marks are the state the handlers read and flip; Qt's own flip on a click is undone
    // first so that a click and a call from code act alike.
    for (QAction* item : {m_hide, m_hideNL})
        item->setCheckable(true);
    connect(m_hide, &QAction::triggered, this, [this](bool checked) {
        // Qt has already flipped the check, so !checked restores the state before the click:
        // clicking an unchecked Hide gives triggered(true), the check goes back to false, and
        // tmHideClick then hides the program.
        m_hide->setChecked(!checked);
        tmHideClick();
    });
    connect(m_hideNL, &QAction::triggered, this, [this](bool checked) {
        m_hideNL->setChecked(!checked);
        tmHideNLClick();
    });
    connect(m_exit, &QAction::triggered, this, &TrayMenu::exitRequested);
    connect(m_help, &QAction::triggered, this, [this] { emit helpRequested(QStringLiteral("SysTray")); });
    connect(m_prefs, &QAction::triggered, this, &TrayMenu::preferencesRequested);
    connect(m_stackBook, &QAction::triggered, this, &TrayMenu::stackBookRequested);
    connect(m_stackAll, &QAction::triggered, this, &TrayMenu::stackAllRequested);
    connect(m_spawn, &QAction::triggered, this, &TrayMenu::newNoteRequested);
}

TrayMenu::~TrayMenu()
{
    // m_tray is null once the tray is gone; the handlers are taken back only from a tray still
    // using this menu, since they capture this.
    if (m_tray && m_tray->PopupMenu() == m_menu) {
        m_tray->setPopupMenu(nullptr);
        m_tray->OnLeftClick = nullptr;
        m_tray->OnDblClick = nullptr;
        m_tray->OnRightClick = nullptr;
    }
    delete m_menu;
}

QAction* TrayMenu::addItem(const char* name, const QString& caption, const QString& hint, int helpContext)
{
    QAction* item = m_menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    // An empty hint sets neither the tooltip nor the status tip.
    if (!hint.isEmpty()) {
        item->setToolTip(hint);
        item->setStatusTip(hint);
    }
    // Context 0 sets no property, matching the 0 that helpContextOf returns when none is set.
    if (helpContext != 0)
        item->setProperty(kHelpContextProperty, helpContext);
    return item;
}

void TrayMenu::attach(TSystrayPersist& tray)
{
    m_tray = &tray;
    tray.setPopupMenu(m_menu);
    // Each handler calls back into this object; the destructor clears them.
    tray.OnLeftClick = [this](TSystrayPersist*) { SysTrayLeftClick(); };
    tray.OnDblClick = [this](TSystrayPersist*) { SysTrayDblClick(); };
    tray.OnRightClick = [this](TSystrayPersist*) { popupAt(QCursor::pos()); };
}

void TrayMenu::popupAt(const QPoint& globalPos)
{
    m_menu->ensurePolished();
    const QSize size = m_menu->sizeHint();
    // The point becomes the menu's bottom-right corner: a 200 by 300 menu at (1900, 1060) gets its
    // top-left at (1700, 760). At (50, 40) on a screen starting at (0, 0) both sides fall off, so
    // the corner moves to (50, 40) and the menu opens down and right.
    QPoint topLeft = globalPos - QPoint(size.width(), size.height());
    // Near the top-left of a screen, growing up and left would leave the screen: Qt then moves the
    // menu back in, so the corner rule only decides the preferred side.
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        if (topLeft.x() < area.left())
            topLeft.setX(globalPos.x());
        if (topLeft.y() < area.top())
            topLeft.setY(globalPos.y());
    }
    m_menu->popup(topLeft);
}

bool TrayMenu::canHideNoteList() const
{
    // False with no tray attached, a disabled tray, or no system tray on the desktop.
    return m_tray && m_tray->Enabled() && m_tray->isTrayAvailable();
}

void TrayMenu::tmHideClick()
{
    // A checked Hide means the program is hidden now. On restore, auto-hide stays paused only if
    // the note list alone is still meant to be hidden.
    if (m_hide->isChecked()) {
        m_hide->setChecked(false);
        m_windows.restoreAll();
        m_autoHide.setNoteListHidden(m_hideNL->isChecked());
    } else {
        m_hide->setChecked(true);
        // First, so that the strip of a slid-out list goes too: no window manager minimises it.
        m_autoHide.setNoteListHidden(true);
        m_windows.minimiseAll();
    }
}

void TrayMenu::revealProgram()
{
    // Only acts while hidden, since tmHideClick toggles and would otherwise hide the program.
    if (m_hide->isChecked())
        tmHideClick();
}

void TrayMenu::revealNoteList()
{
    if (m_hideNL->isChecked())
        tmHideNLClick();
}

void TrayMenu::hideNoteList()
{
    // Auto-hide is paused before the window goes, and the check is set last as the record that the
    // list is hidden.
    m_autoHide.setNoteListHidden(true);
    if (m_noteList)
        m_noteList->hide();
    m_hideNL->setChecked(true);
}

void TrayMenu::tmHideNLClick()
{
    // Unchecked means the list is showing, so this click hides it.
    if (!m_hideNL->isChecked()) {
        hideNoteList();
        return;
    }
    m_hideNL->setChecked(false);
    // A slid-out list comes back as it was: away, with its strip on the screen.
    if (m_noteList && !m_autoHide.slidOut())
        m_noteList->show();
    // Auto-hide stays paused while the whole program is still hidden.
    m_autoHide.setNoteListHidden(m_hide->isChecked());
}

void TrayMenu::MinListButClick()
{
    // With no tray icon to bring it back, a hidden note list would leave the program unreachable.
    if (!canHideNoteList())
        return;
    hideNoteList();
}

void TrayMenu::SysTrayLeftClick()
{
    // Windows are raised before focus is asked for the current note, so that note is already
    // visible.
    m_windows.bringToFront();
    emit focusCurrentNoteRequested();
}

void TrayMenu::SysTrayDblClick()
{
    emit newNoteRequested();
}

#pragma once

#include <QObject>
#include <QPointer>

class AutoHideController;
class ProgramWindows;
class QAction;
class QMenu;
class QWidget;
class TSystrayPersist;

// The tray icon's menu and what the tray does for the note list: hiding the whole program or only
// the note list, bringing the program forward on a click and making a note on a double click. The
// commands that belong to other parts of the program (exit, help, preferences, stacking, new note)
// leave through signals.
class TrayMenu final : public QObject {
    Q_OBJECT
public:
    // Help context numbers of the menu and its items, for context help.
    static constexpr int kMenuHelpContext = 2;
    static constexpr int kHideHelpContext = 15;
    static constexpr int kSpawnHelpContext = 4;
    // The item's help context, 0 when it has none.
    static int helpContextOf(const QObject* menuOrItem);

    // noteList is the window that tmHideNL and MinListBut hide; autoHide stops watching the mouse
    // meanwhile. tray, when given, gets this menu and the click handlers; without a tray on the
    // desktop the note list is never hidden, so it stays reachable.
    TrayMenu(QWidget* noteList, AutoHideController& autoHide, ProgramWindows& windows, QObject* parent = nullptr);
    ~TrayMenu() override;

    void attach(TSystrayPersist& tray);

    QMenu* TrayPopup() const { return m_menu; }
    QAction* tmExit() const { return m_exit; }
    QAction* tmHelp() const { return m_help; }
    QAction* tmPrefs() const { return m_prefs; }
    QAction* tmStackBook() const { return m_stackBook; }
    QAction* tmStackAll() const { return m_stackAll; }
    QAction* tmHide() const { return m_hide; }
    QAction* tmHideNL() const { return m_hideNL; }
    QAction* tmSpawn() const { return m_spawn; }

    // Opens the menu growing up and to the left from the point, as from a tray in a screen corner.
    void popupAt(const QPoint& globalPos);

    // True when the note list can be put away: a tray icon is there to bring it back.
    bool canHideNoteList() const;

public slots:
    void tmHideClick();
    void tmHideNLClick();
    void MinListButClick();
    void SysTrayLeftClick();
    void SysTrayDblClick();
    // A tripping alarm brings back a program that was put away.
    void revealProgram();
    // Shows the note list if it was put away (for a second copy of the program asking for it, which
    // is the way back when the tray has gone meanwhile).
    void revealNoteList();

signals:
    void exitRequested();
    void helpRequested(const QString& topic);
    void preferencesRequested();
    void stackBookRequested();
    void stackAllRequested();
    void newNoteRequested();
    // After a left click on the tray icon: the current note, when visible, should take the keyboard.
    void focusCurrentNoteRequested();

private:
    QAction* addItem(const char* name, const QString& caption, const QString& hint = QString(), int helpContext = 0);
    void hideNoteList();

    QWidget* m_noteList;
    AutoHideController& m_autoHide;
    ProgramWindows& m_windows;
    QPointer<TSystrayPersist> m_tray;
    QMenu* m_menu;
    QAction* m_exit = nullptr;
    QAction* m_help = nullptr;
    QAction* m_prefs = nullptr;
    QAction* m_stackBook = nullptr;
    QAction* m_stackAll = nullptr;
    QAction* m_hide = nullptr;
    QAction* m_hideNL = nullptr;
    QAction* m_spawn = nullptr;
};

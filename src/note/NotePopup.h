#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QFrame;
class QMenu;
class QWidget;
class TPnRichEdit;

// What the note menu shows about the note it opens on, gathered by whoever owns the notes.
struct NoteMenuState {
    bool hasNote = true; // false while no note is open: the menu is then left as it was
    int selectionLength = 0;
    bool canUndo = false;
    bool snapping = false;
    bool wordWrap = false;
    bool onTop = false;
    bool passwordOn = false;
    bool transparent = false;
    bool tiled = false;
    QString picturePath;
    bool closeDeletes = false; // the ClsDel preference
    bool menuWide = true;      // the MenuWide preference

    // Fills the editor's part: selection length, undo, word wrap.
    void takeEditor(const TPnRichEdit& editor);
};

// The one menu that all notes share. It owns the menu items (named as the note window's handlers know them) and
// shows them either as one column or, when the wide layout is chosen, as two columns side by side with a bar
// between them, the second starting at Print. The owner connects the items' `triggered` signals to its commands
// and attaches the items to every note window so that their shortcuts work while a note has the focus.
class NotePopup final : public QObject {
    Q_OBJECT
public:
    explicit NotePopup(QObject* parent = nullptr);
    ~NotePopup() override;

    QAction* mnuUndo = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuPasteSpec = nullptr;
    QAction* N1 = nullptr;
    QAction* mnuTitle = nullptr;
    QAction* mnuNoteColor = nullptr;
    QAction* mnuFontChoose = nullptr;
    QAction* mnuFontColor = nullptr;
    QAction* N2 = nullptr;
    QAction* mnuWrap = nullptr;
    QAction* mnuStick = nullptr;
    QAction* mnuOnTop = nullptr;
    QAction* N3 = nullptr;
    QMenu* mnuTileBkgd = nullptr;
    QAction* mnuTileOn = nullptr;
    QAction* mnuIsTiled = nullptr;
    QAction* mnuTileChoose = nullptr;
    QAction* mnuMakeDef = nullptr;
    QAction* N14 = nullptr;
    QMenu* mnuPrint = nullptr;
    QAction* mnuPrich = nullptr;
    QAction* mnuPtext = nullptr;
    QAction* mnuPgraphic = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuImport = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuEmail = nullptr;
    QAction* N5 = nullptr;
    QAction* mnuDate = nullptr;
    QAction* mnuTime = nullptr;
    QAction* mnuAlarm = nullptr;
    QAction* mnuPassword = nullptr;
    QAction* N11 = nullptr;
    QAction* mnuSpawn = nullptr;
    QAction* mnuPrefs = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* N6 = nullptr;
    QAction* mnuCloseNote = nullptr;
    QAction* mnuExitProg = nullptr;

    // The top-level items in menu order, separators and the two submenu items included.
    QList<QAction*> items() const { return m_items; }
    // Every item that has a shortcut, submenu items included.
    QList<QAction*> shortcutActions() const;
    // Makes the shortcuts work while `noteWindow` is the active window.
    void attachTo(QWidget* noteWindow) const;

    // Sets enabling, check marks, captions and the layout for the note the menu opens on.
    void NotePopupPopup(const NoteMenuState& state);
    // Prepares the menu and shows it at a screen point.
    void popupAt(const QPoint& globalPos, const NoteMenuState& state);

    bool isWide() const { return m_wide; }
    // The one-column menu.
    QMenu* menu() const { return m_menu; }
    // The two-column popup and its columns.
    QFrame* widePopup() const { return m_widePopup; }
    QMenu* leftColumn() const { return m_leftColumn; }
    QMenu* rightColumn() const { return m_rightColumn; }
    bool isShown() const;

signals:
    void aboutToShow();
    void aboutToHide();

private:
    QAction* item(const char* name, const QString& caption, const QKeySequence& shortcut, const QString& hint = {});
    QAction* separator(const char* name);
    QMenu* submenu(const char* name, const QString& caption);
    void buildWidePopup();
    void afterHide();

    QList<QAction*> m_items;
    bool m_wide = false;
    QMenu* m_menu = nullptr;
    QFrame* m_widePopup = nullptr;
    QMenu* m_leftColumn = nullptr;
    QMenu* m_rightColumn = nullptr;
};

// The upper-cased extension of a picture path, dot included (".ICO"), whatever its separators.
QString upperExtension(const QString& path);

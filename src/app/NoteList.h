#pragma once

#include "app/BookCommands.h"
#include "app/NoteCommands.h"
#include "app/NoteFiles.h"
#include "app/NoteListContext.h"
#include "app/NoteTable.h"
#include "app/NoteTree.h"
#include "prefs/Preferences.h"
#include "store/CustomColors.h"
#include "store/NotebookStore.h"

#include <QPersistentModelIndex>
#include <QSet>
#include <QWidget>
#include <memory>

class AutoHideController;
class AutoStart;
class DesktopProgramWindows;
class EditCommands;
class HelpWindow;
class NoteAppearance;
class NotePopup;
struct NoteMenuState;
class PrinterSink;
class TSystrayPersist;
class TrayMenu;
class WidgetAutoHideWindow;
class Clock;
class MailPasswords;
class MidnightRearmer;
class TMagneticForm;
class TPlimNoteForm;
class TPnRichEdit;
class Prompter;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class NoteTreeWidget;
class QAction;
class QTreeWidgetItem;
class SettingsStore;
class ShellOpener;
class SoundPlayer;

// What the note list is given by its program (or by a test): where its files live and the
// desktop services it speaks through.
struct NoteListServices {
    QString programDirectory;
    SettingsStore* settings = nullptr;
    Prompter* prompter = nullptr;
    SoundPlayer* sound = nullptr;
    ShellOpener* shell = nullptr;
    Clock* clock = nullptr;
    AutoStart* autoStart = nullptr;
    PrinterSink* printer = nullptr;
    MailPasswords* mailPasswords = nullptr; // the mail server's password, this session and in the secret store
};

// The note list: the program's main window, a narrow borderless panel at a screen edge with the
// tree of books and notes. It owns the note table and wires the user's commands to the classes
// that carry them out.
class TNL final : public QWidget {
    Q_OBJECT
public:
    explicit TNL(const NoteListServices& services, QWidget* parent = nullptr);
    ~TNL() override;

    NoteTable& Notes() { return m_notes; }
    NoteTree& tree() { return m_tree; }
    const Preferences& preferences() const { return m_prefs; }
    Preferences& preferences() { return m_prefs; }
    NoteFiles& noteFiles() { return m_files; }
    const NotebookStore& store() const { return m_store; }
    bool isLoading() const { return m_loading; }
    // The note list has saved and closed for good: the program is to end.
    bool hasEnded() const { return m_closing; }

    bool SpawnNote(bool show);
    void GetExistingNotes(const QString& rootName);
    void SaveRegStuff();

    // Saves every changed note, as at exit; returns the titles of those that could not be saved.
    QStringList saveChangedNotes();
    // How long after the last change a note is saved on its own.
    static constexpr int kAutosaveDelayMs = 3000;
    QTimer* autosaveTimer() const { return m_autosave; }
    // Saves the changed notes now; a note that cannot be saved is reported once until it saves again.
    void autosave();
    // Saves the changed notes as soon as control returns to the event loop, without waiting for
    // the quiet time after typing: the user has left the note or hidden it.
    void saveChangesSoon();

    QMenu* TVpopup() const { return m_treeMenu; }
    BookCommands& bookCommands() { return m_bookCommands; }
    NoteCommands& noteCommands() { return m_noteCommands; }

    // Tree events.
    void TV1MouseDown(QTreeWidgetItem* line, Qt::MouseButton button);
    void TV1Click();
    void TV1KeyDown();
    void TV1DblClick(QTreeWidgetItem* line);
    bool TV1TryEdit(QTreeWidgetItem* line);
    bool TV1ValidateInplaceEdit(QTreeWidgetItem* line, const QString& newText);
    bool TV1DragOver(QTreeWidgetItem* target);
    void TV1DragDrop(QTreeWidgetItem* target);
    void TV1KeyUp();
    void TV1HeaderColumnClick(int section);
    QString TV1ShowLineHint(QTreeWidgetItem* line, int* hintColor);
    void TVpopupPopup();

public slots:
    void ExitButClick();
    void SpawnButClick();
    void tvmSpawnClick();
    void tvmOpenNewClick();
    void tvmNewBookClick();
    void tvmCloseNoteClick();
    void tvmShowClosedClick();
    void tvmReOpenClick();
    void tvmDelClosedClick();
    void tvmDelBookClick();
    void mnuTitleClick();
    void mnuFileSaveClick();
    void mnuExportClick();
    void mnuAlarmClick();
    void mnuEmailClick();
    void tvmPrefsClick();
    // The note menu.
    void NotePopupPopup();
    void DoRT1keyDown(int slot, int& key, Qt::KeyboardModifiers modifiers);
    void RT1KeyPress(int slot);
    void mnuUndoClick();
    void mnuCutClick();
    void mnuCopyClick();
    void mnuPasteClick();
    void mnuPasteSpecClick();
    void mnuDateClick();
    void mnuTimeClick();
    void mnuWrapClick();
    void mnuNoteColorClick();
    void mnuFontChooseClick();
    void mnuFontColorClick();
    void mnuStickClick();
    void mnuOnTopClick();
    void mnuTileOnClick();
    void mnuIsTiledClick();
    void mnuTileChooseClick();
    void mnuMakeDefClick();
    void mnuPrichClick();
    void mnuPtextClick();
    void mnuPasswordClick();
    void mnuHelpClick();
    void tvmSameColorClick();
    // Arranging.
    void HideAllClick();
    void ShowAllClick();
    void PlimVisClick();
    void UnPlimVisClick();
    void StackVisButClick();
    void tvmHideTheseClick();
    void tvmShowTheseClick();
    void tvmStackBookClick();
    void tvmUnstackBookClick();
    void tvmUnstackAllClick();
    void HelpButClick();
    NotePopup* notePopup() const { return m_notePopup; }
    TrayMenu* trayMenu() const { return m_trayMenu; }
    AutoHideController* autoHide() const { return m_autoHide; }
    void StopAlmForToday();
    void AlmOnButClick(int slot);
    void CheckAlarm(int slot);
    void LocalTimerTimer();
    // Ends the program as the exit command does, without asking: the system asked it to stop.
    void quitOnRequest();
    void bringToFront();
    // Lets the user drag the whole window from one of its handles.
    void MoveMe(QWidget* handle, const QPoint& globalPos);

signals:
    // Sent once when the note list has saved and closed for good.
    void ended();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void buildControls();
    void buildTreeMenu();
    QAction* addMenuItem(const char* name, const QString& caption, const QKeySequence& shortcut,
                         const QString& hint = QString());
    void connectTreeEvents();
    void bookLineEdited(QTreeWidgetItem* line, int column);
    void updateCloseNoteItem();
    QToolButton* addButton(const char* name, int glyph, const QString& hint);
    void layoutControls();
    void placeAgainstEdge();
    void showNoteCount(bool leadingBlank);
    void loadBook(QTreeWidgetItem* book);
    void reportUnreadableFiles();
    void noteActivated(int slot);
    void noteVisibilityChanged(int slot, bool visible);
    void applyNewNoteLook(Anote* note) const;
    void attachAlarm(Anote* note);
    void installHints();
    void buildNotePopup();
    void buildDesktopIntegration();
    void connectBottomButtons();
    bool askPassword(TPlimNoteForm* note);
    QList<TPlimNoteForm*> openNotes() const;
    QList<TPlimNoteForm*> notesOfSelectedBook() const;
    QTreeWidgetItem* selectBookOfSelectedNote();
    QTreeWidgetItem* selectedBook() const;
    QRect stackingArea() const;
    TPnRichEdit* currentEditor() const;
    void fillMenuState(NoteMenuState& state) const;

    NoteListServices m_services;
    Preferences m_prefs;
    NotebookStore m_store;
    NoteTable m_notes;
    CustomColors m_customColors;
    NoteFiles m_files;
    NoteTreeWidget* m_treeWidget = nullptr;
    NoteTree m_tree;
    NoteListContext m_context;
    BookCommands m_bookCommands;
    NoteCommands m_noteCommands;
    QMenu* m_treeMenu = nullptr;
    MidnightRearmer* m_localTimer = nullptr;
    QTimer* m_autosave = nullptr;
    NotePopup* m_notePopup = nullptr;
    std::unique_ptr<EditCommands> m_editCommands;
    std::unique_ptr<NoteAppearance> m_appearance;
    QList<int> m_customColorList;
    std::unique_ptr<WidgetAutoHideWindow> m_slideWindow;
    AutoHideController* m_autoHide = nullptr;
    std::unique_ptr<DesktopProgramWindows> m_programWindows;
    TrayMenu* m_trayMenu = nullptr;
    TSystrayPersist* m_sysTray = nullptr;
    HelpWindow* m_help = nullptr;
    // Notes whose failed save the user has been told about; told again only after a success.
    QSet<int> m_saveFailureReported;
    QPersistentModelIndex m_previousSelection; // invalid once its line is gone
    QTreeWidgetItem* m_dragSource = nullptr;
    QHash<int, Qt::SortOrder> m_sortOrders; // by column
    int m_sortColumn = NoteTree::TitleColumn;
    bool m_renamingBook = false;
    bool m_loading = true;
    bool m_stopping = false;
    bool m_closing = false;
    bool m_quitWithoutAsking = false;
    bool m_exitSaving = false; // the exit's save runs, and may be asking about notes it could not save
    QStringList m_unreadableFiles;
    int m_notesNotOpened = 0;
    QStringList m_recoveredFiles;
    QRect m_placedGeometry; // where the program last put the list; kept for the next start

    QLabel* m_image1 = nullptr;
    QLabel* m_titleImg = nullptr;
    QLabel* m_titleBar = nullptr;
    QLabel* m_working = nullptr;
    QLabel* m_bottomBar = nullptr;
    QLabel* m_version = nullptr;
    QList<QToolButton*> m_bottomButtons;
    QToolButton* m_hideListButton = nullptr;
    QToolButton* m_showListButton = nullptr;
    QToolButton* m_minimiseButton = nullptr;
    QToolButton* m_exitButton = nullptr;
    TMagneticForm* m_magnetic = nullptr;
};

#pragma once

#include "note/NotePassword.h"
#include "store/NoteRecord.h"

#include <QImage>
#include <QWidget>

#include <functional>

class NoteAlarm;
class QFrame;
class TMagneticForm;
class QLabel;
class QPainter;
class QPushButton;
class TPnRichEdit;
class QToolButton;
class QTreeWidgetItem;

// One note on the desktop: a borderless window with a 2-pixel black frame, a coloured title bar
// and a rich-text editor. It holds the note's record; the note list owns it through the note
// table and acts on it through the slots and signals below.
class TPlimNoteForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameWidth = 2;
    static constexpr int kTitleBarHeight = 18;
    static constexpr int kMinimumWidth = 50;

    explicit TPlimNoteForm(int slot, QWidget* parent = nullptr);
    ~TPlimNoteForm() override;

    int MyNum() const { return m_slot; }
    NoteRecord& record() { return m_record; }
    const NoteRecord& record() const { return m_record; }

    QString MyTitle() const { return m_record.MyTitle; }
    void setMyTitle(const QString& title);
    bool Dirty() const { return m_dirty; }
    // Something to save changed: text, place, size, plim state, visibility, look, alarm or
    // password. Every such change goes through here, so the autosave starts for all of them.
    void markDirty();
    // What the note holds is now what its file holds.
    void markSaved() { m_dirty = false; }
    bool PlimOn() const { return m_record.PlimOn; }
    bool PwdOn() const { return m_password.PwdOn(); }
    NotePassword& password() { return m_password; }
    // Asked when a protected, plimmed note is double-clicked; true when the password was given.
    std::function<bool(TPlimNoteForm*)> askPassword;

    TPnRichEdit* RT1() const { return m_editor; }
    QLabel* TitleBar() const { return m_titleBar; }
    TMagneticForm* MagneticForm1() const { return m_magnetic; }
    QWidget* AlmOnPanel() const { return m_alarmPanel; }
    QPushButton* AlmOnBut() const { return m_alarmButton; }

    // The alarm of this note; the window owns it and shows its state on the alarm button.
    void attachAlarm(NoteAlarm* alarm);
    NoteAlarm* alarm() const { return m_alarm; }

    // The background picture: loaded at once when the file exists.
    void setMyTileBmpFile(const QString& path);
    void setTransp(bool on);
    void setIsTiled(bool tiled);
    const QImage& picture() const { return m_picture; }

    // The note colour (0x00BBGGRR) on the editor and the title bar, with a readable title colour.
    void setNoteColor(int color);
    // The colour of the title's letters and of the hide glyph.
    QColor titleTextColor() const;
    // Puts the window where the record says and shows or hides it; used after a load.
    void applyRecord();
    // Copies the window's own state (geometry, visibility, word wrap) into the record before a save. Where the
    // window stands only because it was brought onto the screens, the record keeps the place it asked for.
    void captureWindowState();
    // Brings the window onto the screens there are now, no larger than its screen and with its title bar in
    // reach; a window wholly on them stays. Not a change to save: the record keeps its place until the user moves
    // or sizes the note. Done whenever the note shows and whenever the screens change.
    void keepOnScreen();

    // The collapsed height every note plims to, shared by all notes.
    static int plimmedHeight();
    static void setPlimmedHeight(int height);
    int collapsedHeightOfThisWindow() const;

    // Collapses to the title bar, or restores the height before that.
    void togglePlim();
    // The title bar's double click: a protected note plims without asking but opens only with its password.
    void TitleBarDblClick();
    void hideNote();
    void showNote();
    // Shows the note in front as the active window with the caret in its editor, so that typing lands in it.
    void showWithKeyboard();

    // A suffix the note list shows under every title bar hint.
    static QString titleBarHintSuffix();

signals:
    // The user acted on this note: it becomes the current note.
    void activated(int slot);
    void titleChanged(int slot);
    void changed(int slot);
    void visibilityChanged(int slot, bool visible);
    // The note window stopped being the active window: the user has turned to something else.
    void deactivated(int slot);
    void contextMenuRequested(int slot, const QPoint& globalPos);
    void alarmButtonClicked(int slot);
    // A key is about to reach the editor; setting `key` to 0 keeps it from the editor.
    void editorKeyDown(int slot, int& key, Qt::KeyboardModifiers modifiers);
    void editorKeyPress(int slot);
    // The alarm's text for the note list's alarm column changed.
    void alarmTextChanged(int slot, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void updateTreeLine() {}

private:
    void buildLayout();
    void layoutChildren();
    void applyResizeRule();
    bool handleTitleBarMouse(QEvent* event);
    void leaveStackIfMoved();
    void magneticMouseDown();
    void showAlarmDisplay();
    void applyTransparency();
    void updateTitleColors();
    void paintPicture(QPainter& painter) const;

    int m_slot = 0;
    NoteRecord m_record;
    bool m_dirty = false;
    bool m_inResizeRule = false;
    // The geometry last loaded or saved: moving or sizing away from it is a change to save.
    QRect m_cleanGeometry;
    // Where keepOnScreen last put the window; while it stands there, the record's own place is the one wanted.
    QRect m_placedGeometry;
    bool m_placing = false;
    void markGeometryChange();
    bool m_painting = false;
    NotePassword m_password;
    QImage m_picture;
    NoteAlarm* m_alarm = nullptr;
    TMagneticForm* m_magnetic = nullptr;

    QLabel* m_titleBar = nullptr;
    QFrame* m_separator = nullptr;
    QToolButton* m_hideButton = nullptr;
    QWidget* m_alarmPanel = nullptr;
    QPushButton* m_alarmButton = nullptr;
    TPnRichEdit* m_editor = nullptr;
};

// A live note: the window plus its line in the note list tree.
class Anote final : public TPlimNoteForm {
    Q_OBJECT
public:
    using TPlimNoteForm::TPlimNoteForm;

    QTreeWidgetItem* MyTreeItem = nullptr;
    // The book line's text, for file names and the title bar hint.
    QString bookName() const;
    void refreshTitleBarHint();

protected:
    void updateTreeLine() override;
};

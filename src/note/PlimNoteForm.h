#pragma once

#include "store/NoteRecord.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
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
    void setDirty(bool dirty) { m_dirty = dirty; }
    bool PlimOn() const { return m_record.PlimOn; }

    QTextEdit* RT1() const { return m_editor; }
    QLabel* TitleBar() const { return m_titleBar; }

    // The note colour (0x00BBGGRR) on the editor and the title bar, with a readable title colour.
    void setNoteColor(int color);
    // Puts the window where the record says and shows or hides it; used after a load.
    void applyRecord();
    // Copies the window's own state (geometry, visibility, word wrap) into the record before a save.
    void captureWindowState();

    // The collapsed height every note plims to, shared by all notes.
    static int plimmedHeight();
    static void setPlimmedHeight(int height);
    int collapsedHeightOfThisWindow() const;

    // Collapses to the title bar, or restores the height before that.
    void togglePlim();
    void hideNote();
    void showNote();

    // A suffix the note list shows under every title bar hint.
    static QString titleBarHintSuffix();

signals:
    // The user acted on this note: it becomes the current note.
    void activated(int slot);
    void titleChanged(int slot);
    void visibilityChanged(int slot, bool visible);
    void contextMenuRequested(int slot, const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void updateTreeLine() {}

private:
    void buildLayout();
    void layoutChildren();
    void applyResizeRule();
    bool handleTitleBarMouse(QEvent* event);

    int m_slot = 0;
    NoteRecord m_record;
    bool m_dirty = false;
    bool m_inResizeRule = false;
    // The geometry last loaded or saved: moving or sizing away from it is a change to save.
    QRect m_cleanGeometry;
    void markGeometryChange();
    QPoint m_dragOffset;
    bool m_dragging = false;

    QLabel* m_titleBar = nullptr;
    QFrame* m_separator = nullptr;
    QToolButton* m_hideButton = nullptr;
    QWidget* m_alarmPanel = nullptr;
    QPushButton* m_alarmButton = nullptr;
    QTextEdit* m_editor = nullptr;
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

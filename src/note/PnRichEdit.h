#pragma once

#include <QList>
#include <QTextCursor>
#include <QTextEdit>

class ShellOpener;

// The body of a note: a rich-text editor with the limits and habits of the note editor. It refuses text past its
// maximum length (typing, pasting and dropping alike), keeps at most a few undo steps, shows web addresses it finds
// in the text as links without touching the stored formatting and opens them on click, keeps its selection visible
// when the focus leaves, and can draw its text over whatever its window paints behind it. Pasted or dropped data
// with nothing in it does nothing, and pasted pictures enter the note only when their data came with them. Each
// underline kind looks like itself, including those Qt cannot draw.
class TPnRichEdit final : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxLength = 8388608;
    static constexpr int kDefaultUndoLimit = 8;

    explicit TPnRichEdit(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int characters) { m_maxLength = characters; }
    // Characters in the document, paragraph breaks counted as one each.
    int textLength() const;

    int undoLimit() const { return m_undoLimit; }
    void setUndoLimit(int steps);
    // Whether an undo step is left within the limit.
    bool canUndo() const;
    void undoLastAction();
    void redoLastAction();

    bool wordWrap() const { return lineWrapMode() != QTextEdit::NoWrap; }
    void setWordWrap(bool on);

    bool isTransparent() const { return m_transparent; }
    // Leaves the background unpainted so that a picture drawn by the window shows behind the text.
    void setTransparent(bool on);

    // Replaces the selection (or inserts at the caret) when the result fits within the maximum length.
    bool replaceSelection(const QString& text);

    // Where a detected web address is opened; without one the click only emits urlClicked.
    void setShellOpener(ShellOpener* opener) { m_shellOpener = opener; }

    // The web addresses found in the text, as document ranges, in no particular order.
    QList<QTextCursor> links() const { return m_links; }
    // The address under a viewport point, or an empty string.
    QString linkAt(const QPoint& viewportPos) const;
    // What the shell is given for a detected address: "www." addresses get a scheme.
    static QString linkTarget(const QString& address);

    // The text as paragraphs.
    int lineCount() const;
    QString line(int index) const;
    void insertLine(int index, const QString& text);
    void deleteLine(int index);

    // Pictures come only from the note itself or from data inside what was pasted: a name that points
    // anywhere else (a file, a device, a pipe, the network) loads nothing.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // Sent before the editor acts on a key; a receiver that sets `key` to 0 keeps the key from the editor.
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);
    // A character is being typed.
    void keyPress(const QString& text);
    void mouseDown(Qt::MouseButton button, const QPoint& pos);
    void urlClicked(const QString& address);
    // A right click away from a link, or the menu key: the note's menu should open there.
    void popupRequested(const QPoint& globalPos);
    // Input was refused because it would pass the maximum length.
    void maxLengthExceeded();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool fits(int added, int removed) const;
    void removeMissingPictures(int from, int to);
    int linkIndexAt(const QPoint& viewportPos) const;
    void onContentsChange(int position, int removed, int added);
    void scanBlock(const QTextBlock& block);
    void refreshLinkSelections();
    void onUndoCommandAdded();
    void trimUndoSteps();
    void keepSelectionColours();
    bool claimedByWindowShortcut(const QKeyEvent* event) const;

    int m_maxLength = kDefaultMaxLength;
    int m_undoLimit = kDefaultUndoLimit;
    // Qt's undo stack counts the single changes an edit is made of, while undo takes back a whole edit: a format
    // change is often two or more entries. The depth of the stack after each edit within reach (and each one that
    // can be redone) marks where one step ends, oldest first. Entries at or below the floor are out of reach.
    QList<int> m_stepEnds;
    int m_undoFloor = 0;
    // The depth when the document last changed: where a new edit starts.
    int m_undoDepth = 0;
    // Set while an edit is being folded into the one before it, which stays one step.
    bool m_joiningStep = false;
    bool m_transparent = false;
    bool m_adjustingPalette = false;
    ShellOpener* m_shellOpener = nullptr;
    QList<QTextCursor> m_links;
    // The link and button of the press that may become a link click.
    int m_pressedLink = -1;
    QString m_pressedAddress;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
};

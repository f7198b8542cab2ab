/*
 * Implements the note body: a rich-text editor that caps its length, limits undo to whole steps
 * and shows web addresses as links. Key presses, input method commits, pastes, drops and
 * replaceSelection check fits() against m_maxLength before the base editor acts, and emit
 * maxLengthExceeded when they refuse. Two document signals keep shared state current:
 * contentsChange rescans the changed paragraphs into m_links, which are drawn as extra selections,
 * and undoCommandAdded records in m_stepEnds where each edit ends on Qt's undo stack, so that
 * canUndo stops at m_undoFloor. The mouse handlers use linkIndexAt so that a press and release on
 * the same link becomes urlClicked and a shell open. Pasted pictures whose data cannot be loaded
 * are removed inside the paste's own undo step.
 */
#include "PnRichEdit.h"

#include "note/UnderlinePainter.h"
#include "platform/ShellOpener.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QUrl>

namespace {

// The address forms the rich-edit control recognises, found anywhere a word may start.
const QRegularExpression& linkPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![\\w@.\\-/])(?:(?:https?|ftp|file|gopher|nntp|telnet|wais|prospero|notes)://"
                       "|(?:mailto|news):|www\\.)"
                       "[^\\s<>\"{}|\\\\^`\\x{2028}\\x{2029}\\x{fffc}]+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Punctuation that ends a sentence rather than the address it follows.
int trimmedLinkLength(const QString& text, int start, int length)
{
    const QString trailing = QStringLiteral(".,;:!?'\")]}");
    while (length > 0) {
        const QChar last = text.at(start + length - 1);
        if (!trailing.contains(last))
            break;
        if (last == QLatin1Char(')')) {
            const QStringView body = QStringView(text).mid(start, length);
            if (body.count(QLatin1Char('(')) >= body.count(QLatin1Char(')')))
                break;
        }
        --length;
    }
    return length;
}

int schemeLength(const QStringView candidate)
{
    const int colon = candidate.indexOf(QLatin1Char(':'));
    if (candidate.startsWith(QLatin1String("www."), Qt::CaseInsensitive) && (colon < 0 || colon > 4))
        return 4;
    if (candidate.mid(colon + 1).startsWith(QLatin1String("//")))
        return colon + 3;
    return colon + 1;
}

// No side longer than a note file's pictures may have.
constexpr int kMaxPictureSide = 16384;

// The picture a data: address carries, when it is one the note can keep: a whole picture Qt reads, within the
// size a note file allows. Empty otherwise.
QByteArray pictureFromDataAddress(const QUrl& address)
{
    // data:[<media type>][;base64],<data>
    const QByteArray path = address.path(QUrl::FullyEncoded).toLatin1();
    // The part after the comma is the payload; the lower-cased header lets "IMAGE/PNG;BASE64" pass
    // as well.
    const qsizetype comma = path.indexOf(',');
    if (comma < 0)
        return QByteArray();
    const QByteArray header = path.left(comma).toLower();
    if (!header.startsWith("image/"))
        return QByteArray();
    // Percent-decoding comes first, then base64 only when the header asks for it. The raw encoded
    // bytes are returned, not a decoded image.
    QByteArray data = QByteArray::fromPercentEncoding(path.mid(comma + 1));
    if (header.endsWith(";base64"))
        data = QByteArray::fromBase64(data);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // size() reads only the header, so oversized or unreadable pictures are refused before read()
    // decodes the whole picture. A format that cannot report its size is refused too.
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.isEmpty() || pixels.width() > kMaxPictureSide ||
        pixels.height() > kMaxPictureSide || reader.read().isNull())
        return QByteArray();
    return data;
}

// Any other type, including an empty QVariant when no resource exists, counts as no picture.
bool isPicture(const QVariant& resource)
{
    switch (resource.userType()) {
    case QMetaType::QByteArray:
        return !resource.toByteArray().isEmpty();
    case QMetaType::QImage:
        return !qvariant_cast<QImage>(resource).isNull();
    case QMetaType::QPixmap:
        return !qvariant_cast<QPixmap>(resource).isNull();
    default:
        return false;
    }
}

// Data with no format at all is what the clipboard gives when nothing owns it.
bool hasContent(const QMimeData* source)
{
    // A null pointer also counts as no content.
    return source && !source->formats().isEmpty();
}

} // namespace

// Sets the default look and behaviour and wires the document signals. The link list and the undo
// records depend on these connections from the start.
TPnRichEdit::TPnRichEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("RT1"));
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(true);
    setTabChangesFocus(false);
    // Only a click gives the editor focus; Tab never does.
    setFocusPolicy(Qt::ClickFocus);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Without tracking, mouseMoveEvent would arrive only while a button is held, and the pointer
    // would not change over links.
    viewport()->setMouseTracking(true);
    // A note's look until its own colour and font are set: pale yellow, Tahoma 9 points (15 pixels at 120 per inch).
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xBF));
    setPalette(pal);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    // Called here as well, because changeEvent may not see a PaletteChange for a palette set
    // during construction.
    keepSelectionColours();
    new UnderlinePainter(document()); // owned by the document

    connect(document(), &QTextDocument::contentsChange, this, &TPnRichEdit::onContentsChange);
    connect(document(), &QTextDocument::undoCommandAdded, this, &TPnRichEdit::onUndoCommandAdded);
    // Sent after the undo stack has taken a new edit in, and after an undo or redo.
    connect(document(), &QTextDocument::contentsChange, this,
            [this] { m_undoDepth = document()->availableUndoSteps(); });
    // undoAvailable(false) with no redo steps left means the history was emptied, so every step
    // record restarts at zero.
    connect(document(), &QTextDocument::undoAvailable, this, [this](bool available) {
        // Undoing to the very start keeps the steps that can be redone; a cleared history starts afresh.
        if (!available && document()->availableRedoSteps() == 0) {
            m_stepEnds.clear();
            m_undoFloor = 0;
            m_undoDepth = 0;
        }
    });
}

// characterCount counts the closing paragraph separator: an empty document gives 1 - 1 = 0, and
// "ab" plus "cd" on two lines gives 6 - 1 = 5.
int TPnRichEdit::textLength() const
{
    return document()->characterCount() - 1;
}

// Computed in 64 bits so that a huge insertion cannot overflow. With a length of 10, a maximum of
// 12 and 3 characters selected, typing 5 gives 10 - 3 + 5 = 12, which fits.
bool TPnRichEdit::fits(int added, int removed) const
{
    return qint64(textLength()) - removed + added <= m_maxLength;
}

// Negative values become 0. Trimming at once means a lowered limit takes effect before the next
// edit; with 0, canUndo turns false straight away.
void TPnRichEdit::setUndoLimit(int steps)
{
    m_undoLimit = qMax(0, steps);
    trimUndoSteps();
}

bool TPnRichEdit::canUndo() const
{
    // Entries at or below the floor are still on Qt's stack but are not offered.
    return document()->isUndoRedoEnabled() && document()->availableUndoSteps() > m_undoFloor;
}

void TPnRichEdit::undoLastAction()
{
    if (canUndo())
        document()->undo();
}

// Redo is not limited; only steps that were undone can come back.
void TPnRichEdit::redoLastAction()
{
    document()->redo();
}

// Records the stack depth at which the newest edit ends, then applies the limit.
void TPnRichEdit::onUndoCommandAdded()
{
    // Qt's undo stack has no limit of its own: the oldest steps stay on it but out of reach.
    const int depth = document()->availableUndoSteps();
    // A depth below the floor or below the last recorded depth means the stack no longer matches
    // the record, so it starts afresh.
    if (depth < m_undoFloor || depth < m_undoDepth) {
        m_stepEnds.clear();
        m_undoFloor = 0;
        m_undoDepth = 0;
    }
    // A new edit drops whatever could have been redone.
    while (!m_stepEnds.isEmpty() && m_stepEnds.last() > m_undoDepth)
        m_stepEnds.removeLast();
    // While removeMissingPictures joins its removal to the paste, the paste's end is replaced
    // rather than followed, so both are undone as one step.
    if (m_joiningStep && !m_stepEnds.isEmpty())
        m_stepEnds.removeLast();
    m_stepEnds.append(depth);
    m_undoDepth = depth;
    trimUndoSteps();
}

// Counts the step ends the current depth can reach by undo, leaving out those that only redo can
// reach.
void TPnRichEdit::trimUndoSteps()
{
    const int depth = document()->availableUndoSteps();
    qsizetype reachable = 0;
    while (reachable < m_stepEnds.size() && m_stepEnds.at(reachable) <= depth)
        ++reachable;
    // With a limit of 2, ends [2,4,7] and depth 7, the floor becomes 2 and the ends [4,7]: undo
    // goes from 7 to 4, then from 4 to 2, and stops.
    while (reachable > m_undoLimit) {
        m_undoFloor = m_stepEnds.takeFirst();
        --reachable;
    }
}

void TPnRichEdit::setWordWrap(bool on)
{
    setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

// With no fill, the viewport stops painting its Base colour, so whatever the parent draws stays
// visible under the text.
void TPnRichEdit::setTransparent(bool on)
{
    m_transparent = on;
    viewport()->setAutoFillBackground(!on);
    viewport()->update();
}

// The selected characters count as removed. An empty text with a selection simply deletes the
// selection.
bool TPnRichEdit::replaceSelection(const QString& text)
{
    QTextCursor cursor = textCursor();
    if (!fits(int(text.size()), cursor.selectionEnd() - cursor.selectionStart())) {
        emit maxLengthExceeded();
        return false;
    }
    cursor.insertText(text);
    // The edited copy is set back so that the caret ends after the inserted text.
    setTextCursor(cursor);
    return true;
}

// Copies the active highlight colours into the inactive group. It returns early when they already
// match, which keeps setPalette from being called again and again.
void TPnRichEdit::keepSelectionColours()
{
    // The selection keeps its colours while another window has the focus.
    QPalette pal = palette();
    if (pal.color(QPalette::Inactive, QPalette::Highlight) == pal.color(QPalette::Active, QPalette::Highlight) &&
        pal.color(QPalette::Inactive, QPalette::HighlightedText) ==
            pal.color(QPalette::Active, QPalette::HighlightedText))
        return;
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    // setPalette sends a PaletteChange; the flag keeps changeEvent from calling back into this
    // method.
    m_adjustingPalette = true;
    setPalette(pal);
    m_adjustingPalette = false;
}

// A palette set from outside, such as a note colour, has its inactive highlight copied again.
void TPnRichEdit::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_adjustingPalette)
        keepSelectionColours();
}

void TPnRichEdit::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    // The underlines Qt cannot draw go over the text, offset as Qt offsets the document.
    const int x = isRightToLeft() ? horizontalScrollBar()->maximum() - horizontalScrollBar()->value()
                                  : horizontalScrollBar()->value();
    // Right-to-left scrolling counts from the right edge, so the offset there is maximum minus
    // value.
    const QPointF offset(-x, -verticalScrollBar()->value());
    QPainter painter(viewport());
    painter.translate(offset);
    const QTextCursor cursor = textCursor();
    UnderlinePainter::Colours colours;
    colours.text = palette().color(QPalette::Text);
    colours.selectedText = palette().color(QPalette::HighlightedText);
    colours.selectionStart = cursor.selectionStart();
    colours.selectionEnd = cursor.selectionEnd();
    // The dirty rectangle is moved into document coordinates; the selection range lets underlines
    // inside it use the highlighted text colour.
    UnderlinePainter::paint(painter, *document(), QRectF(event->rect()).translated(-offset), colours);
}

// Only enabled actions added to the top-level window itself are checked against the exact key
// combination.
bool TPnRichEdit::claimedByWindowShortcut(const QKeyEvent* event) const
{
    const QKeySequence sequence(event->keyCombination());
    const QWidget* owner = window();
    // An editor that is its own window has no window shortcuts to defer to.
    if (!owner || owner == this)
        return false;
    const QList<QAction*> actions = owner->actions();
    for (const QAction* action : actions) {
        if (action->isEnabled() && action->shortcuts().contains(sequence))
            return true;
    }
    return false;
}

bool TPnRichEdit::event(QEvent* event)
{
    // The note's menu shortcuts (Ctrl+C remembers the style, Ctrl+Z keeps to the undo limit) come before the
    // editor's own handling of the same keys.
    if (event->type() == QEvent::ShortcutOverride && claimedByWindowShortcut(static_cast<QKeyEvent*>(event))) {
        // Ignoring the override lets Qt fire the window's shortcut; returning true keeps the
        // editor from claiming the key.
        event->ignore();
        return true;
    }
    return QTextEdit::event(event);
}

// The order matters: keyDown may cancel the key, then undo and redo, keyPress, the keypad filter
// and the length check run before the base editor sees the key.
void TPnRichEdit::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    emit keyDown(key, event->modifiers());
    // A receiver of keyDown set the key to 0.
    if (key == 0) {
        event->accept();
        return;
    }
    // Handled here so that undo keeps to the step limit instead of using the base editor's
    // unlimited undo.
    if (event->matches(QKeySequence::Undo)) {
        undoLastAction();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redoLastAction();
        event->accept();
        return;
    }

    const QString text = event->text();
    if (!text.isEmpty())
        emit keyPress(text);

    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Control characters such as Backspace's do not count as typed text; tab does.
    const bool typesText = !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'));
    // Qt would type the character of a keypad key held with Ctrl; here those keys only step the font size. (Ctrl
    // with Alt is AltGr on Windows and types.)
    if (typesText && modifiers.testFlag(Qt::KeypadModifier) && modifiers.testFlag(Qt::ControlModifier) &&
        !modifiers.testFlag(Qt::AltModifier)) {
        event->accept();
        return;
    }
    if (!isReadOnly()) {
        int inserted = 0;
        // Return and Enter add one paragraph separator, whatever their text says.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            inserted = 1;
        else if (typesText)
            inserted = int(text.size());
        const QTextCursor cursor = textCursor();
        // Deletions and navigation always pass; only input that adds characters is measured.
        if (inserted > 0 && !fits(inserted, cursor.selectionEnd() - cursor.selectionStart())) {
            emit maxLengthExceeded();
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

// Only committed text is measured; preedit text is not. A refused commit drops the whole event.
void TPnRichEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QTextCursor cursor = textCursor();
    if (!event->commitString().isEmpty() &&
        !fits(int(event->commitString().size()), cursor.selectionEnd() - cursor.selectionStart())) {
        emit maxLengthExceeded();
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

// Formatless data would otherwise be offered to Qt's check, which reads a first format.
bool TPnRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return hasContent(source) && QTextEdit::canInsertFromMimeData(source);
}

// Checks the length, lets Qt insert, then strips pictures in the inserted range that have no data.
void TPnRichEdit::insertFromMimeData(const QMimeData* source)
{
    // Qt's own insertion reads the first format without asking whether there is one.
    if (!hasContent(source) || isReadOnly())
        return;
    // Measured the way the editor will build the inserted text.
    int incoming = 0;
    // HTML is measured as the plain text of its fragment, so markup does not count. A paste that
    // measures 0, such as a picture alone, skips the check.
    if (acceptRichText() && source->hasHtml())
        incoming = int(QTextDocumentFragment::fromHtml(source->html(), document()).toPlainText().size());
    else if (source->hasText())
        incoming = int(source->text().size());
    const QTextCursor cursor = textCursor();
    const int replaced = cursor.selectionEnd() - cursor.selectionStart();
    if (incoming > 0 && !fits(incoming, replaced)) {
        emit maxLengthExceeded();
        return;
    }
    const int start = cursor.selectionStart();
    // Characters outside the selection; after the insertion the new length minus these gives the
    // inserted count. A 20-character text with 5 selected at 3 keeps 15; if the length becomes 27,
    // positions 3 to 15 are checked.
    const int kept = textLength() - replaced;
    QTextEdit::insertFromMimeData(source);
    removeMissingPictures(start, start + textLength() - kept);
}

// Only data: images are ever loaded; other resource types get an empty string.
QVariant TPnRichEdit::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::ImageResource &&
        name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        const QByteArray picture = pictureFromDataAddress(name);
        if (!picture.isEmpty())
            return picture;
    }
    // An empty value rather than none: with none the document would go on to open the name as a file.
    if (type == QTextDocument::ImageResource)
        return QByteArray();
    return QString();
}

// A pasted picture whose data did not come with it would show as a blank box and be gone at the next save;
// it does not enter the note. Removed within the paste's own undo step.
void TPnRichEdit::removeMissingPictures(int from, int to)
{
    // Picture positions are gathered first, clipped to the range, and removed afterwards.
    QTextDocument* doc = document();
    QList<int> missing;
    // Every block that overlaps [from, to) is visited, and each fragment is clipped to the range.
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int first = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (!fragment.charFormat().isImageFormat() || first >= end)
                continue;
            const QUrl name(fragment.charFormat().toImageFormat().name());
            // Asks the document for the picture under its name; isPicture decides whether anything
            // usable came back.
            if (isPicture(doc->resource(QTextDocument::ImageResource, name)))
                continue;
            for (int position = first; position < end; ++position)
                missing.append(position);
        }
    }
    if (missing.isEmpty())
        return;
    QTextCursor cursor(doc);
    // The flag tells onUndoCommandAdded to merge this change into the paste's step rather than
    // start a new step.
    m_joiningStep = true;
    cursor.joinPreviousEditBlock();
    // From the end, so the positions still to go stay where they are.
    for (auto position = missing.crbegin(); position != missing.crend(); ++position) {
        cursor.setPosition(*position);
        cursor.setPosition(*position + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    m_joiningStep = false;
}

// mouseDown is emitted before anything else. A left or right press on a link records the link's
// index, the button and the address text.
void TPnRichEdit::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit mouseDown(event->button(), pos);
    m_pressedLink = -1;
    m_pressedButton = Qt::NoButton;
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        m_pressedLink = linkIndexAt(pos);
        if (m_pressedLink >= 0) {
            m_pressedButton = event->button();
            m_pressedAddress = m_links.at(m_pressedLink).selectedText();
            // A right press on a link does not reach the base editor, so the caret and selection
            // stay put. A left press still places the caret.
            if (event->button() == Qt::RightButton) {
                event->accept();
                return;
            }
        }
    }
    QTextEdit::mousePressEvent(event);
}

// The base handling runs first so that drag selection still works; then the pointer shape follows
// the link under it.
void TPnRichEdit::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    const bool overLink = linkIndexAt(event->position().toPoint()) >= 0;
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

// A link click needs the same button released over the same link index with unchanged text.
void TPnRichEdit::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasLinkPress = m_pressedButton != Qt::NoButton && event->button() == m_pressedButton;
    QString address;
    if (wasLinkPress) {
        const int released = linkIndexAt(event->position().toPoint());
        // A rescan in onContentsChange resets m_pressedLink, so an edit between press and release
        // cancels the click.
        if (released >= 0 && released == m_pressedLink && m_links.at(released).selectedText() == m_pressedAddress)
            address = m_pressedAddress;
    }
    // Releasing another button leaves the pending press alone.
    if (event->button() == m_pressedButton) {
        m_pressedLink = -1;
        m_pressedButton = Qt::NoButton;
    }
    // A right release after a right press on a link is kept from the base editor, matching the
    // press it never saw.
    if (event->button() != Qt::RightButton || !wasLinkPress)
        QTextEdit::mouseReleaseEvent(event);
    if (!address.isEmpty()) {
        emit urlClicked(address);
        if (m_shellOpener)
            m_shellOpener->open(linkTarget(address));
    }
}

void TPnRichEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted in every case, so the base editor's own menu never shows. The menu key always asks
    // for the popup; only a mouse right click over a link is silent.
    event->accept();
    // A right click on a link opens the link, not the menu.
    if (event->reason() == QContextMenuEvent::Mouse && linkIndexAt(event->pos()) >= 0)
        return;
    emit popupRequested(event->globalPos());
}

QString TPnRichEdit::linkTarget(const QString& address)
{
    if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("http://") + address;
    return address;
}

QString TPnRichEdit::linkAt(const QPoint& viewportPos) const
{
    const int index = linkIndexAt(viewportPos);
    return index >= 0 ? m_links.at(index).selectedText() : QString();
}

// Maps a viewport point to document coordinates, finds the character under it, then searches
// m_links in order.
int TPnRichEdit::linkIndexAt(const QPoint& viewportPos) const
{
    if (m_links.isEmpty())
        return -1;
    const QPointF docPos(viewportPos.x() + horizontalScrollBar()->value(),
                         viewportPos.y() + verticalScrollBar()->value());
    // ExactHit gives -1 for a point away from any text.
    int position = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (position < 0)
        return -1;
    // The hit gives the nearest caret position; the character is the one on the pointer's side of it.
    const QTextBlock block = document()->findBlock(position);
    // A pointer over the right half of character 5 hits caret 6; since its x lies left of caret 6,
    // the position becomes 5.
    if (const QTextLayout* layout = block.layout()) {
        const int inBlock = position - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        if (line.isValid() && docPos.x() < layout->position().x() + line.cursorToX(inBlock))
            --position;
    }
    for (int i = 0; i < m_links.size(); ++i) {
        const QTextCursor& link = m_links.at(i);
        if (position >= link.selectionStart() && position < link.selectionEnd())
            return i;
    }
    return -1;
}

// The removed count is not needed: whole blocks from the one at the change to the one holding its
// last added character are rescanned. Cursors outside that range move with the text by themselves.
void TPnRichEdit::onContentsChange(int position, int /*removed*/, int added)
{
    QTextDocument* doc = document();
    const QTextBlock first = doc->findBlock(position);
    // position + added can lie past the end after a deletion at the end, so the last block stands
    // in.
    QTextBlock last = doc->findBlock(position + added);
    if (!last.isValid())
        last = doc->lastBlock();
    if (!first.isValid())
        return;
    const int rangeStart = first.position();
    const int rangeEnd = last.position() + last.length();
    // Each link lies in a single block, so dropping those that start in the range removes every
    // link that will be found again. Links collapsed to nothing by a deletion go too.
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                 [rangeStart, rangeEnd](const QTextCursor& link) {
                                     return !link.hasSelection() ||
                                            (link.selectionStart() >= rangeStart && link.selectionStart() < rangeEnd);
                                 }),
                  m_links.end());
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        scanBlock(block);
        if (block == last)
            break;
    }
    // Link indices may have shifted, so a pending press can no longer become a click.
    m_pressedLink = -1;
    m_pressedButton = Qt::NoButton;
    refreshLinkSelections();
}

// Match offsets are relative to the block, so block.position() turns them into document positions.
void TPnRichEdit::scanBlock(const QTextBlock& block)
{
    const QString text = block.text();
    QRegularExpressionMatchIterator it = linkPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int start = int(match.capturedStart());
        const int length = trimmedLinkLength(text, start, int(match.capturedLength()));
        if (length <= schemeLength(QStringView(text).mid(start, length)))
            continue;
        QTextCursor link(document());
        link.setPosition(block.position() + start);
        link.setPosition(block.position() + start + length, QTextCursor::KeepAnchor);
        m_links.append(link);
    }
}

// Extra selections colour and underline the links without changing the stored character formats.
// The list is replaced whole on every call.
void TPnRichEdit::refreshLinkSelections()
{
    QTextCharFormat format;
    format.setForeground(QColor(Qt::blue));
    format.setFontUnderline(true);
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(m_links.size());
    for (const QTextCursor& link : std::as_const(m_links))
        selections.append({link, format});
    setExtraSelections(selections);
}

// An empty document still has one block, so the count is never 0.
int TPnRichEdit::lineCount() const
{
    return document()->blockCount();
}

QString TPnRichEdit::line(int index) const
{
    return document()->findBlockByNumber(index).text();
}

// In a single edit block, so the insertion is undone as one step.
void TPnRichEdit::insertLine(int index, const QString& text)
{
    const QTextBlock block = document()->findBlockByNumber(index);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // The text and a break go before the existing block, so the new line takes that index and the
    // old line moves down.
    if (block.isValid()) {
        cursor.setPosition(block.position());
        cursor.insertText(text);
        cursor.insertBlock();
    } else {
        cursor.movePosition(QTextCursor::End);
        if (!document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(text);
    }
    cursor.endEditBlock();
}

// Picks the range so that the line and one adjacent break disappear together.
void TPnRichEdit::deleteLine(int index)
{
    const QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid())
        return;
    QTextCursor cursor(document());
    // For a line with a successor: from its start to the next line's start, its own break
    // included.
    if (block.next().isValid()) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (block.previous().isValid()) {
        cursor.setPosition(block.previous().position() + block.previous().length() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        // The only line is emptied; the block itself always remains.
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

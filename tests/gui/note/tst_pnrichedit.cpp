/*
 * Tests TPnRichEdit, the note's text editor built on QTextEdit: its fixed settings, a character
 * limit on typing and pasting, which pasted pictures it accepts, and an undo history of eight
 * user-level steps. It also covers links shown through extra selections, link clicks routed to a
 * ShellOpener, transparency over a painted parent, palette and shortcut precedence, key-filtering
 * signals and line helpers. FakeShellOpener records opened targets, and PaintedWindow paints red
 * behind an editor; the free functions read link texts, count picture characters and locate
 * characters on screen. Most tests show the editor and wait for exposure before sending input,
 * because geometry and key handling need a shown widget.
 */
#include "note/PnRichEdit.h"
#include "note/SelectionFormat.h"
#include "platform/ShellOpener.h"
#include "rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

class FakeShellOpener final : public ShellOpener {
public:
    // Records the target and reports success without starting anything.
    bool open(const QString& target) override
    {
        opened.append(target);
        return true;
    }
    QStringList opened;
};

// A window that paints a solid colour behind its editor, as a note paints its picture.
class PaintedWindow final : public QWidget {
public:
    PaintedWindow()
    {
        auto* layout = new QVBoxLayout(this);
        // Zero margins let the editor cover the window, so the window's centre lies inside the
        // editor.
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new TPnRichEdit(this);
        layout->addWidget(editor);
        resize(200, 120);
    }
    TPnRichEdit* editor = nullptr;

protected:
    // The red fill lets the transparency test tell the window's paint from the editor's base
    // colour.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// Converts UTF-8 literals to a list in the given order.
QStringList names(std::initializer_list<const char*> items)
{
    QStringList result;
    for (const char* item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

// Sorts the texts so comparisons do not depend on the order links() returns.
QStringList linkTexts(const TPnRichEdit& editor)
{
    QStringList texts;
    const QList<QTextCursor> links = editor.links();
    for (const QTextCursor& link : links)
        texts.append(link.selectedText());
    texts.sort();
    return texts;
}

// Encodes the image as PNG in a data: address, so pasted HTML carries the picture's own bytes.
QString dataAddress(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Counts characters in image-format fragments; each picture takes one character, so a fragment
// holding two adjacent pictures counts as two.
int pictureCount(const QTextDocument& doc)
{
    int count = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                count += it.fragment().length();
        }
    }
    return count;
}

// The centre of the character at a document position, in viewport coordinates.
QPoint pointOf(TPnRichEdit& editor, int position)
{
    QTextCursor cursor(editor.document());
    cursor.setPosition(position);
    const QRect left = editor.cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect right = editor.cursorRect(cursor);
    return QPoint((left.x() + right.x()) / 2, left.center().y());
}

} // namespace

class TestPnRichEdit : public QObject {
    Q_OBJECT
private slots:
    void settings();
    void maxLengthRefusesTyping();
    void maxLengthRefusesPaste();
    void pasteOrDropOfNothingDoesNothing();
    void pastedPicturesNeedTheirData_data();
    void pastedPicturesNeedTheirData();
    void undoKeepsEightSteps();
    void undoStepsAreWholeEdits();
    void linksFound_data();
    void linksFound();
    void linksFollowEdits();
    void linksLeaveStoredFormatAlone();
    void linkClickOpens_data();
    void linkClickOpens();
    void rightClickOnLinkOpensNoMenu();
    void transparentShowsWindowPainting();
    void selectionStaysVisibleWithoutFocus();
    void windowShortcutsComeFirst();
    void keyDownCanConsume();
    void lines();
};

// The limit is 8388608 characters, and the undo history holds 8 steps.
void TestPnRichEdit::settings()
{
    TPnRichEdit editor;
    QCOMPARE(editor.objectName(), QStringLiteral("RT1"));
    QCOMPARE(editor.maxLength(), 8388608);
    QCOMPARE(editor.undoLimit(), 8);
    // With tabChangesFocus false, Tab types a tab, as the end of this test checks.
    QVERIFY(!editor.tabChangesFocus());
    QCOMPARE(editor.frameShape(), QFrame::NoFrame);
    editor.setWordWrap(false);
    QCOMPARE(editor.lineWrapMode(), QTextEdit::NoWrap);
    editor.setWordWrap(true);
    QVERIFY(editor.wordWrap());

    // Tab types a tab.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTest::keyClick(&editor, Qt::Key_Tab);
    QCOMPARE(editor.toPlainText(), QStringLiteral("\t"));
}

// A limit of 10 with 8 characters leaves room for exactly two more.
void TestPnRichEdit::maxLengthRefusesTyping()
{
    TPnRichEdit editor;
    editor.setMaxLength(10);
    editor.setPlainText(QStringLiteral("12345678"));
    editor.moveCursor(QTextCursor::End);
    QSignalSpy refused(&editor, &TPnRichEdit::maxLengthExceeded);

    QTest::keyClicks(&editor, QStringLiteral("ab"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("12345678ab"));
    // c, Return and Tab are each refused, giving three maxLengthExceeded signals and no change.
    QTest::keyClicks(&editor, QStringLiteral("c"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Tab);
    QCOMPARE(editor.toPlainText(), QStringLiteral("12345678ab"));
    QCOMPARE(refused.count(), 3);
    // With the text at the limit and nothing selected, replaceSelection refuses and returns false.
    QVERIFY(!editor.replaceSelection(QStringLiteral("x")));

    // Typing over a selection only needs room for the difference.
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    // Replacing two selected characters with one takes the length from 10 to 9.
    QTest::keyClicks(&editor, QStringLiteral("z"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("z345678ab"));
    // The freed character makes room for "y", bringing the length back to 10.
    QVERIFY(editor.replaceSelection(QStringLiteral("y")));
    QCOMPARE(editor.textLength(), 10);
}

// A paste that does not fit is refused whole, not cut short: "abc" into two free characters leaves
// the text unchanged, as does rich text with the same letters.
void TestPnRichEdit::maxLengthRefusesPaste()
{
    TPnRichEdit editor;
    editor.setMaxLength(10);
    editor.setPlainText(QStringLiteral("12345678"));
    editor.moveCursor(QTextCursor::End);

    QApplication::clipboard()->setText(QStringLiteral("abc"));
    editor.paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("12345678"));

    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>abc</b>"));
    QApplication::clipboard()->setMimeData(rich);
    editor.paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("12345678"));

    // "ab" fills the two free characters exactly.
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    editor.paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("12345678ab"));
}

// What the clipboard gives when nothing owns it, and a drop that carries no data.
void TestPnRichEdit::pasteOrDropOfNothingDoesNothing()
{
    TPnRichEdit editor;
    editor.setPlainText(QStringLiteral("kept"));
    editor.moveCursor(QTextCursor::End);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // An empty QMimeData is what the clipboard gives when nothing owns it.
    QApplication::clipboard()->setMimeData(new QMimeData);
    editor.paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("kept"));

    QMimeData empty;
    // Both a null and an empty payload must leave the drag entry unaccepted and the drop without
    // effect.
    for (const QMimeData* data : {static_cast<const QMimeData*>(nullptr), static_cast<const QMimeData*>(&empty)}) {
        const QPoint inside = editor.viewport()->rect().center();
        QDragEnterEvent enter(inside, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(inside, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &drop);
        QCOMPARE(editor.toPlainText(), QStringLiteral("kept"));
    }
}

// Pasted rich text names its pictures; only a picture whose data comes with the paste enters the note.
// Nothing the names point at is opened: a pipe would hang the program, a device would fill its memory.
void TestPnRichEdit::pastedPicturesNeedTheirData_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("pictures");

    // Static, so the files outlive this function and are shared by every row; the pipe is made
    // only if it is not already there.
    static QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    if (!QFileInfo::exists(pipe))
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const QString pictureFile = dir.filePath(QStringLiteral("picture.png"));
    QImage small(4, 3, QImage::Format_RGB32);
    small.fill(Qt::green);
    QVERIFY(small.save(pictureFile));
    // The picture sits between a and b, so the expected plain text is "ab" whether or not it
    // stays.
    const QString image = QStringLiteral("<p>a<img src=\"%1\">b</p>");

    QTest::addRow("picture named by a pipe") << image.arg(QUrl::fromLocalFile(pipe).toString()) << 0;
    QTest::addRow("picture named by a device") << image.arg(QStringLiteral("/dev/zero")) << 0;
    QTest::addRow("picture file") << image.arg(QUrl::fromLocalFile(pictureFile).toString()) << 0;
    QTest::addRow("picture on the web") << image.arg(QStringLiteral("http://127.0.0.1:9/picture.png")) << 0;
    QTest::addRow("picture in the data") << image.arg(dataAddress(small)) << 1;
    QTest::addRow("broken picture data") << image.arg(QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAA")) << 0;
    QTest::addRow("picture wider than a note file allows")
        << image.arg(dataAddress(QImage(20000, 1, QImage::Format_Mono))) << 0;
}

void TestPnRichEdit::pastedPicturesNeedTheirData()
{
    QFETCH(QString, html);
    QFETCH(int, pictures);

    TPnRichEdit editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* data = new QMimeData;
    data->setHtml(html);
    QApplication::clipboard()->setMimeData(data);
    editor.paste();
    // Forces layout and a repaint, so any loading of a named picture would happen before the
    // checks.
    editor.document()->documentLayout()->documentSize();
    editor.repaint();

    QCOMPARE(editor.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("ab"));
    QCOMPARE(pictureCount(*editor.document()), pictures);
    // What stays is whole: it reaches the note's file.
    QCOMPARE(RtfWriter::write(*editor.document()).count("{\\pict"), pictures);
    // One undo takes the whole paste back.
    editor.undoLastAction();
    QCOMPARE(editor.toPlainText(), QString());
}

void TestPnRichEdit::undoKeepsEightSteps()
{
    TPnRichEdit editor;
    for (int i = 0; i < 10; ++i) {
        QTextCursor cursor(editor.document());
        cursor.insertText(QString::number(i)); // at the start each time, so no two steps merge
    }
    QCOMPARE(editor.toPlainText(), QStringLiteral("9876543210"));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    int undone = 0;
    // The cap of 20 ends the loop even if canUndo never turns false.
    while (editor.canUndo() && undone < 20) {
        QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
        ++undone;
    }
    // Ten inserts against a limit of eight: eight undos remove 9 down to 2, leaving "10".
    QCOMPARE(undone, 8);
    QCOMPARE(editor.toPlainText(), QStringLiteral("10"));
    // Once the history is used up, Ctrl+Z changes nothing.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.toPlainText(), QStringLiteral("10"));

    // A cleared history starts again from nothing.
    editor.setPlainText(QStringLiteral("new"));
    QVERIFY(!editor.canUndo());
    editor.textCursor().insertText(QStringLiteral("x"));
    QVERIFY(editor.canUndo());
}

// A format change or a paste is several changes to the document's own undo stack but one step for the user, also
// once some steps were undone and redone and a new edit replaced those that could have been redone.
void TestPnRichEdit::undoStepsAreWholeEdits()
{
    // Step count: bolds of letters 0 to 2 give 3 steps, the paste gives 4, and bolds of 3 to 5
    // give 7. Two undos and one redo leave 6 steps with a redo pending. The italic replaces that
    // redo and gives 7, and bolds of 10 and 11 give 9.
    TPnRichEdit editor;
    editor.setPlainText(QStringLiteral("abcdefghijklmnop"));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto select = [&editor](int from, int to) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    };
    auto bold = [&](int letter) {
        select(letter, letter + 1);
        // SelectionFormat::change applies the lambda to the selected text as one user step.
        SelectionFormat::change(editor, [](QTextCharFormat& format) { format.setFontWeight(QFont::Bold); });
    };
    auto isBold = [&editor](int letter) {
        QTextCursor probe(editor.document());
        probe.setPosition(letter + 1);
        // The probe sits after the letter, so charFormat reads that letter's own format.
        return probe.charFormat().fontWeight() == QFont::Bold;
    };

    for (int letter = 0; letter < 3; ++letter)
        bold(letter);
    // A pasted picture without its data is taken out within the paste's own step.
    editor.moveCursor(QTextCursor::End);
    auto* data = new QMimeData;
    // The picture named /dev/zero comes without data, so the paste keeps only x and y.
    data->setHtml(QStringLiteral("<p>x<img src=\"/dev/zero\">y</p>"));
    QApplication::clipboard()->setMimeData(data);
    editor.paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("abcdefghijklmnopxy"));
    for (int letter = 3; letter < 6; ++letter)
        bold(letter);
    editor.undoLastAction();
    editor.undoLastAction();
    editor.redoLastAction();
    // After the redo, letter 4 is bold again while letter 5 stays undone.
    QVERIFY(isBold(4) && !isBold(5));
    select(0, 16);
    SelectionFormat::change(editor, [](QTextCharFormat& format) { format.setFontItalic(true); });
    bold(10);
    bold(11);

    // Nine steps are left, of which the newest eight are within reach.
    int undone = 0;
    while (editor.canUndo() && undone < 20) {
        editor.undoLastAction();
        ++undone;
    }
    // Eight undos stop one step short of the oldest, so letter 0 stays bold while the italic and
    // the paste are gone.
    QCOMPARE(undone, 8);
    QCOMPARE(editor.toPlainText(), QStringLiteral("abcdefghijklmnop"));
    QVERIFY(isBold(0));
    for (int letter = 1; letter < 16; ++letter)
        QVERIFY2(!isBold(letter), qPrintable(QString::number(letter)));
}

void TestPnRichEdit::linksFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");

    QTest::addRow("web forms") << "see www.example.com, http://a.org/x?y=1 and HTTPS://B.ORG."
                               << names({"HTTPS://B.ORG", "http://a.org/x?y=1", "www.example.com"});
    QTest::addRow("other schemes") << "mail mailto:me@x.org or ftp://files.x.org/pub; file://tmp/a"
                                   << names({"file://tmp/a", "ftp://files.x.org/pub", "mailto:me@x.org"});
    QTest::addRow("balanced bracket kept") << "(see http://x.org/a_(b))" << names({"http://x.org/a_(b)"});
    QTest::addRow("quoted") << "\"www.x.org\"" << names({"www.x.org"});
    QTest::addRow("scheme alone") << "http:// and www. alone" << QStringList{};
    QTest::addRow("inside a word") << "xwww.x.org and ahttp://x.org" << QStringList{};
    QTest::addRow("two paragraphs") << "www.a.org\nwww.b.org" << names({"www.a.org", "www.b.org"});
}

void TestPnRichEdit::linksFound()
{
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    TPnRichEdit editor;
    editor.setPlainText(text);
    QCOMPARE(linkTexts(editor), links);
    // Each link is drawn through exactly one extra selection.
    QCOMPARE(editor.extraSelections().size(), links.size());
}

void TestPnRichEdit::linksFollowEdits()
{
    TPnRichEdit editor;
    editor.setPlainText(QStringLiteral("a www.example.com b \nwww.other.org"));
    QCOMPARE(linkTexts(editor).size(), 2);

    // Typing a space inside the address cuts it short.
    QTextCursor cursor(editor.document());
    cursor.setPosition(13);
    cursor.insertText(QStringLiteral(" "));
    QCOMPARE(linkTexts(editor), names({"www.example", "www.other.org"}));

    // Text inserted before a link shifts it without losing it.
    cursor.setPosition(0);
    // Ten inserted characters shift both links, which are still found.
    cursor.insertText(QStringLiteral("more text "));
    QCOMPARE(linkTexts(editor), names({"www.example", "www.other.org"}));

    // Joining the paragraphs rescans the joined one.
    QTextCursor join(editor.document());
    // Length minus one is the first block's end, so deleteChar removes the paragraph break; the
    // trailing space keeps the joined links apart.
    join.setPosition(editor.document()->firstBlock().length() - 1);
    join.deleteChar();
    QCOMPARE(linkTexts(editor), names({"www.example", "www.other.org"}));

    // Clearing the text must drop every link and every extra selection.
    editor.selectAll();
    editor.textCursor().removeSelectedText();
    editor.clear();
    QVERIFY(editor.links().isEmpty());
    QVERIFY(editor.extraSelections().isEmpty());
}

// The link look lives only in extra selections, so the stored character format and the HTML carry
// no underline or colour.
void TestPnRichEdit::linksLeaveStoredFormatAlone()
{
    TPnRichEdit editor;
    editor.setPlainText(QStringLiteral("go www.example.com"));
    QTextCursor probe(editor.document());
    // Position 8 lies inside the link, which starts at 3.
    probe.setPosition(8);
    QVERIFY(!probe.charFormat().fontUnderline());
    QVERIFY(!probe.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!editor.toHtml().contains(QLatin1String("underline")));
    QCOMPARE(editor.extraSelections().first().format.foreground().color(), QColor(Qt::blue));
}

void TestPnRichEdit::linkClickOpens_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("pressAt");
    QTest::addColumn<int>("releaseAt");
    QTest::addColumn<QStringList>("opened");

    const QStringList link{QStringLiteral("http://www.example.com")};
    QTest::addRow("left on the link") << Qt::LeftButton << 5 << 10 << link;
    QTest::addRow("right on the link") << Qt::RightButton << 5 << 5 << link;
    QTest::addRow("first character") << Qt::LeftButton << 3 << 3 << link;
    QTest::addRow("last character") << Qt::LeftButton << 17 << 17 << link;
    QTest::addRow("just after") << Qt::LeftButton << 19 << 19 << QStringList{};
    QTest::addRow("released off the link") << Qt::LeftButton << 5 << 20 << QStringList{};
    QTest::addRow("pressed off the link") << Qt::LeftButton << 1 << 5 << QStringList{};
    QTest::addRow("middle button") << Qt::MiddleButton << 5 << 5 << QStringList{};
}

void TestPnRichEdit::linkClickOpens()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, pressAt);
    QFETCH(int, releaseAt);
    QFETCH(QStringList, opened);

    FakeShellOpener shell;
    TPnRichEdit editor;
    editor.setShellOpener(&shell);
    editor.resize(400, 100);
    editor.setPlainText(QStringLiteral("go www.example.com now"));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // urlClicked fires once for each opened link.
    QSignalSpy clicked(&editor, &TPnRichEdit::urlClicked);

    QTest::mousePress(editor.viewport(), button, Qt::NoModifier, pointOf(editor, pressAt));
    QTest::mouseRelease(editor.viewport(), button, Qt::NoModifier, pointOf(editor, releaseAt));

    QCOMPARE(shell.opened, opened);
    QCOMPARE(clicked.count(), opened.size());
}

// A context menu over a link is consumed without popupRequested, since the right button opens the
// link instead; elsewhere the signal carries the global point.
void TestPnRichEdit::rightClickOnLinkOpensNoMenu()
{
    TPnRichEdit editor;
    editor.resize(400, 100);
    editor.setPlainText(QStringLiteral("go www.example.com now"));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy popup(&editor, &TPnRichEdit::popupRequested);

    const QPoint onLink = pointOf(editor, 6);
    QContextMenuEvent overLink(QContextMenuEvent::Mouse, onLink, editor.viewport()->mapToGlobal(onLink));
    QApplication::sendEvent(editor.viewport(), &overLink);
    QCOMPARE(popup.count(), 0);

    const QPoint offLink = pointOf(editor, 20);
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, offLink, editor.viewport()->mapToGlobal(offLink));
    QApplication::sendEvent(editor.viewport(), &elsewhere);
    QCOMPARE(popup.count(), 1);
    QCOMPARE(popup.first().first().toPoint(), editor.viewport()->mapToGlobal(offLink));
}

void TestPnRichEdit::transparentShowsWindowPainting()
{
    PaintedWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint inside = window.editor->geometry().center();

    // While opaque, the editor shows its palette's base colour.
    QCOMPARE(window.grab().toImage().pixelColor(inside), window.editor->palette().color(QPalette::Base));
    window.editor->setTransparent(true);
    QVERIFY(window.editor->isTransparent());
    // Once transparent, the window's red shows through the editor.
    QCOMPARE(window.grab().toImage().pixelColor(inside), QColor(Qt::red));
    window.editor->setTransparent(false);
    // Turning transparency off brings the base colour back.
    QCOMPARE(window.grab().toImage().pixelColor(inside), window.editor->palette().color(QPalette::Base));
}

// After a palette change, the inactive highlight follows the active one, so the selection looks
// the same without focus.
void TestPnRichEdit::selectionStaysVisibleWithoutFocus()
{
    TPnRichEdit editor;
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, Qt::yellow); // as a note colour change does
    palette.setColor(QPalette::Active, QPalette::Highlight, Qt::darkGreen);
    editor.setPalette(palette);
    // Only the active highlight was set, yet the inactive one matches it.
    QCOMPARE(editor.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::darkGreen));
    QCOMPARE(editor.palette().color(QPalette::Inactive, QPalette::HighlightedText),
             editor.palette().color(QPalette::Active, QPalette::HighlightedText));
}

// Without a window action, Ctrl+C reaches the editor and copies the selection.
void TestPnRichEdit::windowShortcutsComeFirst()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new TPnRichEdit(&window);
    layout->addWidget(editor);
    editor->setPlainText(QStringLiteral("copy me"));
    editor->selectAll();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    editor->setFocus();

    QApplication::clipboard()->clear();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("copy me"));

    QApplication::clipboard()->clear();
    QAction copy;
    copy.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    window.addAction(&copy);
    QSignalSpy triggered(&copy, &QAction::triggered);
    // Once the window has an enabled Ctrl+C action, it takes the key and the editor copies
    // nothing.
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    QVERIFY(QApplication::clipboard()->text().isEmpty());

    // A disabled item leaves the key to the editor.
    copy.setEnabled(false);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("copy me"));
}

// keyDown passes the key by reference, and a handler that sets it to 0 drops the key; keyPress
// reports the text of keys let through.
void TestPnRichEdit::keyDownCanConsume()
{
    TPnRichEdit editor;
    QStringList typed;
    connect(&editor, &TPnRichEdit::keyDown, &editor, [](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Q)
            key = 0;
    });
    connect(&editor, &TPnRichEdit::keyPress, &editor, [&typed](const QString& text) { typed.append(text); });
    QTest::keyClicks(&editor, QStringLiteral("aqb"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("ab"));
    QCOMPARE(typed, names({"a", "b"}));
}

// Lines are indexed from zero; insertLine at the line count appends, and deleteLine past the end
// does nothing.
void TestPnRichEdit::lines()
{
    TPnRichEdit editor;
    editor.setPlainText(QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(editor.lineCount(), 3);
    QCOMPARE(editor.line(1), QStringLiteral("two"));
    editor.insertLine(0, QStringLiteral("zero"));
    // After the first insert there are four lines, so index 4 appends "four".
    editor.insertLine(4, QStringLiteral("four"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("zero\none\ntwo\nthree\nfour"));
    // Deleting 4 first removes "four", so index 1 still names "one" when it is deleted.
    editor.deleteLine(4);
    editor.deleteLine(1);
    QCOMPARE(editor.toPlainText(), QStringLiteral("zero\ntwo\nthree"));
    editor.deleteLine(7);
    QCOMPARE(editor.lineCount(), 3);
}

QTEST_MAIN(TestPnRichEdit)
#include "tst_pnrichedit.moc"

/*
 * Tests the note editor's keyboard commands by sending synthetic key events to a TPnRichEdit. Its
 * keyDown signal is routed to NoteKeyboard::DoRT1keyDown, and the helpers read and write
 * formatting by name. init builds a fresh editor for each test with "first" selected, and cleanup
 * deletes it. The data-driven command test sets a starting value, presses one key, then checks
 * three things: the new value, whether the handler consumed the key by zeroing it, and that the
 * text is unchanged. The other tests cover mixed selections, the underline and numbering cycles,
 * the held-mouse guard, typing format with no selection, and undo grouping.
 */
#include "note/NoteKeyboard.h"
#include "note/PnRichEdit.h"
#include "note/SelectionFormat.h"
#include "rtf/RichTextAttributes.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

// Attributes by name, read and written the way the note commands see them.
namespace {

// Maps a name to one integer. Character attributes come from SelectionFormat::current, and
// paragraph attributes come from the editor's cursor. Bold counts any weight above QFont::Medium,
// so DemiBold reads as 1. Indents are rounded to whole numbers, and an unknown name aborts the
// test run through qFatal.
int readAttribute(TPnRichEdit& editor, const QString& name)
{
    const QTextCharFormat format = SelectionFormat::current(editor);
    const QTextCursor cursor = editor.textCursor();
    if (name == QLatin1String("bold"))
        return format.fontWeight() > QFont::Medium ? 1 : 0;
    if (name == QLatin1String("italic"))
        return format.fontItalic() ? 1 : 0;
    if (name == QLatin1String("underline"))
        return underlineType(format);
    if (name == QLatin1String("vertical"))
        return verticalPosition(format);
    if (name == QLatin1String("size"))
        return SelectionFormat::pointSize(editor, format);
    if (name == QLatin1String("alignment"))
        return alignment(cursor);
    if (name == QLatin1String("first"))
        return qRound(firstIndent(cursor));
    if (name == QLatin1String("left"))
        return qRound(leftIndent(cursor));
    if (name == QLatin1String("spacing"))
        return lineSpacing(cursor);
    if (name == QLatin1String("numbering"))
        return numbering(cursor);
    qFatal("unknown attribute");
}

// Character attributes go through SelectionFormat::change with a lambda that edits a
// QTextCharFormat. Paragraph attributes go through the cursor setters. "numbering" has no branch
// here, so it can be read but not set this way; asking for it reaches qFatal.
void writeAttribute(TPnRichEdit& editor, const QString& name, int value)
{
    QTextCursor cursor = editor.textCursor();
    auto character = [&editor](const std::function<void(QTextCharFormat&)>& edit) {
        SelectionFormat::change(editor, edit);
    };
    if (name == QLatin1String("bold"))
        character([value](QTextCharFormat& f) { f.setFontWeight(value ? QFont::Bold : QFont::Normal); });
    else if (name == QLatin1String("italic"))
        character([value](QTextCharFormat& f) { f.setFontItalic(value != 0); });
    else if (name == QLatin1String("underline"))
        character([value](QTextCharFormat& f) { setUnderlineType(f, value); });
    else if (name == QLatin1String("vertical"))
        character([value](QTextCharFormat& f) { setVerticalPosition(f, value); });
    else if (name == QLatin1String("size"))
        character([value](QTextCharFormat& f) { SelectionFormat::setPointSize(f, value); });
    else if (name == QLatin1String("alignment"))
        setAlignment(cursor, value);
    else if (name == QLatin1String("first"))
        setFirstIndent(cursor, value);
    else if (name == QLatin1String("left"))
        setLeftIndent(cursor, value);
    else if (name == QLatin1String("spacing"))
        setLineSpacing(cursor, value);
    else
        qFatal("unknown attribute");
}

} // namespace

// Every slot works on the editor built by init. Key presses reach the command handler through the
// editor's keyDown signal, not by calling it directly; heldMouseButtonStopsCommands is the one
// exception.
class TestNoteKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void command_data();
    void command();
    void characterCommandsCoverTheWholeSelection();
    void underlineCycleReturnsToNoneAfterEightPresses();
    void numberingCycle();
    void heldMouseButtonStopsCommands();
    void commandWithoutSelectionSetsTypingFormat();
    void eachCommandIsOneUndoStep_data();
    void eachCommandIsOneUndoStep();

private:
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // Owned by the test object, created in init and deleted in cleanup.
    TPnRichEdit* m_editor = nullptr;
    // Holds the key value as the second keyDown slot saw it. A 0 there means the command handler
    // swallowed the key.
    int m_keyAfterHandler = -1;
};

// Each test starts from two paragraphs with the first five characters selected, which is the word
// "first".
void TestNoteKeyboard::init()
{
    m_editor = new TPnRichEdit;
    m_editor->resize(300, 200);
    m_editor->setPlainText(QStringLiteral("first paragraph\nsecond paragraph"));
    QTextCursor cursor = m_editor->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    // Connected first, so it runs before the recording slot and can zero the key it receives by
    // reference.
    connect(m_editor, &TPnRichEdit::keyDown, m_editor, [this](int& key, Qt::KeyboardModifiers modifiers) {
        NoteKeyboard::DoRT1keyDown(*m_editor, key, modifiers, Qt::NoButton);
    });
    // Connected second: sees what the editor would get.
    connect(m_editor, &TPnRichEdit::keyDown, m_editor,
            [this](int& key, Qt::KeyboardModifiers) { m_keyAfterHandler = key; });
    m_editor->show();
    m_editor->activateWindow();
    // Key events reach the editor only once it is the active window with focus, so setup waits for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
    m_editor->setFocus();
}

// Sends the key with the text an X11 desktop gives it: a control character for Ctrl with a letter, the sign for a
// keypad sign whatever the modifiers.
void TestNoteKeyboard::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Gives each key the text it would carry. Ctrl+B gets QChar(Key_B - Key_A + 1) = QChar(2),
    // plain B gets 'b', and Qt::Key_Plus (0x2B) becomes '+'. Every other key gets empty text.
    QString text;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        text = modifiers.testFlag(Qt::ControlModifier) ? QString(QChar(key - Qt::Key_A + 1))
                                                       : QString(QChar(key - Qt::Key_A + 'a'));
    else if (key == Qt::Key_Plus || key == Qt::Key_Minus)
        text = QString(QChar(key));
    // Press and release are both sent, so a handler on either event sees the full keystroke.
    QTest::sendKeyEvent(QTest::Press, m_editor, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, m_editor, key, text, modifiers);
}

// Deleting the editor here keeps formatting and undo history from carrying into the next test.
void TestNoteKeyboard::cleanup()
{
    delete m_editor;
    m_editor = nullptr;
}

void TestNoteKeyboard::command_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("attribute");
    // When this column is non-empty, it names a second attribute set to 'other' before the test.
    // The row then checks that the command leaves it alone.
    QTest::addColumn<QString>("otherAttribute"); // set first, to 'other'
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("consumed");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers ctrlShiftAlt = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers ctrlKeypad = Qt::ControlModifier | Qt::KeypadModifier;
    const QString none;

    QTest::addRow("ctrl+b adds bold") << int(Qt::Key_B) << ctrl << "bold" << none << 0 << 0 << 1 << true;
    QTest::addRow("ctrl+b removes bold") << int(Qt::Key_B) << ctrl << "bold" << none << 0 << 1 << 0 << true;
    QTest::addRow("ctrl+shift+b does nothing") << int(Qt::Key_B) << ctrlShift << "bold" << none << 0 << 0 << 0 << false;
    QTest::addRow("ctrl+alt+b does nothing") << int(Qt::Key_B) << ctrlAlt << "bold" << none << 0 << 0 << 0 << false;
    QTest::addRow("ctrl+l adds italic") << int(Qt::Key_L) << ctrl << "italic" << none << 0 << 0 << 1 << true;
    QTest::addRow("ctrl+l removes italic") << int(Qt::Key_L) << ctrl << "italic" << none << 0 << 1 << 0 << true;

    // Ctrl+U steps through {0, 1, 4, 5, 6, 7, 8, 9} and back to 0, skipping 2 and 3. Values
    // outside that cycle, such as 2, 3 and 10, stay as they are, but the key is still consumed.
    const int underlineSteps[][2] = {{0, 1}, {1, 4}, {4, 5}, {5, 6}, {6, 7},  {7, 8},
                                     {8, 9}, {9, 0}, {2, 2}, {3, 3}, {10, 10}};
    for (const auto& step : underlineSteps)
        QTest::addRow("ctrl+u %d to %d", step[0], step[1])
            << int(Qt::Key_U) << ctrl << "underline" << none << 0 << step[0] << step[1] << true;
    QTest::addRow("ctrl+shift+u does nothing")
        << int(Qt::Key_U) << ctrlShift << "underline" << none << 0 << 0 << 0 << false;

    // Vertical position, alignment and line spacing each cycle through three states, so 2 goes to
    // (2 + 1) % 3 = 0. Only the spacing command passes its key on.
    for (int v = 0; v < 3; ++v) {
        QTest::addRow("ctrl+j %d", v) << int(Qt::Key_J) << ctrl << "vertical" << none << 0 << v << (v + 1) % 3 << true;
        QTest::addRow("ctrl+y %d", v) << int(Qt::Key_Y) << ctrl << "alignment" << none << 0 << v << (v + 1) % 3 << true;
        QTest::addRow("ctrl+alt+down %d", v)
            << int(Qt::Key_Down) << ctrlAlt << "spacing" << none << 0 << v << (v + 1) % 3 << false;
    }

    // Size changes only with the keypad modifier: 12 goes to 13 or 11. Ctrl with the plus key off
    // the keypad leaves 12, and minus at 1 stays at 1.
    QTest::addRow("ctrl+keypad plus") << int(Qt::Key_Plus) << ctrlKeypad << "size" << none << 0 << 12 << 13 << false;
    QTest::addRow("ctrl+keypad minus") << int(Qt::Key_Minus) << ctrlKeypad << "size" << none << 0 << 12 << 11 << false;
    QTest::addRow("ctrl+plus off the keypad") << int(Qt::Key_Plus) << ctrl << "size" << none << 0 << 12 << 12 << false;
    QTest::addRow("ctrl+keypad minus stops at 1")
        << int(Qt::Key_Minus) << ctrlKeypad << "size" << none << 0 << 1 << 1 << false;

    // The first indent cannot go below zero on its own. A left indent lets it go down to minus
    // that indent: with left 3, first goes from 0 to -1, and -3 stays at -3.
    QTest::addRow("ctrl+alt+left at zero indents") << int(Qt::Key_Left) << ctrlAlt << "first"
                                                   << "left" << 0 << 0 << 0 << false;
    QTest::addRow("ctrl+alt+left") << int(Qt::Key_Left) << ctrlAlt << "first"
                                   << "left" << 0 << 5 << 4 << false;
    QTest::addRow("ctrl+alt+left below zero over a left indent") << int(Qt::Key_Left) << ctrlAlt << "first"
                                                                 << "left" << 3 << 0 << -1 << false;
    QTest::addRow("ctrl+alt+left stops at minus left indent") << int(Qt::Key_Left) << ctrlAlt << "first"
                                                              << "left" << 3 << -3 << -3 << false;
    QTest::addRow("ctrl+alt+right") << int(Qt::Key_Right) << ctrlAlt << "first"
                                    << "left" << 0 << 0 << 1 << false;
    // The left indent can go negative by as much as the first indent allows. With first 2 it goes
    // from 0 to -1, and with first 4 a right step takes it from 2 to 3.
    QTest::addRow("ctrl+shift+alt+left at zero indents") << int(Qt::Key_Left) << ctrlShiftAlt << "left"
                                                         << "first" << 0 << 0 << 0 << false;
    QTest::addRow("ctrl+shift+alt+left") << int(Qt::Key_Left) << ctrlShiftAlt << "left"
                                         << "first" << 0 << 5 << 4 << false;
    QTest::addRow("ctrl+shift+alt+left below zero after a first indent") << int(Qt::Key_Left) << ctrlShiftAlt << "left"
                                                                         << "first" << 2 << 0 << -1 << false;
    QTest::addRow("ctrl+shift+alt+right") << int(Qt::Key_Right) << ctrlShiftAlt << "left"
                                          << "first" << 0 << 0 << 1 << false;
    QTest::addRow("ctrl+shift+alt+right with a first indent") << int(Qt::Key_Right) << ctrlShiftAlt << "left"
                                                              << "first" << 4 << 2 << 3 << false;
}

void TestNoteKeyboard::command()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, attribute);
    QFETCH(QString, otherAttribute);
    QFETCH(int, other);
    QFETCH(int, start);
    QFETCH(int, expected);
    QFETCH(bool, consumed);

    // The other attribute is written first, so the starting value is set on top of it. Reading
    // start back makes a setup failure show up here rather than as a wrong command result.
    if (!otherAttribute.isEmpty())
        writeAttribute(*m_editor, otherAttribute, other);
    writeAttribute(*m_editor, attribute, start);
    QCOMPARE(readAttribute(*m_editor, attribute), start);

    press(Qt::Key(key), modifiers);

    QCOMPARE(readAttribute(*m_editor, attribute), expected);
    if (!otherAttribute.isEmpty())
        QCOMPARE(readAttribute(*m_editor, otherAttribute), other);
    // The recording slot ran after the handler, so a 0 there means the key was consumed.
    QCOMPARE(m_keyAfterHandler == 0, consumed);
    // Commands only format; the key's text must never reach the document.
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("first paragraph\nsecond paragraph"));
}

void TestNoteKeyboard::characterCommandsCoverTheWholeSelection()
{
    // A selection whose runs differ: every run gets the value computed from the first character.
    QTextCursor cursor = m_editor->textCursor();
    // Characters 2 and 3 get a double underline. The wider selection 0 to 9 then starts on a
    // character with no underline.
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    writeAttribute(*m_editor, QStringLiteral("underline"), RichText::UnderlineDouble);
    cursor.setPosition(0);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);

    // The first character has underline 0, so the next value in the cycle, 1 (single), is applied
    // to every run in the selection, including the double one.
    press(Qt::Key_U, Qt::ControlModifier);

    // A cursor's charFormat at position p is the format of the character before p. Positions 1 to
    // 9 therefore cover characters 0 to 8, and position 10 covers character 9, just outside the
    // selection.
    for (int position = 1; position <= 9; ++position) {
        QTextCursor probe(m_editor->document());
        probe.setPosition(position);
        QCOMPARE(underlineType(probe.charFormat()), int(RichText::UnderlineSingle));
    }
    QTextCursor after(m_editor->document());
    after.setPosition(10);
    QCOMPARE(underlineType(after.charFormat()), int(RichText::UnderlineNone));
    // One key, one undo step.
    m_editor->undoLastAction();
    // Position 3 reads character 2, which is back to double after a single undo.
    after.setPosition(3);
    QCOMPARE(underlineType(after.charFormat()), int(RichText::UnderlineDouble));
}

// Eight presses starting from none visit 1, 4, 5, 6, 7, 8, 9 and land back on 0.
void TestNoteKeyboard::underlineCycleReturnsToNoneAfterEightPresses()
{
    QList<int> seen;
    for (int i = 0; i < 8; ++i) {
        press(Qt::Key_U, Qt::ControlModifier);
        seen.append(readAttribute(*m_editor, QStringLiteral("underline")));
    }
    QCOMPARE(seen, (QList<int>{1, 4, 5, 6, 7, 8, 9, 0}));
}

// Ctrl+Alt+L cycles the numbering style 1 to 6 and then off. The left indent is 10 while numbered
// and 0 when numbering is off.
void TestNoteKeyboard::numberingCycle()
{
    QList<int> numbers;
    QList<int> lefts;
    for (int i = 0; i < 7; ++i) {
        press(Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        numbers.append(readAttribute(*m_editor, QStringLiteral("numbering")));
        lefts.append(readAttribute(*m_editor, QStringLiteral("left")));
    }
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 4, 5, 6, 0}));
    QCOMPARE(lefts, (QList<int>{10, 10, 10, 10, 10, 10, 0}));
    // The paragraph below the selection is left alone throughout.
    QVERIFY(!m_editor->document()->lastBlock().textList());
}

// The handler is called directly with the left button held. It returns false, leaves the key
// unzeroed, and leaves bold off.
void TestNoteKeyboard::heldMouseButtonStopsCommands()
{
    int key = Qt::Key_B;
    QVERIFY(!NoteKeyboard::DoRT1keyDown(*m_editor, key, Qt::ControlModifier, Qt::LeftButton));
    QCOMPARE(key, int(Qt::Key_B));
    QCOMPARE(readAttribute(*m_editor, QStringLiteral("bold")), 0);
}

void TestNoteKeyboard::commandWithoutSelectionSetsTypingFormat()
{
    // With nothing selected the command sets the format of what is typed next.
    m_editor->moveCursor(QTextCursor::End);
    // The cursor is collapsed at the end, so Ctrl+L can only change the format used for the next
    // character typed.
    press(Qt::Key_L, Qt::ControlModifier);
    QTest::keyClicks(m_editor, QStringLiteral("x"));
    QVERIFY(m_editor->toPlainText().endsWith(QLatin1String("paragraphx")));
    QTextCursor probe(m_editor->document());
    // At the end, charFormat reads the format of the typed 'x'.
    probe.movePosition(QTextCursor::End);
    QVERIFY(probe.charFormat().fontItalic());
}

void TestNoteKeyboard::eachCommandIsOneUndoStep_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("attribute");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::addRow("bold") << int(Qt::Key_B) << ctrl << "bold";
    QTest::addRow("italic") << int(Qt::Key_L) << ctrl << "italic";
    QTest::addRow("underline") << int(Qt::Key_U) << ctrl << "underline";
    QTest::addRow("vertical position") << int(Qt::Key_J) << ctrl << "vertical";
    QTest::addRow("font size") << int(Qt::Key_Plus) << (ctrl | Qt::KeypadModifier) << "size";
    QTest::addRow("alignment") << int(Qt::Key_Y) << ctrl << "alignment";
    QTest::addRow("first indent") << int(Qt::Key_Right) << ctrlAlt << "first";
    QTest::addRow("left indent") << int(Qt::Key_Right) << (ctrlAlt | Qt::ShiftModifier) << "left";
    QTest::addRow("line spacing") << int(Qt::Key_Down) << ctrlAlt << "spacing";
    QTest::addRow("numbering") << int(Qt::Key_L) << ctrlAlt << "numbering";
}

// Ten commands go to ten separate one-letter selections, followed by twelve Ctrl+Z presses.
void TestNoteKeyboard::eachCommandIsOneUndoStep()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, attribute);

    // Ten paragraphs; the command goes to the first letter of each in turn, as a user selects and formats word
    // after word.
    m_editor->setPlainText(QStringLiteral("aa\nbb\ncc\ndd\nee\nff\ngg\nhh\nii\njj"));
    // The cursor starts at the start of the paragraph and extends one character, selecting its
    // first letter.
    auto selectLetter = [this](int paragraph) {
        QTextCursor cursor(m_editor->document()->findBlockByNumber(paragraph));
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
    };
    QList<int> before;
    QList<int> after;
    for (int paragraph = 0; paragraph < 10; ++paragraph) {
        selectLetter(paragraph);
        before.append(readAttribute(*m_editor, attribute));
        press(Qt::Key(key), modifiers);
        after.append(readAttribute(*m_editor, attribute));
        // Each press must change the value, so each of the ten commands leaves something to undo.
        QVERIFY(after.last() != before.last());
    }

    // Twelve presses are more than the ten commands, so every undo step that is kept gets used.
    for (int i = 0; i < 12; ++i)
        press(Qt::Key_Z, Qt::ControlModifier);

    // Eight undo steps took back the last eight commands; the first two are out of reach.
    QVERIFY(!m_editor->canUndo());
    for (int paragraph = 0; paragraph < 10; ++paragraph) {
        selectLetter(paragraph);
        // Paragraphs 0 and 1 keep their formatted values; the eight later ones are back to their
        // values from before.
        QCOMPARE(readAttribute(*m_editor, attribute), paragraph < 2 ? after.at(paragraph) : before.at(paragraph));
    }
}

QTEST_MAIN(TestNoteKeyboard)
#include "tst_notekeyboard.moc"

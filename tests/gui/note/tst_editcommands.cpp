/*
 * Tests the edit commands on a rich-text editor. Copy and cut put the selected text on the
 * clipboard, and copy also remembers the selection's character style, which PasteSpecial later
 * applies to another selection. The date and time commands write clock-based text over the
 * selection, and toggleWrap flips line wrapping. init builds a fresh commands object and editor
 * for each test, and cleanup frees them. Every test starts from the text "Styled text and plain
 * text" and a fake clock set to one fixed moment.
 */
#include "note/EditCommands.h"
#include "note/PnRichEdit.h"
#include "note/SelectionFormat.h"
#include "rtf/RichTextAttributes.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextDocument>

namespace {

// The anchor goes to from and the position to to. A from greater than to makes a backward
// selection, and equal values make an empty one.
void select(TPnRichEdit& editor, int from, int to)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
}

// charFormat reports the format of the character before the cursor, so the cursor goes one step
// past position to read the character at position itself.
QTextCharFormat formatAt(TPnRichEdit& editor, int position)
{
    QTextCursor cursor(editor.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

} // namespace

class TestEditCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copyRemembersStyleAndPasteStyleAppliesIt();
    void pasteStyleKeepsUnderlineKind();
    void nothingSelected();
    void pasteStyleBeforeAnyCopy();
    void cutAndPaste();
    void insertDateAndTime_data();
    void insertDateAndTime();
    void insertRespectsMaxLength();
    void toggleWrap();

private:
    // A fixed moment lets insertDateAndTime_data spell out the exact text that each format
    // inserts.
    FakeClock m_clock{QDateTime(QDate(2026, 12, 8), QTime(14, 5, 9))};
    EditCommands* m_commands = nullptr;
    TPnRichEdit* m_editor = nullptr;
};

void TestEditCommands::init()
{
    m_commands = new EditCommands(m_clock, DateFormatter(DateFormatSettings{}));
    m_editor = new TPnRichEdit;
    // Character positions in the tests index this text: "Styled" is 0 to 6, "text" 7 to 11, "and"
    // 12 to 15, "plain" 16 to 21 and the last "text" 22 to 26.
    m_editor->setPlainText(QStringLiteral("Styled text and plain text"));
}

void TestEditCommands::cleanup()
{
    delete m_editor;
    delete m_commands;
}

void TestEditCommands::copyRemembersStyleAndPasteStyleAppliesIt()
{
    select(*m_editor, 0, 6);
    SelectionFormat::change(*m_editor, [](QTextCharFormat& format) {
        format.setFontFamilies(QStringList{QStringLiteral("Courier New")});
        format.setFontPointSize(17);
        format.setForeground(QColor(0x12, 0x34, 0x56));
        format.setFontWeight(QFont::Bold);
        format.setFontItalic(true);
        format.setFontStrikeOut(true);
        setUnderlineType(format, RichText::UnderlineSingle);
    });
    QVERIFY(m_commands->copy(*m_editor));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Styled"));
    const RememberedStyle& style = m_commands->rememberedStyle();
    QCOMPARE(style.size, 17);
    // The remembered color is the RGB 0x12, 0x34, 0x56 with red in the low byte and blue in the
    // high byte, so it reads 0x563412.
    QCOMPARE(style.color, 0x563412);
    QCOMPARE(style.name, QStringLiteral("Courier New"));
    QVERIFY(style.bold && style.italic && style.strikeout && style.underline);

    // Onto a selection of two runs, one of them pixel-sized as a note's default font is.
    select(*m_editor, 16, 21);
    SelectionFormat::change(*m_editor, [](QTextCharFormat& format) {
        format.setProperty(QTextFormat::FontPixelSize, 20);
        format.setBackground(Qt::yellow);
    });
    select(*m_editor, 12, 21);
    QVERIFY(m_commands->PasteSpecial(*m_editor));
    // Position 12 lies in the first run, and 18 and 20 lie in the pixel-sized run. The pasted
    // 17-point size must therefore override a pixel size as well.
    for (const int position : {12, 18, 20}) {
        const QTextCharFormat format = formatAt(*m_editor, position);
        QCOMPARE(SelectionFormat::pointSize(*m_editor, format), 17);
        QCOMPARE(format.foreground().color(), QColor(0x12, 0x34, 0x56));
        QCOMPARE(format.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
        QVERIFY(format.fontWeight() >= QFont::Bold);
        QVERIFY(format.fontItalic() && format.fontStrikeOut());
        QCOMPARE(underlineType(format), int(RichText::UnderlineSingle));
    }
    // What the style leaves alone stays.
    QCOMPARE(formatAt(*m_editor, 18).background().color(), QColor(Qt::yellow));
    // Background is not part of the remembered style: "plain" keeps its yellow and "and" still has
    // none.
    QVERIFY(formatAt(*m_editor, 12).background().style() == Qt::NoBrush);
    // Position 22 is the final "text", outside the selection, so it must stay unstyled.
    QVERIFY(!formatAt(*m_editor, 22).fontItalic());

    // Copying plain text remembers a plain style, which then clears the styled text.
    select(*m_editor, 22, 26);
    QVERIFY(m_commands->copy(*m_editor));
    QVERIFY(!m_commands->rememberedStyle().bold && !m_commands->rememberedStyle().underline);
    // The remembered size is whatever point size the editor reports for the plain text.
    QCOMPARE(m_commands->rememberedStyle().size, SelectionFormat::pointSize(*m_editor, formatAt(*m_editor, 22)));
    select(*m_editor, 0, 6);
    QVERIFY(m_commands->PasteSpecial(*m_editor));
    const QTextCharFormat cleared = formatAt(*m_editor, 2);
    // Pasting the plain style onto "Styled" removes the bold, italic, strikeout and underline set
    // earlier.
    QVERIFY(cleared.fontWeight() < QFont::Bold);
    QVERIFY(!cleared.fontItalic() && !cleared.fontStrikeOut());
    QCOMPARE(underlineType(cleared), int(RichText::UnderlineNone));
}

void TestEditCommands::pasteStyleKeepsUnderlineKind()
{
    select(*m_editor, 0, 6);
    // "Styled" gets a single underline and "text" a wavy one. The test expects the target's
    // underline kind to survive when both sides are underlined.
    SelectionFormat::change(*m_editor,
                            [](QTextCharFormat& format) { setUnderlineType(format, RichText::UnderlineSingle); });
    QVERIFY(m_commands->copy(*m_editor));
    select(*m_editor, 7, 11);
    SelectionFormat::change(*m_editor,
                            [](QTextCharFormat& format) { setUnderlineType(format, RichText::UnderlineWave); });
    QVERIFY(m_commands->PasteSpecial(*m_editor));
    QCOMPARE(underlineType(formatAt(*m_editor, 8)), int(RichText::UnderlineWave));
}

void TestEditCommands::nothingSelected()
{
    select(*m_editor, 0, 6);
    SelectionFormat::change(*m_editor, [](QTextCharFormat& format) { format.setFontPointSize(30); });
    QVERIFY(m_commands->copy(*m_editor));
    // An HTML snapshot catches any change to text or formatting.
    const QString before = m_editor->toHtml();

    // An empty selection at position 10.
    select(*m_editor, 10, 10);
    // The clipboard is preset, so any write by the failing copy or cut would show.
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    QVERIFY(!m_commands->copy(*m_editor));
    QVERIFY(!m_commands->cut(*m_editor));
    QVERIFY(!m_commands->PasteSpecial(*m_editor));
    // The 30-point style from the earlier copy survives the failed copy.
    QCOMPARE(m_commands->rememberedStyle().size, 30);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    QCOMPARE(m_editor->toHtml(), before);
    // Not even the typing format changes.
    QTest::keyClicks(m_editor, QStringLiteral("x"));
    QVERIFY(SelectionFormat::pointSize(*m_editor, formatAt(*m_editor, 10)) != 30);
}

void TestEditCommands::pasteStyleBeforeAnyCopy()
{
    // A new commands object has nothing remembered, so PasteSpecial refuses and leaves the
    // document as it was.
    QVERIFY(m_commands->rememberedStyle().isEmpty());
    const QString before = m_editor->toHtml();
    select(*m_editor, 0, 6);
    QVERIFY(!m_commands->PasteSpecial(*m_editor));
    QCOMPARE(m_editor->toHtml(), before);
}

void TestEditCommands::cutAndPaste()
{
    // Cuts "Styled " together with its trailing space.
    select(*m_editor, 0, 7);
    QVERIFY(m_commands->cut(*m_editor));
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("text and plain text"));
    m_editor->moveCursor(QTextCursor::End);
    m_commands->paste(*m_editor);
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("text and plain textStyled "));
    // One undo reverses only the paste and leaves the cut in place.
    m_commands->undo(*m_editor);
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("text and plain text"));
}

void TestEditCommands::insertDateAndTime_data()
{
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // As the expected texts show, mm gives the month and nn the minutes. h gives the hour without
    // a leading zero, in twelve-hour form with AM/PM.
    QTest::addRow("default date") << true << "dd/mm/yy"
                                  << "Styled 08/12/26 text";
    QTest::addRow("long date") << true << "d mmmm yyyy"
                               << "Styled 8 December 2026 text";
    QTest::addRow("default time") << false << "h:nn AM/PM"
                                  << "Styled 2:05 PM text";
    QTest::addRow("24-hour time") << false << "hh:nn:ss"
                                  << "Styled 14:05:09 text";
}

void TestEditCommands::insertDateAndTime()
{
    QFETCH(bool, date);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // "XX" at 7 to 9 is selected, so the inserted text replaces it.
    m_editor->setPlainText(QStringLiteral("Styled XX text"));
    select(*m_editor, 7, 9);
    QVERIFY(date ? m_commands->insertDate(*m_editor, format) : m_commands->insertTime(*m_editor, format));
    QCOMPARE(m_editor->toPlainText(), expected);
}

void TestEditCommands::insertRespectsMaxLength()
{
    // The editor holds 5 characters with a maximum of 10. "dd/mm/yy" produces 8 more characters,
    // 13 in all, so the insert is refused and the text stays as it was.
    m_editor->setPlainText(QStringLiteral("12345"));
    m_editor->setMaxLength(10);
    m_editor->moveCursor(QTextCursor::End);
    QVERIFY(!m_commands->insertDate(*m_editor, QStringLiteral("dd/mm/yy")));
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("12345"));
}

void TestEditCommands::toggleWrap()
{
    m_editor->setWordWrap(true);
    // toggleWrap returns the new wrap state: false after turning wrap off, true after turning it
    // back on.
    QVERIFY(!m_commands->toggleWrap(*m_editor));
    QCOMPARE(m_editor->lineWrapMode(), QTextEdit::NoWrap);
    QVERIFY(m_commands->toggleWrap(*m_editor));
    QVERIFY(m_editor->wordWrap());
}

QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"

/*
 * Checks how RtfReader builds QTextTables from RTF row and cell control words, how RtfWriter
 * writes them back, and how the reader limits oversized tables. The anonymous-namespace helpers
 * flatten a document into one string. Root-frame paragraphs and tables are joined by " ; ". A
 * table reads T[rows split by '/', cells by '|'], and a cell's paragraphs are joined by '^', with
 * {rows,columns} added when the cell spans. Expectations are written in that form, so one
 * comparison covers text, structure and spans. Input comes from inline RTF, from files in the test
 * data directory, or from HTML loaded into a document and then written.
 */
#include "rtf/RichTextAttributes.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

// Tables in notes: read from RTF that word processors write, written so that they read back the
// same, and bounded against files that describe absurd tables.
class TestRtfTables : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void columnWidthsFollowTheCellEdges();
    void readsTablesOtherProgramsWrote_data();
    void readsTablesOtherProgramsWrote();
    void roundTripKeepsTheTable_data();
    void roundTripKeepsTheTable();
    void hugeTablesKeepTheirText();
};

namespace {

// Collects the cell's blocks from its first position up to its last. Each paragraph of a cell is
// its own block, so "one\par two" becomes "one^two".
QString cellText(const QTextTableCell& cell)
{
    QStringList blocks;
    const QTextDocument* doc = cell.firstCursorPosition().document();
    for (QTextBlock b = doc->findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
         b = b.next())
        blocks << b.text();
    QString text = blocks.join(QLatin1Char('^'));
    // Spans are shown only when larger than one; for example, a cell two columns wide reads
    // "A{1,2}".
    if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
        text += QStringLiteral("{%1,%2}").arg(cell.rowSpan()).arg(cell.columnSpan());
    return text;
}

QString tableText(const QTextTable& table)
{
    QStringList rows;
    for (int r = 0; r < table.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            // cellAt on a position covered by a span returns the spanning cell, whose own row or
            // column differs, so each merged cell is listed once, at its top-left position.
            if (cell.row() == r && cell.column() == c)
                cells << cellText(cell);
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return QStringLiteral("T[") + rows.join(QLatin1Char('/')) + u']';
}

// The document's top level: paragraph texts and tables, separated by " ; ".
QString layout(const QTextDocument& doc)
{
    QStringList parts;
    // Only the root frame's direct children are visited, so table cells appear only through
    // tableText. Empty paragraphs show as empty parts, which is why many expectations begin or end
    // with " ; ".
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            parts << tableText(*table);
        else if (it.currentBlock().isValid())
            parts << it.currentBlock().text();
    }
    return parts.join(QStringLiteral(" ; "));
}

// The reader's return value is ignored; input is judged only by the layout it leaves.
QString read(const QByteArray& rtf, QTextDocument* doc)
{
    RtfReader().read(rtf, doc);
    return layout(*doc);
}

QByteArray fileBytes(const QString& name)
{
    QFile file(QStringLiteral(PLIM_TEST_DATA_DIR "/") + name);
    // A file that cannot be opened yields empty bytes, which the caller checks for.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestRtfTables::reads_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // Column widths come from the \cellx right edges, given in twips.
    QTest::addRow("rows between paragraphs")
        << QByteArray("{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
                      "\\trowd\\cellx1000\\cellx2000\\pard\\intbl C\\cell D\\cell\\row\\pard after\\par}")
        << "before ; T[A|B/C|D] ; after";
    QTest::addRow("a table opens the document")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\cell\\row}") << " ; T[A] ; ";
    QTest::addRow("paragraphs and empty cells")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl one\\par two\\cell\\cell three\\cell"
                      "\\row\\pard\\par}")
        << " ; T[one^two||three] ; ";
    // The inner group repeats the row definition just before \row, and it must add no row and no
    // cells.
    QTest::addRow("row definition repeated inside the row, as Word writes it")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl{A\\cell}{B\\cell}"
                      "{\\trowd\\cellx1000\\cellx2000\\row}\\pard\\par}")
        << " ; T[A|B] ; ";
    // \clmgf starts a horizontal merge and \clmrg continues it, so A covers both columns and its
    // second \cell adds no cell: A{1,2}.
    QTest::addRow("merged across") << QByteArray(
                                          "{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl A\\cell\\cell\\row"
                                          "\\trowd\\cellx1000\\cellx2000\\intbl B\\cell C\\cell\\row\\pard\\par}")
                                   << " ; T[A{1,2}/B|C] ; ";
    // \clvmgf and \clvmrg merge downward, so A covers two rows and the empty cell under it
    // disappears: A{2,1}.
    QTest::addRow("merged down") << QByteArray(
                                        "{\\rtf1\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row"
                                        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell C\\cell\\row\\pard\\par}")
                                 << " ; T[A{2,1}|B/C] ; ";
    // The edges 1000, 2000 and 3000 define three columns. The second row's first cell ends at
    // 2000, so it covers the first two: D{1,2}.
    QTest::addRow("a wide cell in a later row spans the columns it covers")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
                      "\\trowd\\cellx2000\\cellx3000\\intbl D\\cell E\\cell\\row\\pard\\par}")
        << " ; T[a|b|c/D{1,2}|E] ; ";
    QTest::addRow("a wide cell in the first row")
        << QByteArray("{\\rtf1\\trowd\\cellx2000\\cellx3000\\intbl H\\cell C\\cell\\row"
                      "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row\\pard\\par}")
        << " ; T[H{1,2}|C/a|b|c] ; ";
    // The first two rows have edges at 2000 and 3000, while the third adds one at 1000. So A spans
    // two columns and, through \clvmgf/\clvmrg, two rows: A{2,2}.
    QTest::addRow("merged across and down, as Word writes it")
        << QByteArray("{\\rtf1\\trowd\\clvmgf\\cellx2000\\cellx3000\\intbl A\\cell C\\cell\\row"
                      "\\trowd\\clvmrg\\cellx2000\\cellx3000\\intbl\\cell F\\cell\\row"
                      "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl g\\cell h\\cell i\\cell\\row\\pard\\par}")
        << " ; T[A{2,2}|C/F/g|h|i] ; ";
    // Only one edge is defined but three cells arrive, and the table widens to three columns so
    // that B and C are kept.
    QTest::addRow("more cells than the row defines")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl A\\cell B\\cell C\\cell\\row\\pard\\par}") << " ; T[A|B|C] ; ";
    QTest::addRow("a cell mark outside any table stays a tab") << QByteArray("{\\rtf1 A\\cell B\\par}") << "A\tB";
    // \itap2 marks nested cells, and their \nestcell marks become tabs, so x and y stay in the
    // outer cell between its paragraphs a and b.
    QTest::addRow("nested table text stays in the outer cell")
        << QByteArray("{\\rtf1\\trowd\\cellx4000\\pard\\intbl a\\par\\itap2 x\\nestcell y\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx500\\cellx1000\\nestrow}{\\nonesttables\\par}"
                      "\\pard\\intbl\\itap1 b\\cell\\row\\pard\\par}")
        << " ; T[a^x\ty\t^b] ; ";
    // The input ends inside a row with no \row and no closing braces, yet the cells already read
    // still form a table.
    QTest::addRow("cut short inside a row")
        << QByteArray("{\\rtf1 x\\par\\trowd\\cellx1000\\intbl A\\cell B") << "x ; T[A|B] ; ";
}

void TestRtfTables::reads()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument doc;
    QCOMPARE(read(rtf, &doc), expected);
}

void TestRtfTables::columnWidthsFollowTheCellEdges()
{
    QTextDocument doc;
    // Edges at 1000 and 4000 twips give widths of 1000 and 3000, which are 25% and 75% of the row.
    read("{\\rtf1\\trowd\\cellx1000\\cellx4000\\intbl A\\cell B\\cell\\row\\pard\\par}", &doc);
    auto* table = qobject_cast<QTextTable*>(doc.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths[0].rawValue(), 25.0);
    QCOMPARE(widths[1].rawValue(), 75.0);
    QCOMPARE(table->format().width().type(), QTextLength::PercentageLength);
    // Written back, the percentages fall on a 9000-twip row: 25% of 9000 is 2250, and the last
    // edge sits at 100%, which is 9000.
    QCOMPARE(cellRights(table->format(), 2), (std::vector<int>{2250, 9000}));
}

void TestRtfTables::readsTablesOtherProgramsWrote_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addRow("LibreOffice")
        << "rtf-table-libreoffice.rtf"
        << "Shopping before the table ; T[Week plan{1,2}|Cost/Monday{2,1}|eggs|2.50/milk^bread|"
           "3.10/Tuesday||café] ; After the table";
    // This file leaves an empty paragraph after the table, which gives the empty part before the
    // last one.
    QTest::addRow("pandoc") << "rtf-table-pandoc.rtf"
                            << "Before the table. ; T[Item|Count|Price/eggs|12|2.50/milk|1|1.10] ;  ; After the table.";
}

void TestRtfTables::readsTablesOtherProgramsWrote()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const QByteArray rtf = fileBytes(file);
    QVERIFY(!rtf.isEmpty());
    QTextDocument doc;
    QCOMPARE(read(rtf, &doc), expected);
}

void TestRtfTables::roundTripKeepsTheTable_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::addRow("spans across and down")
        << "<p>Plan</p><table><tr><td colspan=2><b>Week</b></td><td>Cost</td></tr>"
           "<tr><td rowspan=2>Mon</td><td><p align=center>eggs</p><p>milk</p></td><td>2</td></tr>"
           "<tr><td></td><td>3</td></tr></table><p>Done</p>"
        << "Plan ; T[Week{1,2}|Cost/Mon{2,1}|eggs^milk|2/|3] ;  ; Done";
    QTest::addRow("one cell spanning both ways")
        << "<table><tr><td colspan=2 rowspan=2>A</td><td>C</td></tr><tr><td>F</td></tr>"
           "<tr><td>g</td><td>h</td><td>i</td></tr></table>"
        << " ; T[A{2,2}|C/F/g|h|i] ; ";
}

void TestRtfTables::roundTripKeepsTheTable()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QTextDocument source;
    source.setHtml(html);
    // The HTML's own layout is checked first, so the expected string describes the table Qt built
    // before any RTF is involved.
    QCOMPARE(layout(source), expected);

    const QByteArray first = RtfWriter::write(source);
    QTextDocument again;
    QCOMPARE(read(first, &again), expected);
    // Writing the read-back document must give the same bytes again, so a second save changes
    // nothing.
    QCOMPARE(RtfWriter::write(again), first);
    // Only the row with eggs holds the cell formats that are checked below.
    if (!html.contains(QLatin1String("eggs")))
        return;

    // Formats inside cells come back too.
    const QTextBlock eggs = again.findBlock(again.toPlainText().indexOf(QStringLiteral("eggs")));
    QCOMPARE(alignment(eggs.blockFormat()), int(RichText::AlignCentre));
    const QTextBlock week = again.findBlock(again.toPlainText().indexOf(QStringLiteral("Week")));
    // The first fragment of the "Week" block must keep the bold that the HTML gave it.
    QCOMPARE(week.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
}

// Rows past a table's bound continue in a new table; cells past the document's budget become
// tab-separated text. Nothing typed into the cells is lost either way.
void TestRtfTables::hugeTablesKeepTheirText()
{
    // 2600 rows of 40 cells make 104000 cells, each holding text such as "r12c3", so every cell
    // can be found afterwards.
    QByteArray rtf = "{\\rtf1";
    const int rows = 2600;
    const int columns = 40;
    for (int r = 0; r < rows; ++r) {
        rtf += "\\trowd";
        for (int c = 1; c <= columns; ++c)
            rtf += "\\cellx" + QByteArray::number(c * 100);
        rtf += "\\pard\\intbl";
        for (int c = 0; c < columns; ++c)
            rtf += " r" + QByteArray::number(r) + "c" + QByteArray::number(c) + "\\cell";
        rtf += "\\row";
    }
    rtf += "\\pard end\\par}";
    QTextDocument doc;
    QVERIFY(RtfReader().read(rtf, &doc));
    const QString text = doc.toPlainText();
    // Rows 499 and 500 straddle the 500-row bound at which a new table begins, while 1300 and the
    // last row lie far past it.
    for (const int r : {0, 499, 500, 1300, rows - 1})
        for (const int c : {0, columns - 1})
            QVERIFY2(text.contains(QStringLiteral("r%1c%2").arg(r).arg(c)), qPrintable(QString::number(r)));
    QVERIFY(text.endsWith(QStringLiteral("end")));
    // More than one child frame means the rows were split over several tables, and each must stay
    // within 500 rows.
    const QList<QTextFrame*> tables = doc.rootFrame()->childFrames();
    QVERIFY(tables.size() > 1);
    for (QTextFrame* frame : tables)
        QVERIFY(qobject_cast<QTextTable*>(frame)->rows() <= 500);
}

QTEST_GUILESS_MAIN(TestRtfTables)
#include "tst_rtftables.moc"

/*
 * Checks that hints over the note list's lines appear in the BalloonHints window rather than a
 * plain tool tip. A note's line is expected to get the note's own colours, and the next hint
 * anywhere else goes back to the normal tool-tip colours. The test keeps alternating: it shows the
 * note's coloured line hint, then asks another widget for its hint and checks the text and both
 * colours. The other widgets are a book line, the note's title bar, the list header and the New
 * note button. requestToolTip sends the same QHelpEvent Qt sends once the pointer rests, so the
 * hint path runs without moving the mouse.
 */
#include "app/NoteTreeWidget.h"
#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "support/NoteListFixture.h"
#include "widgets/PNHints.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidgetItem>

namespace {

// Asks widget for its tool tip as Qt does once the pointer rests at pos.
void requestToolTip(QWidget* widget, QPoint pos)
{
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The note list's lines show their hints in balloons like every other hint; a note's line in the note's colour,
// which stays with that line.
class LineHintsTest : public QObject {
    Q_OBJECT
private slots:
    void aNoteLinesColourStaysWithIt()
    {
        NoteListFixture fixture;
        TNL& noteList = fixture.start();
        QVERIFY(QTest::qWaitForWindowExposed(&noteList));
        BalloonHints* hints = BalloonHints::instance();
        // A zero pause makes the balloon appear as soon as the event is handled.
        hints->setHintPause(0);
        // The normal colours are read before any coloured hint. The last check compares the whole
        // palette with this copy, so a note's colour must never be left behind in QToolTip's
        // palette.
        const QPalette normalPalette = QToolTip::palette();
        const QColor normal = normalPalette.color(QPalette::Inactive, QPalette::ToolTipBase);
        const QColor normalText = normalPalette.color(QPalette::Inactive, QPalette::ToolTipText);

        Anote* note = noteList.Notes().at(1);
        note->setMyTitle(QStringLiteral("Navy"));
        note->RT1()->setPlainText(QStringLiteral("dark"));
        // The colour is read with red in the low byte, so 0x800000 is expected as blue 0x80 with
        // red and green 0, and the dark fill is expected to get white text.
        note->setNoteColor(0x800000);
        auto* tree = noteList.findChild<NoteTreeWidget*>(QStringLiteral("TV1"));
        QTreeWidgetItem* book = noteList.tree().firstBook();
        const auto showLineHint = [&](QTreeWidgetItem* line) {
            // Scrolling first makes visualItemRect return the line's place in viewport
            // coordinates, where the event is aimed.
            tree->scrollToItem(line);
            requestToolTip(tree->viewport(), tree->visualItemRect(line).center());
        };
        const auto shows = [&](const QString& text, const QColor& color, const QColor& textColor) {
            TPNHints* balloon = hints->hintWindow();
            QVERIFY(balloon && balloon->isVisible());
            QVERIFY(!QToolTip::isVisible());
            QCOMPARE(balloon->hintText(), text);
            QCOMPARE(balloon->hintColor(), color);
            QCOMPARE(balloon->hintTextColor(), textColor);
        };

        showLineHint(note->MyTreeItem);
        // A note line's hint is the quoted title, a line break, then the body text.
        shows(QStringLiteral("\"Navy\"\ndark"), QColor(0, 0, 0x80), QColor(Qt::white));
        showLineHint(book);
        // A book line shows its title and note count in the normal colours.
        shows(QStringLiteral("Some notes\n1 notes"), normal, normalText);

        // The coloured hint is shown again before each other widget, so every check proves the
        // colour is dropped rather than never set.
        showLineHint(note->MyTreeItem);
        note->show();
        requestToolTip(note->TitleBar(), QPoint(20, 5));
        shows(note->TitleBar()->toolTip(), normal, normalText);

        showLineHint(note->MyTreeItem);
        requestToolTip(tree->header()->viewport(), QPoint(10, 5));
        shows(QStringLiteral("Click to sort\nFirst sort is Book title\nThen sorts note titles within each Book"),
              normal, normalText);

        showLineHint(note->MyTreeItem);
        auto* button = noteList.findChild<QToolButton*>(QStringLiteral("SpawnBut"));
        requestToolTip(button, QPoint(5, 5));
        shows(button->toolTip(), normal, normalText);
        QCOMPARE(QToolTip::palette(), normalPalette);
    }
};

QTEST_MAIN(LineHintsTest)
#include "tst_linehints.moc"

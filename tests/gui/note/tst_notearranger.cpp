/*
 * Tests how NoteArranger lays out notes on a fixed 1024 x 768 screen. Stacking lines up a book's
 * visible notes as a column of notes shrunk to title-bar height and records where each came from,
 * and unstacking puts them back. The class also plims and unplims all visible notes and hides or
 * shows groups of notes. init rebuilds the four notes before each test: m_windows owns them, and
 * m_notes holds plain pointers in the same order for the tests and bookLines.
 */
#include "note/NoteArranger.h"
#include "note/PlimNoteForm.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {
const QRect kScreen(0, 0, 1024, 768);
}

// Four expanded notes, 169 x 187, spread over the desktop; the third one hidden.
class NoteArrangerTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The plimmed height is set before any note is made, and every expected height of 22 rests
        // on it.
        TPlimNoteForm::setPlimmedHeight(22);
        m_windows.clear();
        m_notes.clear();
        const QList<QPoint> places{{300, 100}, {500, 120}, {400, 300}, {600, 400}};
        for (int i = 0; i < places.size(); ++i) {
            auto note = std::make_unique<TPlimNoteForm>(i + 1);
            note->setGeometry(QRect(places[i], QSize(169, 187)));
            note->show();
            note->markSaved();
            m_notes.append(note.get());
            m_windows.push_back(std::move(note));
        }
        m_notes[2]->hideNote();
        // Saved after hiding, so hiding itself does not count as a change in later Dirty checks.
        m_notes[2]->markSaved();
    }

    void stackingABookLinesUpItsVisibleNotes()
    {
        NoteArranger arranger(kScreen);
        arranger.stackBook(1, bookLines());

        const QList<int> visible{0, 1, 3};
        // The tops step by 21, one less than the plimmed height of 22, so each title bar overlaps
        // the one above by one pixel, all at x 66.
        const QList<int> tops{35, 56, 77};
        for (int i = 0; i < visible.size(); ++i) {
            TPlimNoteForm* note = m_notes[visible[i]];
            QCOMPARE(note->geometry(), QRect(66, tops[i], 169, 22));
            QVERIFY(note->PlimOn());
            QVERIFY(note->record().Stacked);
            // PrevH, PW, PX and PY keep the expanded size and the place from before stacking.
            QCOMPARE(note->record().PrevH, 187);
            QCOMPARE(note->record().PW, 169);
            QVERIFY(note->Dirty());
        }
        QCOMPARE(QPoint(m_notes[0]->record().PX, m_notes[0]->record().PY), QPoint(300, 100));
        QCOMPARE(QPoint(m_notes[3]->record().PX, m_notes[3]->record().PY), QPoint(600, 400));
        // The hidden note is neither moved nor given a place.
        QCOMPARE(m_notes[2]->geometry(), QRect(400, 300, 169, 187));
        QVERIFY(!m_notes[2]->record().Stacked);
        QVERIFY(!m_notes[2]->Dirty());
    }

    // Stacking an already stacked note again must not lose where it came from.
    void stackingTwiceKeepsThePlaceBeforeStacking()
    {
        NoteArranger arranger(kScreen);
        // A book line comes before the note lines, and the first note lands at (44, 35). Stacking
        // again must not overwrite the saved place with this stacked one, as the unstack below
        // shows.
        arranger.stackAll(QList<NoteArranger::Line>{NoteArranger::Line::book(1)} + bookLines());
        QCOMPARE(m_notes[0]->pos(), QPoint(44, 35));
        arranger.stackAll(QList<NoteArranger::Line>{NoteArranger::Line::book(1)} + bookLines());
        QCOMPARE(m_notes[0]->pos(), QPoint(44, 35));
        NoteArranger::unstack(m_notes);
        QCOMPARE(m_notes[0]->geometry(), QRect(300, 100, 169, 187));
        QVERIFY(!m_notes[0]->PlimOn());
        QVERIFY(!m_notes[0]->record().Stacked);
    }

    void unstackingLeavesNotesThatWereMovedOrHidden()
    {
        // Note 1 is plimmed before stacking, yet unstacking restores its full height of 187.
        m_notes[1]->togglePlim(); // plimmed before stacking: unstacking still opens it
        NoteArranger(kScreen).stackBook(1, bookLines());
        // As a title-bar drag away from the column does.
        m_notes[3]->move(700, 500);
        // With Stacked cleared, unstack leaves the note at its new place and at plimmed height 22.
        m_notes[3]->record().Stacked = false;
        // The once-hidden note was never stacked, so unstack leaves it where it was moved.
        m_notes[2]->showNote();
        m_notes[2]->move(10, 10);

        NoteArranger::unstack(m_notes);

        QCOMPARE(m_notes[0]->geometry(), QRect(300, 100, 169, 187));
        QCOMPARE(m_notes[1]->geometry(), QRect(500, 120, 169, 187));
        QVERIFY(!m_notes[1]->PlimOn());
        QCOMPARE(m_notes[3]->geometry(), QRect(700, 500, 169, 22));
        QCOMPARE(m_notes[2]->pos(), QPoint(10, 10));
    }

    void plimAndUnplimAllVisible()
    {
        // Note 3 is already plimmed, and plimAllVisible must not overwrite its PrevH of 187 with
        // 22.
        m_notes[3]->togglePlim();
        NoteArranger::plimAllVisible(m_notes);
        for (int i : {0, 1, 3})
            QCOMPARE(m_notes[i]->height(), 22);
        QCOMPARE(m_notes[3]->record().PrevH, 187);
        QVERIFY(!m_notes[2]->PlimOn());

        // Note 2 is plimmed while hidden. Only visible notes are asked, in order, and a callback
        // answer of false keeps that note plimmed.
        m_notes[2]->togglePlim();
        QList<TPlimNoteForm*> asked;
        // The second note is protected and its password is not given.
        NoteArranger::unplimAllVisible(m_notes, [&](TPlimNoteForm* note) {
            asked.append(note);
            return note != m_notes[1];
        });
        QCOMPARE(asked, (QList<TPlimNoteForm*>{m_notes[0], m_notes[1], m_notes[3]}));
        QCOMPARE(m_notes[0]->height(), 187);
        QCOMPARE(m_notes[1]->height(), 22);
        QVERIFY(m_notes[1]->PlimOn());
        QCOMPARE(m_notes[3]->height(), 187);
        QVERIFY(m_notes[2]->PlimOn());
    }

    void hidingAndShowingMarksNotesChanged_data()
    {
        QTest::addColumn<bool>("wholeDesktop");
        QTest::addRow("all notes") << true;
        QTest::addRow("one book") << false;
    }
    void hidingAndShowingMarksNotesChanged()
    {
        QFETCH(bool, wholeDesktop);
        const QList<TPlimNoteForm*> book{m_notes[0], m_notes[1], m_notes[2]};
        const QList<TPlimNoteForm*> notes = wholeDesktop ? m_notes : book;
        // Spies on note 0 only. One signal for hiding and one for showing give the expected count
        // of 2.
        QSignalSpy changes(m_notes[0], &TPlimNoteForm::visibilityChanged);

        // hideThese covers the first three notes, so note 3, outside the book, stays visible.
        // hideAll covers all four.
        wholeDesktop ? NoteArranger::hideAll(notes) : NoteArranger::hideThese(notes);
        for (TPlimNoteForm* note : notes)
            QVERIFY(note->isHidden());
        QVERIFY(!m_notes[2]->Dirty()); // it was hidden already
        QVERIFY(m_notes[0]->Dirty());
        QCOMPARE(m_notes[3]->isVisible(), !wholeDesktop);

        for (TPlimNoteForm* note : m_notes)
            note->markSaved();
        wholeDesktop ? NoteArranger::showAll(notes) : NoteArranger::showThese(notes);
        for (TPlimNoteForm* note : notes) {
            QVERIFY(note->isVisible());
            QVERIFY(note->record().visible);
            QVERIFY(note->Dirty());
        }
        QCOMPARE(changes.count(), 2);
    }

private:
    // Adds one line per note, the hidden one included. The arranger itself must skip hidden notes.
    QList<NoteArranger::Line> bookLines() const
    {
        QList<NoteArranger::Line> lines;
        for (TPlimNoteForm* note : m_notes)
            lines.append(NoteArranger::Line::noteLine(note));
        return lines;
    }

    std::vector<std::unique_ptr<TPlimNoteForm>> m_windows;
    QList<TPlimNoteForm*> m_notes;
};

QTEST_MAIN(NoteArrangerTest)
#include "tst_notearranger.moc"

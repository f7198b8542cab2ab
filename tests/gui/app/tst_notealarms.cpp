/*
 * Writes a note file carrying an alarm for 9:00 on the fixture clock's day, then starts the note
 * list and drives the note's alarm by calling Timer1Timer by hand. The test checks how the alarm
 * shows once armed, that it stays quiet while a dialog is open, that it rings through the
 * fixture's sound service, and that its button stops it. The fake sound service records each file
 * it is asked to play.
 */
#include "alarm/NoteAlarm.h"
#include "alarm/OpenDialogCount.h"
#include "note/PlimNoteForm.h"
#include "store/DayCount.h"
#include "store/NoteFileIO.h"
#include "support/NoteListFixture.h"

#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidgetItem>

class NoteAlarmsTest : public QObject {
    Q_OBJECT
private slots:
    // A note saved with an alarm for 9:00 today opens armed, trips at its first check, rings
    // through the sound interface, and its button stops it for today.
    void storedAlarmArmsTripsAndStops()
    {
        NoteListFixture fixture;
        QDir().mkpath(fixture.bookPath(QStringLiteral("Work")));
        NoteRecord record;
        record.MyTitle = QStringLiteral("Dentist");
        record.geometry = QRect(50, 50, 169, 187);
        record.PlimOn = true;
        // The note is stored rolled up to height 22, with 187 kept as its previous height, so that
        // its opening up when it rings can be seen.
        record.geometry.setHeight(22);
        record.PrevH = 187;
        record.alarm.AlType = 1;
        record.alarm.AlDate = DayCounts::fromDate(fixture.clock.today());
        record.alarm.AlTime = DayCounts::fromTime(QTime(9, 0));
        // The alarm moment is the day count plus the time of day, both from DayCounts.
        record.alarm.AlDateTime = record.alarm.AlDate + record.alarm.AlTime;
        record.alarm.AlChkFreq = 30;
        record.alarm.AlSndFreq = 5;
        record.alarm.AlSoundFile = QStringLiteral("/sounds/bell.wav");
        QTextDocument body;
        body.setPlainText(QStringLiteral("bring the card"));
        QVERIFY(NoteFileIO::save(fixture.bookPath(QStringLiteral("Work")) + QStringLiteral("/Dentist__1.PN2"), record,
                                 body));

        TNL& noteList = fixture.start();
        Anote* note = noteList.Notes().at(1);
        QVERIFY(note->AlmOnPanel()->isVisible());
        // An armed alarm shows its panel, painted yellow, and the alarm time on both the button
        // and the note's line.
        QCOMPARE(note->AlmOnPanel()->grab().toImage().pixelColor(1, 1), QColor(Qt::yellow));
        QCOMPARE(note->AlmOnBut()->text(), QStringLiteral("9:00 AM"));
        QCOMPARE(note->MyTreeItem->text(1), QStringLiteral("9:00 AM"));

        {
            // Nothing acts while a dialog is open.
            OpenDialogCount::Guard dialogOpen;
            // While the Guard lives, the count of open dialogs is above zero and the tick must not
            // ring.
            note->alarm()->Timer1Timer();
            QVERIFY(!note->alarm()->isRinging());
        }
        // With the guard gone, the same tick rings and plays the sound file exactly once.
        note->alarm()->Timer1Timer();
        QVERIFY(note->alarm()->isRinging());
        QCOMPARE(fixture.sound.played, QStringList{QStringLiteral("/sounds/bell.wav")});
        QVERIFY(!note->PlimOn()); // a ringing note opens up

        // Clicking the button stops the ringing and hides the panel. The line then shows the time
        // in parentheses.
        QTest::mouseClick(note->AlmOnBut(), Qt::LeftButton);
        QVERIFY(!note->alarm()->isRinging());
        QVERIFY(!note->AlmOnPanel()->isVisible());
        QCOMPARE(note->MyTreeItem->text(1), QStringLiteral("(9:00 AM)"));
    }
};

QTEST_MAIN(NoteAlarmsTest)
#include "tst_notealarms.moc"

/*
 * Tests the password window of a protected note against a lock object and a fake prompter that
 * records the messages the window would show. Each test builds a fresh Screen, drives the window
 * by object name with simulated keys and clicks, then checks the lock, the prompter and the two
 * signal spies. Data-driven slots feed rows to their `_data` companions, so each row is a separate
 * run with a new window.
 */
#include "note/PwdScreen.h"
#include "support/FakePrompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

template <typename T>
T* child(const QWidget& parent, const char* name)
{
    // Every lookup is by object name, so renaming a widget in the window fails here first.
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    // qFatal ends the whole test program rather than one test, so a missing widget stops all later
    // slots too.
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// The password window over one note's lock, with the note's two requests counted.
struct Screen {
    // Declared before dialog, so the lock and prompter are built first and destroyed after the
    // window that was given them.
    NotePassword lock;
    FakePrompter prompter;
    std::unique_ptr<TPwdScreen> dialog;
    std::unique_ptr<QSignalSpy> plimmed;
    std::unique_ptr<QSignalSpy> saved;

    // A null password leaves the lock unset, which is how the unprotected case is built; an empty
    // but non-null string would still call set().
    explicit Screen(const QString& password = QString())
    {
        // The lock is set before the window is built, so the window opens already in the protected
        // layout.
        if (!password.isNull())
            lock.set(password);
        dialog = std::make_unique<TPwdScreen>(lock, prompter);
        // Both spies are attached before show(), so nothing emitted while opening is missed.
        plimmed = std::make_unique<QSignalSpy>(dialog.get(), &TPwdScreen::PwdProtectNote);
        saved = std::make_unique<QSignalSpy>(dialog.get(), &TPwdScreen::saveNoteRequested);
        dialog->show();
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(*dialog, name); }
    void type(const char* name, const QString& text) const { QTest::keyClicks(edit(name), text); }
    void click(const char* name) const { QTest::mouseClick(child<QAbstractButton>(*dialog, name), Qt::LeftButton); }
    bool shown(const char* name) const { return child<QWidget>(*dialog, name)->isVisible(); }
};

} // namespace

class PwdScreenTest : public QObject {
    Q_OBJECT
private slots:
    void titleSaysHowFarProtectionGoes()
    {
        Screen screen;
        const QString title = child<QLabel>(*screen.dialog, "Label1")->text();
        QCOMPARE(title, QStringLiteral("Password protection (currently only keeps the note Plimped, no encrypt yet)"));
        QVERIFY(child<QLabel>(*screen.dialog, "Label1")->sizeHint().width() <= screen.dialog->width());
    }

    void titleDragsTheWindow()
    {
        Screen screen;
        // The drag starts from (50, 50) and moves the pointer by (40, 30) in two steps, so the
        // window must end at (90, 80).
        screen.dialog->move(50, 50);
        QWindow* window = screen.dialog->windowHandle();
        // Pointer positions are given on the screen: the window moves under them.
        const auto at = [&](QPoint global) { return window->mapFromGlobal(global); };
        const QPoint grip = screen.dialog->mapToGlobal(child<QLabel>(*screen.dialog, "Label1")->geometry().center());
        QTest::mousePress(window, Qt::LeftButton, {}, at(grip));
        QTest::mouseMove(window, at(grip + QPoint(20, 15)));
        QTest::mouseMove(window, at(grip + QPoint(40, 30)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(grip + QPoint(40, 30)));
        QCOMPARE(screen.dialog->pos(), QPoint(90, 80));
    }

    void settingAPasswordPlimsAndSavesTheNote()
    {
        Screen screen;
        QVERIFY(!screen.shown("OldPwd"));
        QVERIFY(!screen.shown("rJustOpen"));
        QVERIFY(screen.shown("NewPwd1"));
        QVERIFY(screen.shown("NewPwd2"));
        QCOMPARE(screen.edit("NewPwd1")->echoMode(), QLineEdit::Password);

        screen.type("NewPwd1", QStringLiteral("abc"));
        screen.type("NewPwd2", QStringLiteral("abc"));
        screen.click("SaveBut");

        QVERIFY(screen.lock.PwdOn());
        // Pwd() gives the stored form, not the typed text: "abc" is held as "bdf". accepts() is
        // the check against plain text.
        QCOMPARE(screen.lock.Pwd(), QStringLiteral("bdf"));
        QCOMPARE(screen.plimmed->count(), 1);
        QCOMPARE(screen.saved->count(), 1);
        // Setting a first password accepts the dialog but does not count as succeeded(); only the
        // choices on a protected note do.
        QVERIFY(!screen.dialog->succeeded());
        QVERIFY(screen.dialog->isHidden());
        QCOMPARE(screen.dialog->result(), int(QDialog::Accepted));
    }

    // Both refusals keep the window open and change nothing; the new passwords are checked first.
    void refusals_data()
    {
        // Rows for an unprotected note leave choice empty, so refusals() clicks no radio button.
        QTest::addColumn<QString>("current"); // null: the note is not protected
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        const QString mismatchCaption = QStringLiteral("Mismatching passwords");
        const QString mismatch = QStringLiteral("The two new passwords do not match");
        const QString badCaption = QStringLiteral("Unplim note: Bad password");
        const QString bad = QStringLiteral("Password is incorrect.");
        QTest::addRow("new passwords differ") << QString() << QString() << QString() << QStringLiteral("abc")
                                              << QStringLiteral("abd") << mismatchCaption << mismatch;
        QTest::addRow("new password empty")
            << QString() << QString() << QString() << QString() << QString() << mismatchCaption << mismatch;
        QTest::addRow("wrong old password") << QStringLiteral("abc") << QStringLiteral("abC") << "rJustOpen"
                                            << QString() << QString() << badCaption << bad;
        QTest::addRow("turning off with a wrong password") << QStringLiteral("abc") << QStringLiteral("ab")
                                                           << "rStopPwd" << QString() << QString() << badCaption << bad;
        // Both the old password and the new pair are wrong here; the mismatch message proves the
        // new pair is checked before the old password.
        QTest::addRow("change with mismatch before old password")
            << QStringLiteral("abc") << QStringLiteral("wrong") << "rChangePwd" << QStringLiteral("x")
            << QStringLiteral("y") << mismatchCaption << mismatch;
    }
    void refusals()
    {
        QFETCH(QString, current);
        QFETCH(QString, oldPassword);
        QFETCH(QString, choice);
        QFETCH(QString, newPassword);
        QFETCH(QString, repeated);
        QFETCH(QString, caption);
        QFETCH(QString, text);

        Screen screen(current);
        // A copy of the lock before any input, compared afterwards to show a refusal changes
        // nothing.
        const NotePassword before = screen.lock;
        if (!choice.isEmpty())
            screen.click(choice.toLatin1().constData());
        // Typed into every field in each row, whether shown or not, so the outcome depends only on
        // the radio choice.
        screen.type("OldPwd", oldPassword);
        screen.type("NewPwd1", newPassword);
        screen.type("NewPwd2", repeated);
        screen.click("SaveBut");

        // Exactly one message per refusal; a second would mean both checks ran.
        QCOMPARE(screen.prompter.shown.size(), 1);
        QCOMPARE(screen.prompter.lastCaption(), caption);
        QCOMPARE(screen.prompter.lastText(), text);
        QVERIFY(screen.dialog->isVisible());
        QCOMPARE(screen.lock.PwdOn(), before.PwdOn());
        QCOMPARE(screen.lock.Pwd(), before.Pwd());
        QCOMPARE(screen.plimmed->count(), 0);
        QCOMPARE(screen.saved->count(), 0);
        // After a mismatch the first new field is left with its text selected; for the empty row
        // both sides are empty.
        if (caption == mismatchCaptionText())
            QCOMPARE(screen.edit("NewPwd1")->selectedText(), newPassword);
    }

    void protectedNoteOffersThreeChoices()
    {
        Screen screen(QStringLiteral("abc"));
        QVERIFY(screen.shown("OldPwd"));
        // A protected note opens with rJustOpen chosen, so only the old password field shows.
        QVERIFY(child<QRadioButton>(*screen.dialog, "rJustOpen")->isChecked());
        QVERIFY(!screen.shown("NewPwd1"));
        screen.click("rChangePwd");
        QVERIFY(screen.shown("NewPwd1"));
        QVERIFY(screen.shown("NewPwd2"));
        screen.click("rStopPwd");
        QVERIFY(!screen.shown("NewPwd1"));
        screen.click("rChangePwd");
        screen.click("rJustOpen");
        QVERIFY(!screen.shown("NewPwd2"));
    }

    void choices_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("protectedAfter");
        QTest::addColumn<QString>("passwordAfter");
        QTest::addColumn<int>("plims");
        QTest::addColumn<int>("saves");
        // Unplimming only changes nothing stored and emits nothing; turning off saves once without
        // plimming; changing does both.
        QTest::addRow("unplim only") << "rJustOpen" << true << QStringLiteral("abc") << 0 << 0;
        QTest::addRow("turn off") << "rStopPwd" << false << QString() << 0 << 1;
        QTest::addRow("change") << "rChangePwd" << true << QStringLiteral("new") << 1 << 1;
    }
    void choices()
    {
        QFETCH(QString, choice);
        QFETCH(bool, protectedAfter);
        QFETCH(QString, passwordAfter);
        QFETCH(int, plims);
        QFETCH(int, saves);

        Screen screen(QStringLiteral("abc"));
        // Clicking the already chosen rJustOpen is harmless, so every row can click its choice.
        screen.click(choice.toLatin1().constData());
        screen.type("OldPwd", QStringLiteral("abc"));
        // The new fields are filled in every row but only read by rChangePwd.
        screen.type("NewPwd1", QStringLiteral("new"));
        screen.type("NewPwd2", QStringLiteral("new"));
        screen.click("SaveBut");

        QVERIFY(screen.prompter.shown.isEmpty());
        QVERIFY(screen.dialog->succeeded());
        QVERIFY(screen.dialog->isHidden());
        QCOMPARE(screen.lock.PwdOn(), protectedAfter);
        if (protectedAfter)
            QVERIFY(screen.lock.accepts(passwordAfter));
        QCOMPARE(screen.plimmed->count(), plims);
        QCOMPARE(screen.saved->count(), saves);
    }

    void leavingWithoutSavingFails_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addRow("Exit") << "QuitBut";
        QTest::addRow("close") << "CloseBut";
    }
    // The old password is typed but never saved: leaving by either button hides the window without
    // success, and the lock still accepts "abc".
    void leavingWithoutSavingFails()
    {
        QFETCH(QString, button);
        Screen screen(QStringLiteral("abc"));
        screen.type("OldPwd", QStringLiteral("abc"));
        screen.click(button.toLatin1().constData());
        QVERIFY(screen.dialog->isHidden());
        QVERIFY(!screen.dialog->succeeded());
        QVERIFY(screen.lock.accepts(QStringLiteral("abc")));
        QCOMPARE(screen.saved->count(), 0);
    }

    // The way a double click on a protected note uses the window: modally, then reading the flag.
    void modalOpeningReportsSuccess()
    {
        NotePassword lock;
        lock.set(QStringLiteral("abc"));
        FakePrompter prompter;
        TPwdScreen dialog(lock, prompter);
        // exec() blocks in its own event loop, so the typing and click are queued with a zero
        // delay to run once that loop starts.
        QTimer::singleShot(0, &dialog, [&dialog] {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("OldPwd")), QStringLiteral("abc"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("SaveBut")), Qt::LeftButton);
        });
        // Accepted from exec() plus succeeded() is what a caller opening a protected note relies
        // on.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.succeeded());
        QVERIFY(lock.PwdOn());
    }

private:
    // Repeats the caption from refusals_data, whose local is not visible in refusals().
    static QString mismatchCaptionText() { return QStringLiteral("Mismatching passwords"); }
};

// Creates the application the widgets need, then runs each private slot in order.
QTEST_MAIN(PwdScreenTest)
#include "tst_pwdscreen.moc"

/*
 * Exercises the preferences window TPrefScreen by building it over a settings file in a temporary
 * directory, with fakes standing in for prompts, sound, the start-up entry and password storage.
 * Controls are looked up by object name. Tests set controls, click buttons and then read back
 * three things: the settings file, the shared Preferences object, and a log of the window's
 * signals in the order they fired. Fake prompter answers must be queued before the click that asks
 * for them; the file-dialog test relies on an empty queue behaving as a cancel. Each test builds
 * its own Fixture, so no state passes from one test to the next.
 */
#include "mail/MailPasswords.h"
#include "platform/AutoStart.h"
#include "prefs/PrefScr.h"
#include "prefs/Preferences.h"
#include "prefs/SettingsStore.h"
#include "store/BgrColor.h"
#include "support/FakePasswordStore.h"
#include "support/FakePrompter.h"
#include "support/FakeSoundPlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Records every start-up request in order and reports the last one as the current state. Tests
// read requests to check that Save asks exactly once and that Cancel never asks.
class FakeAutoStart final : public AutoStart {
public:
    // Set before the window opens to stand for a start-up entry that already exists, which the
    // window then shows in RunAtStartup.
    bool enabled = false;
    QList<bool> requests;
    bool isEnabled() const override { return enabled; }
    bool setEnabled(bool enable) override
    {
        requests.append(enable);
        enabled = enable;
        return true;
    }
};

// A preferences window over a throw-away settings file, with its signals logged in order.
struct Fixture {
    // Declared first because the constructor builds settings from its path. The directory and
    // everything in it are removed when the fixture goes.
    QTemporaryDir home;
    std::unique_ptr<SettingsStore> settings;
    Preferences prefs;
    FakePrompter prompter;
    FakeSoundPlayer sound;
    FakeAutoStart autoStart;
    FakePasswordStore passwordStore;
    // Built after passwordStore, which it is handed, because members are initialised in
    // declaration order.
    MailPasswords mailPasswords{&passwordStore};
    QStringList log; // outlives the window, which may still report on its way out
    std::unique_ptr<TPrefScreen> window;

    // The name need not end up as a writable file: the unwritable-store test passes a name and
    // then makes it into a directory.
    explicit Fixture(const QString& iniName = QStringLiteral("Prefs.ini"))
    {
        settings = std::make_unique<SettingsStore>(home.filePath(iniName));
    }

    // Creates an empty file, along with any missing parent directories, and returns its path in
    // native separators, the form the sound fields show and Save stores.
    QString file(const QString& name)
    {
        const QString path = home.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return QDir::toNativeSeparators(path);
    }

    TPrefScreen& open()
    {
        // Each call builds a new window and destroys the old one. The services struct hands the
        // window the temporary directory as its home, which is where the e-mail test's file is
        // read from.
        window = std::make_unique<TPrefScreen>(
            PrefScreenServices{home.path(), settings.get(), &prefs, &prompter, &sound, &autoStart, &mailPasswords});
        TPrefScreen* w = window.get();
        // Each connection uses the window as its context, so it is dropped when the window is
        // destroyed. The closed entry emitted during destruction still reaches log.
        QObject::connect(w, &TPrefScreen::opened, w, [this] { log << QStringLiteral("opened"); });
        QObject::connect(w, &TPrefScreen::closed, w, [this] { log << QStringLiteral("closed"); });
        QObject::connect(w, &TPrefScreen::hintDelayChanged, w,
                         [this](int ms) { log << QStringLiteral("hintDelay %1").arg(ms); });
        QObject::connect(w, &TPrefScreen::hintStyleChanged, w,
                         [this](const QString& sound) { log << QStringLiteral("hintStyle ") + sound; });
        QObject::connect(w, &TPrefScreen::anchorChanged, w,
                         [this](bool left) { log << QStringLiteral("anchor %1").arg(left); });
        QObject::connect(w, &TPrefScreen::closeNoteCaptionChanged, w,
                         [this](const QString& caption) { log << QStringLiteral("caption ") + caption; });
        QObject::connect(w, &TPrefScreen::autoHideChanged, w,
                         [this](bool on) { log << QStringLiteral("autoHide %1").arg(on); });
        // The colour is logged as six zero-padded hex digits, so 0x336699 reads as treeColor
        // 336699.
        QObject::connect(w, &TPrefScreen::treeColorChanged, w, [this](int color) {
            log << QStringLiteral("treeColor %1").arg(color, 6, 16, QLatin1Char('0'));
        });
        QObject::connect(w, &TPrefScreen::saved, w, [this] { log << QStringLiteral("saved"); });
        // opened is emitted only after these connections exist, since every log that is not
        // cleared begins with it.
        w->show();
        return *w;
    }

    template <typename T>
    T* child(const char* name) const
    {
        // Searches all descendants by object name. A missing name warns and returns null, so the
        // test fails at the next use of that control.
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }
    QCheckBox* check(const char* name) const { return child<QCheckBox>(name); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    void click(const char* name) const { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }

    // An absent key gives an invalid QVariant, so comparisons can tell a missing entry from one
    // stored as an empty string.
    QVariant stored(const char* name) const
    {
        return settings->contains(QLatin1String(name)) ? QVariant(settings->readString(QLatin1String(name), {}))
                                                       : QVariant();
    }
};

} // namespace

class PrefScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a button's object name, its exact caption with any trailing spaces, and its
    // checked state in the design.
    void controlsAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("checked");
        QTest::addRow("WarningsOn") << "WarningsOn"
                                    << "Show warnings (gives option to cancel some actions)" << true;
        // The platform the program runs on is the one the caption names.
#ifdef Q_OS_WIN
        QTest::addRow("RunAtStartup") << "RunAtStartup"
                                      << "Run Plim Notes when Windows starts" << true;
#else
        // Only the caption depends on the platform; the checked state is true in both versions.
        QTest::addRow("RunAtStartup") << "RunAtStartup"
                                      << "Run Plim Notes when I log on" << true;
#endif
        QTest::addRow("BigHintsChk") << "BigHintsChk"
                                     << "Show BigHints" << true;
        QTest::addRow("SoundsOn") << "SoundsOn"
                                  << "Special sound effects on " << true;
        QTest::addRow("TitleOnSpawnChk") << "TitleOnSpawnChk"
                                         << "Title new notes on creation" << true;
        QTest::addRow("CloseDelete") << "CloseDelete"
                                     << "Delete notes on close (CAUTION)" << false;
        QTest::addRow("NoteWrap") << "NoteWrap"
                                  << "Wordwrap ON for new notes" << true;
        QTest::addRow("StickNotes") << "StickNotes"
                                    << "New notes snap to screen borders" << true;
        QTest::addRow("MenuWchk") << "MenuWchk"
                                  << "Tall menu (unchecked = wide menu)" << false;
        QTest::addRow("rHideNote") << "rHideNote"
                                   << "Hides / shows the note" << true;
        QTest::addRow("rPlimNote") << "rPlimNote"
                                   << "Plims / pops the note" << false;
        QTest::addRow("chkNLautoHide") << "chkNLautoHide"
                                       << "AutoHide notebooks window" << true;
        QTest::addRow("AnchorLeftChk") << "AnchorLeftChk"
                                       << "Anchor NoteBooks window on LEFT of screen" << false;
    }
    // Before loading, each box stands as designed.
    void controlsAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, checked);
        Fixture f;
        // Built without open(), so the window is never shown and nothing is loaded; the states
        // read here are those of the design.
        TPrefScreen window(
            PrefScreenServices{f.home.path(), f.settings.get(), &f.prefs, &f.prompter, &f.sound, &f.autoStart});
        auto* button = window.findChild<QAbstractButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->isChecked(), checked);
    }

    void pagesSoundRowsAndHints()
    {
        Fixture f;
        TPrefScreen& window = f.open();
        // The window has a fixed design size, and its tabs sit along the bottom edge.
        QCOMPARE(window.size(), QSize(582, 374));
        auto* pages = f.child<QTabWidget>("Prefs2Page");
        QCOMPARE(pages->tabPosition(), QTabWidget::South);
        auto* cap = f.child<QLabel>("Cap");
        const QStringList names{QStringLiteral("GeneralPg"), QStringLiteral("NotesPg"), QStringLiteral("AlarmPg"),
                                QStringLiteral("NoteBooksPg")};
        const QStringList tabs{QStringLiteral("General   "), QStringLiteral("Note Options   "),
                               QStringLiteral("Alarms   "), QStringLiteral("NoteBooks   ")};
        const QStringList captions{QStringLiteral("GENERAL SETTINGS"), QStringLiteral("NEW NOTES"),
                                   QStringLiteral("ALARMS"), QStringLiteral("NOTEBOOKS WINDOW")};
        QCOMPARE(cap->text(), QStringLiteral("Plim Notes Preferences - GENERAL SETTINGS"));
        // Walking the pages backwards from the last makes every selection a change, so each one
        // must set the Cap label to that page's own heading.
        for (int i = 3; i >= 0; --i) {
            pages->setCurrentIndex(i);
            QCOMPARE(pages->widget(i)->objectName(), names[i]);
            QCOMPARE(pages->tabText(i), tabs[i]);
            QCOMPARE(cap->text(), QStringLiteral("Plim Notes Preferences - ") + captions[i]);
        }

        // Each sound row is an edit box, a browse button, a play button and a stop button, and the
        // stop button starts hidden.
        const char* rows[][4] = {{"HintSoundTxt", "HintSoundOpen", "HintSoundPlay", "HintSoundStop"},
                                 {"NewNoteSoundTxt", "NewNoteSoundBut", "NewNoteSoundPlay", "NewNoteSoundStop"},
                                 {"TypeSndtxt", "TypeSndBut", "TypeSndPlay", "TypeSndStop"},
                                 {"DelNoteSndTxt", "DelNoteBut", "DelNotePlay", "DelNoteStop"},
                                 {"txtSoundFile", "SoundFileBut", "PlySnd", "StopSnd"}};
        for (const auto& row : rows) {
            QVERIFY2(f.edit(row[0]), row[0]);
            QVERIFY(f.edit(row[0])->toolTip().isEmpty());
            QVERIFY2(f.child<QToolButton>(row[1]), row[1]);
            QCOMPARE(f.child<QToolButton>(row[2])->toolTip(), QStringLiteral("Listen to sound file"));
            QCOMPARE(f.child<QToolButton>(row[3])->toolTip(), QStringLiteral("Stop playing sound file"));
            QVERIFY(f.child<QToolButton>(row[3])->isHidden());
        }
        QCOMPARE(f.child<QToolButton>("HintSoundOpen")->toolTip(), QStringLiteral("Choose sound file for BigHints"));
        // The hint row's browse button carries its own tooltip, while the typing row's has none.
        QVERIFY(f.child<QToolButton>("TypeSndBut")->toolTip().isEmpty());

        QCOMPARE(f.child<QPushButton>("SaveBut")->toolTip(), QStringLiteral("Save changes and exit"));
        QCOMPARE(f.child<QPushButton>("ExitBut")->text(), QStringLiteral("Cancel"));
        QCOMPARE(f.child<QToolButton>("CloseBut")->toolTip(), QStringLiteral("Exit without saving changes"));
        // The tooltip holds real newline characters, so the text being matched runs across them.
        QVERIFY(f.check("CloseDelete")
                    ->toolTip()
                    .contains(QStringLiteral("then in the NoteBooks window (\"Show closed notes\")\nand then")));
        QVERIFY(f.edit("DPasteFmt")->toolTip().startsWith(QStringLiteral("\"Insert Date\" format\nExamples:\n")));
        QCOMPARE(f.child<QFrame>("Shape1")->toolTip(), QStringLiteral("Background color of NoteBook list"));
        QCOMPARE(f.child<QPlainTextEdit>("Memo1")->toPlainText(),
                 QStringLiteral("Click here to change default font and color:\n   Lf-click = default FONT style\n"
                                "   Rt-click = default note COLOR"));
    }

    // A fresh installation: what is not stored shows the window's own design, not the running value.
    void freshInstallShowsDesignStates()
    {
        Fixture f;
        f.open();
        // StickNotes and TitleOnSpawnChk show as checked even though the running Sticky and
        // TonSpawn are false, because nothing is stored for them yet.
        QVERIFY(f.check("StickNotes")->isChecked());
        QVERIFY(f.check("TitleOnSpawnChk")->isChecked());
        QVERIFY(!f.prefs.Sticky && !f.prefs.TonSpawn);
        QCOMPARE(f.edit("DPasteFmt")->text(), QStringLiteral("m/d/yyyy"));
        QCOMPARE(f.edit("TpasteFmt")->text(), QStringLiteral("h:nn AM/PM"));
        // The alarm sound default is a relative path, shown with native separators.
        QCOMPARE(f.edit("txtSoundFile")->text(), QDir::toNativeSeparators(QStringLiteral("WAV/ALARM.WAV")));
        QCOMPARE(f.edit("pAlCheckFreq")->text(), QStringLiteral("30"));
        QCOMPARE(f.edit("pAlSoundFreq")->text(), QStringLiteral("5"));
        QCOMPARE(f.edit("BigHintLines")->text(), QStringLiteral("5"));
        // RunAtStartup follows the fake start-up entry, which is off. chkNLautoHide and
        // AnchorLeftChk end up opposite to their design states (see controlsAsDesigned), so
        // loading sets them even on a fresh install.
        QVERIFY(!f.check("RunAtStartup")->isChecked());
        QVERIFY(!f.check("chkNLautoHide")->isChecked());
        QVERIFY(f.check("AnchorLeftChk")->isChecked());
        QVERIFY(f.child<QRadioButton>("rHideNote")->isChecked());
    }

    // Dragged by its caption, the window snaps to a screen edge within five pixels.
    void captionDragSnapsToTheScreenEdge()
    {
        Fixture f;
        TPrefScreen& window = f.open();
        // Waiting for the window to be exposed ensures it has a real place on a screen before it
        // is moved and dragged.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(100, 100);
        QLabel* cap = f.child<QLabel>("Cap");
        // Dragging the caption 97 pixels left from x 100 leaves the window only a few pixels from
        // the screen's left edge, inside the five-pixel range, so the frame must land exactly on
        // that edge.
        const QPoint grip(40, 8);
        QTest::mousePress(cap, Qt::LeftButton, {}, grip);
        QTest::mouseMove(cap, grip - QPoint(97, 0));
        QTest::mouseRelease(cap, Qt::LeftButton, {}, grip - QPoint(97, 0));
        QCOMPARE(window.frameGeometry().left(), window.screen()->geometry().left());
        // A child object named MagneticForm1 must exist as well.
        QVERIFY(window.findChild<QObject*>(QStringLiteral("MagneticForm1")));
    }

    void loadsStoredAndRunningValues()
    {
        Fixture f;
        SettingsStore& s = *f.settings;
        s.writeString(QStringLiteral("AlSound"), QStringLiteral("/sounds/bell.wav"));
        s.writeString(QStringLiteral("AlChkFreq"), QStringLiteral("45"));
        s.writeString(QStringLiteral("AlSndFreq"), QStringLiteral("7"));
        s.writeBool(QStringLiteral("Sticky"), false);
        s.writeBool(QStringLiteral("TonSpawn"), false);
        s.writeBool(QStringLiteral("Wrap"), false);
        s.writeBool(QStringLiteral("Warn"), false);
        s.writeBool(QStringLiteral("ClsDel"), true);
        s.writeString(QStringLiteral("Dpaste"), QStringLiteral("yyyy-mm-dd"));
        s.writeString(QStringLiteral("Tpaste"), QStringLiteral("hh:nn"));
        // With TVdblClick stored as false, rPlimNote is the option selected, while the running
        // value stays untouched, as the end of this test checks.
        s.writeBool(QStringLiteral("TVdblClick"), false);
        f.prefs.Wrap = true; // the window takes the stored value, not the running one
        f.prefs.BigHints = false;
        f.prefs.SoundFX = false;
        f.prefs.NLhintLines = 12;
        f.prefs.HintSound = QStringLiteral("/s/hint.wav");
        f.prefs.NewNoteSound = QStringLiteral("/s/new.wav");
        f.prefs.TypeSound = QStringLiteral("/s/type.wav");
        f.prefs.DelNoteSound = QStringLiteral("/s/del.wav");
        f.prefs.AutoHide = true;
        f.prefs.AnchorLeft = false;
        // MenuWide false shows MenuWchk checked, because the box is the inverse of the flag, as
        // its caption says.
        f.prefs.MenuWide = false;
        f.prefs.TVcolor = 0x123456;
        // Colours are held as integers and passed through BgrColor::toQColor before being compared
        // with palette colours.
        f.prefs.look.DefColor = 0xBFFFC6;
        f.prefs.look.FontName = QStringLiteral("Courier");
        f.prefs.look.FontColor = 0x0000FF;
        f.prefs.look.italic = true;
        f.autoStart.enabled = true;
        TPrefScreen& window = f.open();

        QCOMPARE(f.edit("txtSoundFile")->text(), QStringLiteral("/sounds/bell.wav"));
        QCOMPARE(f.edit("pAlCheckFreq")->text(), QStringLiteral("45"));
        QCOMPARE(f.edit("pAlSoundFreq")->text(), QStringLiteral("7"));
        QVERIFY(!f.check("StickNotes")->isChecked());
        QVERIFY(!f.check("TitleOnSpawnChk")->isChecked());
        QVERIFY(!f.check("NoteWrap")->isChecked());
        QVERIFY(!f.check("WarningsOn")->isChecked());
        QVERIFY(f.check("CloseDelete")->isChecked());
        QCOMPARE(f.edit("DPasteFmt")->text(), QStringLiteral("yyyy-mm-dd"));
        QCOMPARE(f.edit("TpasteFmt")->text(), QStringLiteral("hh:nn"));
        QVERIFY(f.child<QRadioButton>("rPlimNote")->isChecked());
        QVERIFY(!f.check("BigHintsChk")->isChecked());
        QVERIFY(!f.check("SoundsOn")->isChecked());
        QCOMPARE(f.edit("BigHintLines")->text(), QStringLiteral("12"));
        QCOMPARE(f.edit("HintSoundTxt")->text(), QStringLiteral("/s/hint.wav"));
        QCOMPARE(f.edit("NewNoteSoundTxt")->text(), QStringLiteral("/s/new.wav"));
        QCOMPARE(f.edit("TypeSndtxt")->text(), QStringLiteral("/s/type.wav"));
        QCOMPARE(f.edit("DelNoteSndTxt")->text(), QStringLiteral("/s/del.wav"));
        QVERIFY(f.check("RunAtStartup")->isChecked());
        QVERIFY(f.check("chkNLautoHide")->isChecked());
        QVERIFY(!f.check("AnchorLeftChk")->isChecked());
        QVERIFY(f.check("MenuWchk")->isChecked());
        // The tree colour is held as pending inside the window and painted on Shape1 straight
        // away.
        QCOMPARE(window.pendingTreeColor(), 0x123456);
        QCOMPARE(f.child<QFrame>("Shape1")->palette().color(QPalette::Window), BgrColor::toQColor(0x123456));
        auto* memo = f.child<QPlainTextEdit>("Memo1");
        QCOMPARE(memo->palette().color(QPalette::Base), BgrColor::toQColor(0xBFFFC6));
        QCOMPARE(memo->palette().color(QPalette::Text), BgrColor::toQColor(0x0000FF));
        QCOMPARE(memo->font().family(), QStringLiteral("Courier"));
        QVERIFY(memo->font().italic() && !memo->font().bold());
        // Loading happens once per opening: what the user changes survives the window being activated again.
        f.edit("DPasteFmt")->setText(QStringLiteral("d.m.yy"));
        window.FormActivate();
        QCOMPARE(f.edit("DPasteFmt")->text(), QStringLiteral("d.m.yy"));
        // Opening the window does not change the running double-click mode.
        QVERIFY(f.prefs.TVdblClick);
    }

    // Every control changed away from its default: Save writes every value of the table that Save
    // writes, updates the running preferences and applies them in order.
    void saveWritesEveryValueAndAppliesInOrder()
    {
        Fixture f;
        // The four note sound files must exist, because Save stores a missing note sound as empty.
        // The alarm path typed below does not exist, yet it is stored exactly as typed.
        const QString hint = f.file(QStringLiteral("snd/hint.wav"));
        const QString pop = f.file(QStringLiteral("snd/new.wav"));
        const QString typing = f.file(QStringLiteral("snd/type.wav"));
        const QString del = f.file(QStringLiteral("snd/del.wav"));
        TPrefScreen& window = f.open();

        f.check("RunAtStartup")->setChecked(true);
        f.check("WarningsOn")->setChecked(false);
        f.check("BigHintsChk")->setChecked(false);
        f.check("SoundsOn")->setChecked(true);
        // Spaces around the hint path are trimmed, so the value stored and reported equals hint.
        f.edit("HintSoundTxt")->setText(QStringLiteral("  ") + hint + QStringLiteral(" "));
        f.edit("NewNoteSoundTxt")->setText(pop);
        f.edit("TypeSndtxt")->setText(typing);
        f.edit("DelNoteSndTxt")->setText(del);
        f.check("TitleOnSpawnChk")->setChecked(true);
        f.check("CloseDelete")->setChecked(true);
        f.check("NoteWrap")->setChecked(false);
        f.check("StickNotes")->setChecked(true);
        f.check("MenuWchk")->setChecked(true);
        f.edit("DPasteFmt")->setText(QStringLiteral("dd.mm.yy"));
        f.edit("TpasteFmt")->setText(QStringLiteral("hh:nn"));
        // The alarm path keeps its trailing space through Save, whereas the leading space of the
        // check frequency is trimmed, giving 60.
        f.edit("txtSoundFile")->setText(QStringLiteral("/alarms/ring.wav "));
        f.edit("pAlCheckFreq")->setText(QStringLiteral(" 60"));
        f.edit("pAlSoundFreq")->setText(QStringLiteral("9"));
        f.child<QRadioButton>("rPlimNote")->setChecked(true);
        f.check("chkNLautoHide")->setChecked(true);
        f.check("AnchorLeftChk")->setChecked(false);
        f.edit("BigHintLines")->setText(QStringLiteral("8"));
        // A left click on Shape1 asks for the tree colour and a right click on Memo1 asks for the
        // note colour; each click takes the next queued answer.
        f.prompter.answers.enqueue(0x336699);
        QTest::mouseClick(f.child<QFrame>("Shape1"), Qt::LeftButton);
        f.prompter.answers.enqueue(0xEBEAFF);
        QTest::mouseClick(f.child<QPlainTextEdit>("Memo1")->viewport(), Qt::RightButton);
        // Clearing the log drops the opened entry, so only what Save emits is compared.
        f.log.clear();
        f.click("SaveBut");

        const QString hintPath = hint;
        // Order: the hint delay (-1 with BigHints off), the hint sound (sent because effects are
        // on), the anchor, the close caption (Delete note because CloseDelete is checked),
        // auto-hide and the tree colour, then saved and closed last.
        QCOMPARE(f.log, (QStringList{QStringLiteral("hintDelay -1"), QStringLiteral("hintStyle ") + hintPath,
                                     QStringLiteral("anchor 0"), QStringLiteral("caption Delete note"),
                                     QStringLiteral("autoHide 1"), QStringLiteral("treeColor 336699"),
                                     QStringLiteral("saved"), QStringLiteral("closed")}));
        // Save closes the window as an accepted dialog and asks for the start-up entry exactly
        // once.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        QCOMPARE(f.autoStart.requests, QList<bool>{true});

        SettingsStore reread(f.settings->location());
        // Every table entry flagged as written on Save, whether always or only when changed, must
        // be in the file, and no other entry may be. Because every control was changed, entries of
        // both kinds are present.
        for (const PrefEntry& entry : PreferenceTable::all()) {
            const bool written = entry.written & (WrittenOnSave | WrittenOnSaveWhenChanged);
            QVERIFY2(reread.contains(entry.key()) == written, entry.name);
        }
        // Values are compared as the stored strings: booleans appear as 1 and 0, and colours as
        // decimal numbers.
        const QList<QPair<const char*, QVariant>> expected{
            {"AlSound", QStringLiteral("/alarms/ring.wav ")},
            {"AlChkFreq", QStringLiteral("60")},
            {"AlSndFreq", QStringLiteral("9")},
            {"TonSpawn", QStringLiteral("1")},
            {"Sticky", QStringLiteral("1")},
            {"BigHints", QStringLiteral("0")},
            {"SoundFX", QStringLiteral("1")},
            {"NLhintLines", QStringLiteral("8")},
            {"HintSound", hintPath},
            {"NewNoteSound", pop},
            {"DelNoteSound", del},
            {"TypeSound", typing},
            {"Wrap", QStringLiteral("0")},
            {"MenuWide", QStringLiteral("0")},
            {"ClsDel", QStringLiteral("1")},
            {"AnchorLeft", QStringLiteral("0")},
            {"Warn", QStringLiteral("0")},
            {"Dpaste", QStringLiteral("dd.mm.yy")},
            {"Tpaste", QStringLiteral("hh:nn")},
            {"TVdblClick", QStringLiteral("0")},
            {"AutoHide", QStringLiteral("1")},
            {"TVcolor", QString::number(0x336699)},
            {"DefColor", QString::number(0xEBEAFF)},
        };
        for (const auto& [name, value] : expected)
            QVERIFY2(reread.readString(QLatin1String(name), QStringLiteral("(absent)")) == value.toString(), name);

        const Preferences& p = f.prefs;
        // The running Preferences take the same values as the file, and hasTreeColor is set once a
        // tree colour has been saved.
        QVERIFY(p.TonSpawn && p.Sticky && !p.BigHints && p.SoundFX && !p.Wrap && !p.MenuWide && p.ClsDel);
        QVERIFY(!p.AnchorLeft && !p.Warn && !p.TVdblClick && p.AutoHide);
        QCOMPARE(p.AlSound, QStringLiteral("/alarms/ring.wav "));
        QCOMPARE(p.NLhintLines, 8);
        QCOMPARE(p.HintSound, hintPath);
        QCOMPARE(p.Dpaste, QStringLiteral("dd.mm.yy"));
        QCOMPARE(p.TVcolor, 0x336699);
        QVERIFY(p.hasTreeColor);
        QCOMPARE(p.look.DefColor, 0xEBEAFF);
    }

    // Auto-hide, the tree colour and the note colour are written only when changed, and the note
    // list is told only of what changed.
    void saveUnchangedWritesOnlyWhatSaveAlwaysWrites()
    {
        Fixture f;
        f.open();
        f.log.clear();
        f.click("SaveBut");
        // With no control touched, the hint delay is 750, the hint sound is empty and the caption
        // reads Close note. Anchor, auto-hide and tree colour are not reported because none of
        // them changed.
        QCOMPARE(f.log, (QStringList{QStringLiteral("hintDelay 750"), QStringLiteral("hintStyle "),
                                     QStringLiteral("caption Close note"), QStringLiteral("saved"),
                                     QStringLiteral("closed")}));
        // These three keys are written only when they change, so an untouched window leaves them
        // absent.
        for (const char* name : {"AutoHide", "TVcolor", "DefColor"})
            QVERIFY2(!f.settings->contains(QLatin1String(name)), name);
        // MenuWchk is unchecked in the design, and its inverse is stored as MenuWide 1.
        QCOMPARE(f.stored("MenuWide"), QVariant(QStringLiteral("1")));
        // The design's states reach the store.
        QCOMPARE(f.stored("Sticky"), QVariant(QStringLiteral("1")));
        QCOMPARE(f.stored("Dpaste"), QVariant(QStringLiteral("m/d/yyyy")));
        // The start-up request is still made on an unchanged Save, here asking for false.
        QCOMPARE(f.autoStart.requests, QList<bool>{false});
    }

    void soundFilesOnSave_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("soundsOn");
        QTest::addColumn<bool>("expectSound");
        // A missing note sound file is stored as empty. An existing one is kept, and it reaches
        // the hint style only when sound effects are on.
        QTest::addRow("missing file is stored empty") << false << true << false;
        QTest::addRow("existing file, effects on") << true << true << true;
        QTest::addRow("existing file, effects off: silent hints") << true << false << false;
    }
    void soundFilesOnSave()
    {
        QFETCH(bool, exists);
        QFETCH(bool, soundsOn);
        QFETCH(bool, expectSound);
        Fixture f;
        // no.wav is never created, so this path names a missing file.
        const QString path = exists ? f.file(QStringLiteral("drip.wav")) : f.home.filePath(QStringLiteral("no.wav"));
        f.open();
        f.edit("HintSoundTxt")->setText(path);
        f.edit("TypeSndtxt")->setText(path);
        f.check("SoundsOn")->setChecked(soundsOn);
        f.click("SaveBut");
        const QString kept = exists ? path : QString();
        QCOMPARE(f.settings->readString(QStringLiteral("HintSound"), QStringLiteral("(absent)")), kept);
        QCOMPARE(f.settings->readString(QStringLiteral("TypeSound"), QStringLiteral("(absent)")), kept);
        QCOMPARE(f.prefs.HintSound, kept);
        QCOMPARE(f.prefs.TypeSound, kept);
        // The hint style entry carries the path only when effects are on and the file exists;
        // otherwise it carries an empty string.
        QVERIFY(f.log.contains(QStringLiteral("hintStyle ") + (expectSound ? path : QString())));
    }

    void frequencyCorrections_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("checkAfter");
        QTest::addColumn<QString>("soundAfter");
        // A blank field becomes 2. A sound frequency outside 2 to 3600 becomes 10, so 3601 and 1
        // both give 10. A check frequency of 9999 or 1 becomes 30, while 2 is kept.
        QTest::addRow("empty gives 2") << ""
                                       << "  "
                                       << "2"
                                       << "2";
        QTest::addRow("too big") << "9999"
                                 << "3601"
                                 << "30"
                                 << "10";
        QTest::addRow("too small") << "1"
                                   << "1"
                                   << "30"
                                   << "10";
        QTest::addRow("limits kept") << "2"
                                     << "3600"
                                     << "2"
                                     << "3600";
        // Spaces are trimmed but the number is not rewritten, so 07 stays 07.
        QTest::addRow("spaces trimmed") << " 45 "
                                        << "07"
                                        << "45"
                                        << "07";
    }
    void frequencyCorrections()
    {
        QFETCH(QString, check);
        QFETCH(QString, sound);
        QFETCH(QString, checkAfter);
        QFETCH(QString, soundAfter);
        Fixture f;
        f.open();
        f.edit("pAlCheckFreq")->setText(check);
        f.edit("pAlSoundFreq")->setText(sound);
        // Finishing the sound field corrects both fields together, as the check on pAlCheckFreq
        // right after it shows.
        emit f.edit("pAlSoundFreq")->editingFinished();
        QCOMPARE(f.edit("pAlCheckFreq")->text(), checkAfter);
        QCOMPARE(f.edit("pAlSoundFreq")->text(), soundAfter);

        // Save never stores an uncorrected value, even without leaving the field.
        f.edit("pAlCheckFreq")->setText(check);
        // The check field is reset to its raw text and saved without finishing the edit, so Save
        // has to apply the correction itself.
        f.click("SaveBut");
        QCOMPARE(f.stored("AlChkFreq"), QVariant(checkAfter));
    }

    void frequencyFieldsTakeDigitsOnly()
    {
        Fixture f;
        f.open();
        QLineEdit* edit = f.edit("pAlCheckFreq");
        edit->clear();
        // Letters are dropped as they are typed. The check field holds at most four digits, so
        // 1a2b345 gives 1234; the lines field holds two, so x123 gives 12.
        QTest::keyClicks(edit, QStringLiteral("1a2b345"));
        QCOMPARE(edit->text(), QStringLiteral("1234"));
        QLineEdit* lines = f.edit("BigHintLines");
        lines->clear();
        QTest::keyClicks(lines, QStringLiteral("x123"));
        QCOMPARE(lines->text(), QStringLiteral("12"));
    }

    void soundRows_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("browse");
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("stop");
        QTest::addRow("hint") << "HintSoundTxt"
                              << "HintSoundOpen"
                              << "HintSoundPlay"
                              << "HintSoundStop";
        QTest::addRow("new note") << "NewNoteSoundTxt"
                                  << "NewNoteSoundBut"
                                  << "NewNoteSoundPlay"
                                  << "NewNoteSoundStop";
        QTest::addRow("typing") << "TypeSndtxt"
                                << "TypeSndBut"
                                << "TypeSndPlay"
                                << "TypeSndStop";
        QTest::addRow("delete") << "DelNoteSndTxt"
                                << "DelNoteBut"
                                << "DelNotePlay"
                                << "DelNoteStop";
        QTest::addRow("alarm") << "txtSoundFile"
                               << "SoundFileBut"
                               << "PlySnd"
                               << "StopSnd";
    }
    void soundRows()
    {
        QFETCH(QString, edit);
        QFETCH(QString, browse);
        QFETCH(QString, play);
        QFETCH(QString, stop);
        Fixture f;
        TPrefScreen& window = f.open();
        auto* line = window.findChild<QLineEdit*>(edit);
        auto* stopButton = window.findChild<QToolButton*>(stop);
        // Selecting the page that holds the row makes it the page on show before its buttons are
        // clicked.
        f.child<QTabWidget>("Prefs2Page")->setCurrentWidget(line->parentWidget());

        // Cancelling the file dialog leaves the row alone; choosing a file fills it in.
        line->setText(QStringLiteral("/old.wav"));
        // Nothing is queued, so the file prompt acts as cancelled and the text is left as it was.
        QTest::mouseClick(window.findChild<QToolButton*>(browse), Qt::LeftButton);
        QCOMPARE(line->text(), QStringLiteral("/old.wav"));
        f.prompter.answers.enqueue(QStringLiteral("/sounds/chosen.wav"));
        QTest::mouseClick(window.findChild<QToolButton*>(browse), Qt::LeftButton);
        // The chosen path is shown with native separators.
        QCOMPARE(line->text(), QDir::toNativeSeparators(QStringLiteral("/sounds/chosen.wav")));
        // Every row asks with this same caption, alarm wording included, since each data row
        // checks it.
        QCOMPARE(f.prompter.lastCaption(), QStringLiteral("Select an alarm WAV sound"));

        QTest::mouseClick(window.findChild<QToolButton*>(play), Qt::LeftButton);
        // Play hands the row's current text to the player and reveals the stop button; Stop calls
        // the player once and hides the button again.
        QCOMPARE(f.sound.played, QStringList{line->text()});
        QVERIFY(!stopButton->isHidden());
        QTest::mouseClick(stopButton, Qt::LeftButton);
        QCOMPARE(f.sound.stops, 1);
        QVERIFY(stopButton->isHidden());
    }

    // The default font changes at once and stays with Cancel; it is stored only at exit, and
    // the pending note colour only on Save.
    void defaultFontAndNoteColorOnMemo()
    {
        Fixture f;
        f.open();
        auto* memo = f.child<QPlainTextEdit>("Memo1");
        // Index 1 is the Note Options page, which holds Memo1.
        f.child<QTabWidget>("Prefs2Page")->setCurrentIndex(1);
        QFont chosen(QStringLiteral("Courier"));
        chosen.setPointSize(14);
        chosen.setBold(true);
        chosen.setUnderline(true);
        // The left click asks for a font and writes it into look at once. The right click below
        // asks for a colour that repaints the memo but leaves look.DefColor at 0x00FFFF.
        f.prompter.answers.enqueue(QVariant::fromValue(chosen));
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QCOMPARE(f.prompter.shown.last().kind, QStringLiteral("font"));
        QCOMPARE(f.prefs.look.FontName, QStringLiteral("Courier"));
        QCOMPARE(f.prefs.look.FontSize, 14);
        // Bold plus underline gives the style string B-U.
        QCOMPARE(f.prefs.look.fontStyle(), QStringLiteral("B-U"));
        QCOMPARE(memo->font().family(), QStringLiteral("Courier"));

        f.prompter.answers.enqueue(0xBFFCFF);
        QTest::mouseClick(memo->viewport(), Qt::RightButton);
        QCOMPARE(memo->palette().color(QPalette::Base), BgrColor::toQColor(0xBFFCFF));
        QCOMPARE(f.prefs.look.DefColor, 0x00FFFF);

        // Cancel emits no change signals and no saved. It keeps the font in look and writes
        // neither key to the file.
        f.click("ExitBut");
        QCOMPARE(f.log, (QStringList{QStringLiteral("opened"), QStringLiteral("closed")}));
        QCOMPARE(f.prefs.look.FontName, QStringLiteral("Courier"));
        QCOMPARE(f.prefs.look.DefColor, 0x00FFFF);
        QVERIFY(!f.settings->contains(QStringLiteral("FontName")));
        QVERIFY(!f.settings->contains(QStringLiteral("DefColor")));
    }

    void cancelAndCloseWriteNothing_data()
    {
        QTest::addColumn<QString>("button");
        // Both the Cancel button and the close box must leave everything as it was.
        QTest::addRow("Cancel") << "ExitBut";
        QTest::addRow("close box") << "CloseBut";
    }
    void cancelAndCloseWriteNothing()
    {
        QFETCH(QString, button);
        Fixture f;
        TPrefScreen& window = f.open();
        f.check("RunAtStartup")->setChecked(true);
        f.check("WarningsOn")->setChecked(false);
        f.check("chkNLautoHide")->setChecked(true);
        f.prompter.answers.enqueue(0x112233);
        // A tree colour chosen before cancelling must be dropped as well, so TVcolor keeps
        // 0xFFFFFF.
        QTest::mouseClick(f.child<QFrame>("Shape1"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QAbstractButton*>(button), Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(f.log, (QStringList{QStringLiteral("opened"), QStringLiteral("closed")}));
        // No table entry at all may reach the file.
        for (const PrefEntry& entry : PreferenceTable::all())
            QVERIFY2(!f.settings->contains(entry.key()), entry.name);
        QVERIFY(f.autoStart.requests.isEmpty());
        // The running Warn stays on and AutoHide stays off, although their boxes were changed.
        QVERIFY(f.prefs.Warn && !f.prefs.AutoHide);
        QCOMPARE(f.prefs.TVcolor, 0xFFFFFF);
    }

    // The server's name stays in the e-mail window's file, every other line of it untouched; the
    // rest of the server settings go with the preferences.
    void mailServerPageKeepsItsSettings()
    {
        Fixture f;
        const QByteArray book = "\xb7Plim Notes 1.0\r\nTT\r\nJoe\r\njoe@example.com\r\nold.example.com\r\n\r\n2\r\n"
                                "30\r\n\r\n1zed@example.com\r\n";
        {
            // The e-mail window's file is written byte for byte before the window opens;
            // afterwards only the server text may differ.
            QFile file(f.home.filePath(QStringLiteral("MailToList.txt")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(book);
        }
        f.open();
        QCOMPARE(f.edit("MailServer")->text(), QStringLiteral("old.example.com"));
        // With nothing stored, the port box shows 25.
        QCOMPARE(f.child<QComboBox>("MailPort")->currentText(), QStringLiteral("25"));
        f.edit("MailServer")->setText(QStringLiteral("smtp.example.org"));
        f.child<QComboBox>("MailSecurity")->setCurrentIndex(1);
        // The port is entered as free text and stored exactly as typed.
        f.child<QComboBox>("MailPort")->setCurrentText(QStringLiteral("2587"));
        f.edit("MailUser")->setText(QStringLiteral("joe@example.org"));
        f.click("SaveBut");
        QCOMPARE(f.stored("MailPort"), QVariant(QStringLiteral("2587")));
        QCOMPARE(f.stored("MailSecurity"), QVariant(QStringLiteral("1")));
        QCOMPARE(f.stored("MailUser"), QVariant(QStringLiteral("joe@example.org")));
        QFile file(f.home.filePath(QStringLiteral("MailToList.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must equal the original bytes with only the server name swapped, so every other
        // line and every line ending is preserved.
        QCOMPARE(file.readAll(), QByteArray(book).replace("old.example.com", "smtp.example.org"));
    }

    // A password typed on the e-mail page goes to the secret store, never to a file; without a
    // store the user is told it lasts for the session.
    void mailPasswordGoesToTheSecretStore_data()
    {
        QTest::addColumn<bool>("storeRuns");
        QTest::addRow("store") << true;
        QTest::addRow("no store") << false;
    }
    void mailPasswordGoesToTheSecretStore()
    {
        QFETCH(bool, storeRuns);
        Fixture f;
        // available makes the fake store either accept or refuse the password.
        f.passwordStore.available = storeRuns;
        f.open();
        f.edit("MailServer")->setText(QStringLiteral("smtp.example.org"));
        f.edit("MailUser")->setText(QStringLiteral("joe"));
        f.edit("MailPassword")->setText(QStringLiteral("Pa55-secret"));
        f.click("SaveBut");
        // The key is built from the user and server names, in the form smtp:user@server.
        const QString key = QStringLiteral("smtp:joe@smtp.example.org");
        QCOMPARE(f.passwordStore.kept.value(key), storeRuns ? QStringLiteral("Pa55-secret") : QString());
        // Whether or not the store took it, MailPasswords still finds the password.
        QCOMPARE(f.mailPasswords.find(key).password, QStringLiteral("Pa55-secret"));
        // Without a store, exactly one message is shown to the user; with a store, nothing is
        // shown.
        QCOMPARE(f.prompter.shown.size(), storeRuns ? 0 : 1);
        // No file in the home directory may contain the password, including the settings file and
        // the mail file.
        for (const QString& name : QDir(f.home.path()).entryList(QDir::Files)) {
            QFile file(f.home.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("Pa55-secret"), qPrintable(name));
        }
    }

    void openDialogCountIsReleasedWhenDestroyedOpen()
    {
        Fixture f;
        f.open();
        // Destroying a window that is still open must still emit closed, so a count of open
        // dialogs is released.
        f.window.reset();
        QCOMPARE(f.log, (QStringList{QStringLiteral("opened"), QStringLiteral("closed")}));
    }

    // A settings store that cannot be written: only the title flag and the start-up entry change.
    void unwritableStoreChangesOnlyTitleFlagAndRunValue()
    {
        Fixture f(QStringLiteral("ini-is-a-directory"));
        // The settings file name is created as a directory, so the store cannot write to it.
        QVERIFY(QDir().mkpath(f.home.filePath(QStringLiteral("ini-is-a-directory"))));
        QVERIFY(!f.settings->isWritable());
        TPrefScreen& window = f.open();
        f.check("TitleOnSpawnChk")->setChecked(true);
        f.check("RunAtStartup")->setChecked(true);
        f.check("WarningsOn")->setChecked(false);
        f.check("chkNLautoHide")->setChecked(true);
        f.log.clear();
        f.click("SaveBut");
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // Save still closes as accepted, but it emits no change signals and no saved. Only
        // TonSpawn and the start-up request go through, while Warn, AutoHide and Sticky keep their
        // running values.
        QCOMPARE(f.log, QStringList{QStringLiteral("closed")});
        QVERIFY(f.prefs.TonSpawn);
        QCOMPARE(f.autoStart.requests, QList<bool>{true});
        QVERIFY(f.prefs.Warn && !f.prefs.AutoHide && !f.prefs.Sticky);
    }
};

QTEST_MAIN(PrefScreenTest)
#include "tst_prefscreen.moc"

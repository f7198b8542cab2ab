#pragma once

#include "prefs/PreferenceTable.h"

#include <QDialog>

class TMagneticForm;
#include <QList>
#include <QPoint>

class AutoStart;
class MailPasswords;
class MailServerFields;
class Prompter;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class SettingsStore;
class SoundPlayer;
struct Preferences;

// What the preferences window works on: the settings store, the running preferences it shows
// and changes, and the desktop services it speaks through.
struct PrefScreenServices {
    QString programDirectory;
    SettingsStore* settings = nullptr;
    Preferences* prefs = nullptr;
    Prompter* prompter = nullptr;
    SoundPlayer* sound = nullptr;
    AutoStart* autoStart = nullptr;
    MailPasswords* mailPasswords = nullptr; // where a password typed on the e-mail page is kept
};

// The preferences window: five pages showing most preferences and the mail server settings. Save writes them to the
// settings store and the running preferences and tells the rest of the program, through its signals, what to apply at
// once; Cancel writes nothing. It knows nothing of the note list.
class TPrefScreen final : public QDialog {
    Q_OBJECT
public:
    explicit TPrefScreen(const PrefScreenServices& services, QWidget* parent = nullptr);
    ~TPrefScreen() override;

    // Loads the controls from the store and the running preferences (once per opening).
    void FormActivate();
    // Corrects both alarm frequency fields into 2..3600.
    void CheckFrequency();
    void SaveButClick();
    void ExitButClick();
    void Shape1MouseUp();
    // A mouse button released on Memo1: left chooses the default font, right the note colour.
    void Panel1MouseUp(Qt::MouseButton button);

    int pendingTreeColor() const { return m_pendingTreeColor; }
    int pendingNoteColor() const { return m_pendingNoteColor; }

    static QString correctedFrequency(const QString& text, const QString& outOfRange);

    void done(int result) override;

signals:
    // Paired once per opening, so the open-dialog count can follow the window.
    void opened();
    void closed();

    // What Save applies elsewhere, in the order Save runs. The running preferences already hold
    // the new values when these are emitted.
    void hintDelayChanged(int milliseconds);     // 750, or -1 when hints do not pop up on their own
    void hintStyleChanged(const QString& sound); // set up the hint window again; empty = silent
    // The docking edge changed: move the note list to Docking::leftEdge with the auto-hide in
    // force, which this Save changes only afterwards.
    void anchorChanged(bool anchorLeft);
    void closeNoteCaptionChanged(const QString& caption);
    // Off: slide the note list in if it is out, then turn auto-hide off; on: turn it on.
    void autoHideChanged(bool on);
    // The tree's background and every line of it, from the root on.
    void treeColorChanged(int bgrColor);
    void saved();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct SoundRow {
        QLineEdit* edit = nullptr;
        QToolButton* browse = nullptr;
        QToolButton* play = nullptr;
        QToolButton* stop = nullptr;
    };

    void buildControls();
    QWidget* buildGeneralPage();
    QWidget* buildNotesPage();
    QWidget* buildAlarmPage();
    QWidget* buildNoteBooksPage();
    QWidget* buildEmailPage();
    void saveMailServer();
    SoundRow addSoundRow(QWidget* page, const char* edit, const char* browse, const char* play, const char* stop,
                         const QString& browseHint);
    void browseSound(const SoundRow& row);
    void playSound(const SoundRow& row);
    void stopSound(const SoundRow& row);
    void showPageCaption(int index);
    void showDefaultLook();
    void showTreeColor();
    void saveSound(QLineEdit* edit, PrefId id);

    PrefScreenServices m_services;
    bool m_loaded = false;
    bool m_open = false;
    int m_pendingTreeColor = 0xFFFFFF;
    int m_pendingNoteColor = 0x00FFFF;
    QList<int> m_customColors;
    QString m_wavDirectory;
    TMagneticForm* m_magnetic = nullptr;

    QLabel* m_cap = nullptr;
    QTabWidget* m_pages = nullptr;
    QCheckBox* m_warningsOn = nullptr;
    QCheckBox* m_runAtStartup = nullptr;
    QCheckBox* m_bigHintsChk = nullptr;
    QCheckBox* m_soundsOn = nullptr;
    SoundRow m_hintSound;
    SoundRow m_newNoteSound;
    SoundRow m_typeSound;
    SoundRow m_delNoteSound;
    QCheckBox* m_titleOnSpawnChk = nullptr;
    QCheckBox* m_closeDelete = nullptr;
    QCheckBox* m_noteWrap = nullptr;
    QCheckBox* m_stickNotes = nullptr;
    QCheckBox* m_menuWchk = nullptr;
    QLineEdit* m_dPasteFmt = nullptr;
    QLineEdit* m_tPasteFmt = nullptr;
    QPlainTextEdit* m_memo1 = nullptr;
    SoundRow m_alarmSound;
    QLineEdit* m_pAlCheckFreq = nullptr;
    QLineEdit* m_pAlSoundFreq = nullptr;
    QRadioButton* m_rHideNote = nullptr;
    QRadioButton* m_rPlimNote = nullptr;
    QCheckBox* m_chkNLautoHide = nullptr;
    QCheckBox* m_anchorLeftChk = nullptr;
    QLineEdit* m_bigHintLines = nullptr;
    QFrame* m_shape1 = nullptr;
    MailServerFields* m_mailServer = nullptr;
    QString m_loadedMailHost;
};

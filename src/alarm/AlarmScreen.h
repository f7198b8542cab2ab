#pragma once

#include "alarm/AlarmEdit.h"
#include "alarm/NoteAlarm.h"
#include "alarm/OpenDialogCount.h"

#include <QDialog>
#include <optional>

class Clock;
class Prompter;
class SoundPlayer;
class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTimer;
class QToolButton;

// What the alarm editor needs from the rest of the program.
struct AlarmEditorServices {
    const Clock* clock = nullptr;
    Prompter* prompter = nullptr;
    SoundPlayer* sound = nullptr;
    OpenDialogCount* dialogs = &OpenDialogCount::program();
    QString programDirectory; // WAV/ is looked for under it
    QString alarmSound;       // the AlSound preference; empty when it is not set
};

// The alarm editor: the modal window in which the user sets, changes, removes or silences the
// alarm of one note. While it is open the note's alarm is held back and the open-dialog count is
// raised; Save hands the alarm complete new fields, Cancel and the close button put it back as it
// was, "Turn off for today only" stops it for today.
class TAlarmScreen final : public QDialog {
    Q_OBJECT
public:
    TAlarmScreen(NoteAlarm& alarm, const AlarmEditorServices& services, QWidget* parent = nullptr);
    ~TAlarmScreen() override;

    static QString currentTimePattern();

    // Handlers, named after the controls they serve.
    void TypeListClick();
    void FileButClick();
    void ListenClick();
    void ListenStopClick();
    void ChooseEXEbutClick();
    void EXEonlyClick();
    void txtAlCheckFreqExit();
    void cdFieldExit(QLineEdit* field);
    void OffTodayButClick();
    void CommitButClick();
    void BitBtn2Click();
    void LocalTimerTimer();

    void reject() override;

signals:
    // The note's alarm fields changed: the note must be saved.
    void saved();
    void turnedOffForToday();
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void FormShow();
    void showPanelsFor(int item);
    int selectedItem() const;
    AlarmEditInput input() const;
    void focusField(AlarmEditResult::Field field);
    QString browse(const QString& current, const QString& caption, const QString& initialDirectory,
                   const QStringList& filters, int initialFilter);
    void finish(int resultCode);

    NoteAlarm& m_alarm;
    AlarmEditorServices m_services;
    std::optional<OpenDialogCount::Guard> m_dialogOpen;
    NoteAlarm::Suspended m_kept;
    bool m_finished = false;
    QString m_wavDirectory;
    QString m_programDirectoryForBrowsing;
    QPoint m_dragOffset;

    QLabel* m_titleBar = nullptr;
    QToolButton* m_closeBut = nullptr;
    QGroupBox* m_typeList = nullptr;
    QButtonGroup* m_typeButtons = nullptr;
    QLabel* m_currDTpanel = nullptr;
    QFrame* m_timePanel = nullptr;
    QTimeEdit* m_myTime = nullptr;
    QFrame* m_cdPanel = nullptr;
    QLineEdit* m_cdHour = nullptr;
    QLineEdit* m_cdMin = nullptr;
    QFrame* m_datePanel = nullptr;
    QCalendarWidget* m_myDate = nullptr;
    QFrame* m_weekDayPanel = nullptr;
    QCheckBox* m_weekDays[7] = {};
    QPushButton* m_offTodayBut = nullptr;
    QLineEdit* m_txtAlCheckFreq = nullptr;
    QLineEdit* m_txtAlSoundFreq = nullptr;
    QFrame* m_soundFilePanel = nullptr;
    QLineEdit* m_txtSoundFile = nullptr;
    QPushButton* m_fileBut = nullptr;
    QPushButton* m_listen = nullptr;
    QPushButton* m_listenStop = nullptr;
    QCheckBox* m_exeOnly = nullptr;
    QLineEdit* m_exeFileTxt = nullptr;
    QPushButton* m_chooseExeBut = nullptr;
    QPushButton* m_commitBut = nullptr;
    QPushButton* m_bitBtn2 = nullptr;
    QTimer* m_localTimer = nullptr;
};

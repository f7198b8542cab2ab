/*
 * A frameless modal dialog that edits one note's alarm: it builds its widgets, fills them from the
 * alarm's fields, and hands them to AlarmEdit::save when Save is pressed. On opening, FormShow
 * suspends the alarm and keeps what suspend returned in m_kept. Save, Turn off for today and
 * Cancel each call finish once, guarded by m_finished; Escape, closing and the title bar's x all
 * reach Cancel. Cancel, and destruction without finishing, restore the kept state. A one-second
 * timer keeps the current date and time on show, and the title bar is dragged through an event
 * filter because the window has no system frame.
 */
#include "alarm/AlarmScreen.h"

#include "platform/ProgramDirectory.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SoundPlayer.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Hints are written with Windows line breaks; tooltips want plain ones.
QString hint(const char* text)
{
    return QString::fromLatin1(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QFrame* panel(const char* name, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // With auto-default off, a focused button does not take Enter; only Save, set as default,
    // answers it.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* frequencyEdit(const char* name, const char* text, QWidget* parent)
{
    auto* edit = new QLineEdit(QLatin1String(text), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(4);
    // Up to four digits or spaces pass, and the spaces are trimmed later. Empty text is allowed
    // here and becomes "2" when the field is left.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,4}")), edit));
    edit->setFixedWidth(50);
    return edit;
}

// typeItems must stay in AlarmEditInput::Item order, because each index becomes that radio
// button's id. dayNames is Sunday first, like the days array and AlDays.
const char* const typeItems[] = {"No alarm", "One time", "Countdown", "One hour", "30 minute", "15 minute", "Daily"};
const char* const dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

} // namespace

TAlarmScreen::TAlarmScreen(NoteAlarm& alarm, const AlarmEditorServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_alarm(alarm)
    , m_services(services)
{
    // All four services must be set.
    Q_ASSERT(m_services.clock && m_services.prompter && m_services.sound && m_services.dialogs);
    setObjectName(QStringLiteral("AlarmScreen"));
    setWindowTitle(QStringLiteral("Alarm Screen"));
    setModal(true);
    buildControls();
    // The form is filled and the alarm suspended from construction on, before the dialog is shown.
    FormShow();
}

TAlarmScreen::~TAlarmScreen()
{
    // The line edits lose their focus as they are destroyed and would report it to a window that is gone.
    for (QLineEdit* field : {m_txtAlCheckFreq, m_txtAlSoundFreq, m_cdHour, m_cdMin})
        field->disconnect(this);
    // Destroyed without being closed: leave the alarm as it was found.
    if (!m_finished)
        m_alarm.restore(m_kept);
}

QString TAlarmScreen::currentTimePattern()
{
    return QStringLiteral("ddd\", \"mmmm d\", \"yyyy\",  \" h:nn:ss AM/PM");
}

void TAlarmScreen::buildControls()
{
    // A 3-pixel black frame round a light background.
    setFixedSize(510 + 6, 527 + 6);
    setAutoFillBackground(true);
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, Qt::black);
    // The black window colour shows through the 3-pixel layout margins as the frame.
    setPalette(framePalette);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(0);

    m_titleBar = new QLabel(QStringLiteral("  Plim Notes Alarm"), this);
    m_titleBar->setObjectName(QStringLiteral("TitleBar"));
    m_titleBar->setFixedHeight(21);
    m_titleBar->setStyleSheet(QStringLiteral("background: blue; color: white; font: bold 9pt 'Tahoma';"));
    m_titleBar->setCursor(Qt::SizeAllCursor);
    // Mouse presses and moves on the title bar reach eventFilter, which drags the window.
    m_titleBar->installEventFilter(this);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(0, 2, 3, 2);
    titleLayout->addStretch();
    m_closeBut = new QToolButton(m_titleBar);
    m_closeBut->setObjectName(QStringLiteral("CloseBut"));
    m_closeBut->setText(QStringLiteral("x"));
    m_closeBut->setFixedSize(16, 16);
    titleLayout->addWidget(m_closeBut);
    outer->addWidget(m_titleBar);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Shape1"));
    body->setAutoFillBackground(true);
    QPalette bodyPalette = body->palette();
    bodyPalette.setColor(QPalette::Window, QColor(0xF0, 0xF1, 0xF2));
    body->setPalette(bodyPalette);
    outer->addWidget(body, 1);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(8, 6, 8, 8);
    bodyLayout->setSpacing(4);

    // The alarm kind on the left, the fields of that kind on the right.
    auto* top = new QHBoxLayout;
    bodyLayout->addLayout(top, 1);
    auto* panel1 = panel("Panel1", body);
    auto* panel1Layout = new QVBoxLayout(panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    m_typeList = new QGroupBox(panel1);
    m_typeList->setObjectName(QStringLiteral("TypeList"));
    QFont bold = m_typeList->font();
    bold.setBold(true);
    m_typeList->setFont(bold);
    // The group's ids 0..6 are the Item values, so checkedId and button(item) convert directly.
    m_typeButtons = new QButtonGroup(this);
    auto* typeLayout = new QVBoxLayout(m_typeList);
    for (int i = 0; i < 7; ++i) {
        auto* radio = new QRadioButton(QLatin1String(typeItems[i]), m_typeList);
        m_typeButtons->addButton(radio, i);
        typeLayout->addWidget(radio);
    }
    typeLayout->addStretch();
    panel1Layout->addWidget(m_typeList);
    m_offTodayBut = button("OffTodayBut", QStringLiteral("Turn off for today only"), panel1);
    // FormShow shows this button only when the alarm was set for today on opening.
    m_offTodayBut->hide();
    panel1Layout->addWidget(m_offTodayBut);
    top->addWidget(panel1);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    m_currDTpanel = new QLabel(body);
    m_currDTpanel->setObjectName(QStringLiteral("CurrDTpanel"));
    m_currDTpanel->setAlignment(Qt::AlignCenter);
    m_currDTpanel->setFrameShape(QFrame::Panel);
    m_currDTpanel->setStyleSheet(QStringLiteral("background: #BBFFBB;"));
    m_currDTpanel->setMinimumHeight(24);
    m_currDTpanel->setToolTip(hint("Current date and time"));
    right->addWidget(m_currDTpanel);

    m_timePanel = panel("TimePanel", body);
    auto* timeLayout = new QHBoxLayout(m_timePanel);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    m_myTime = new QTimeEdit(m_timePanel);
    m_myTime->setObjectName(QStringLiteral("MyTime"));
    m_myTime->setDisplayFormat(QStringLiteral("h:mm:ss AP"));
    m_myTime->setToolTip(hint("Time the alarm should trip\r\n\r\nYou can type directly in fields,\r\nuse up/down "
                              "arrows on keyboard,\r\nor the spin control at right"));
    timeLayout->addWidget(m_myTime);
    timeLayout->addStretch();
    right->addWidget(m_timePanel);

    m_cdPanel = panel("CDpanel", body);
    auto* cdLayout = new QHBoxLayout(m_cdPanel);
    cdLayout->setContentsMargins(0, 0, 0, 0);
    // The countdown fields have no validator; their text is checked only on Save.
    m_cdHour = new QLineEdit(QStringLiteral("00"), m_cdPanel);
    m_cdHour->setObjectName(QStringLiteral("cdHour"));
    m_cdMin = new QLineEdit(QStringLiteral("00"), m_cdPanel);
    m_cdMin->setObjectName(QStringLiteral("cdMin"));
    for (QLineEdit* edit : {m_cdHour, m_cdMin}) {
        edit->setMaxLength(2);
        edit->setFixedWidth(32);
    }
    auto* colon = new QLabel(QStringLiteral(":"), m_cdPanel);
    colon->setFont(bold);
    cdLayout->addWidget(m_cdHour);
    cdLayout->addWidget(colon);
    cdLayout->addWidget(m_cdMin);
    cdLayout->addWidget(new QLabel(QStringLiteral("HH:MM for countdown"), m_cdPanel));
    cdLayout->addStretch();
    // showPanelsFor decides which of the time, countdown, date and weekday panels show.
    m_cdPanel->hide();
    right->addWidget(m_cdPanel);

    m_datePanel = panel("DatePanel", body);
    auto* dateLayout = new QVBoxLayout(m_datePanel);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    m_myDate = new QCalendarWidget(m_datePanel);
    m_myDate->setObjectName(QStringLiteral("MyDate"));
    m_myDate->setFirstDayOfWeek(Qt::Sunday);
    m_myDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_myDate->setToolTip(hint("Select the date of the alarm"));
    dateLayout->addWidget(m_myDate);
    right->addWidget(m_datePanel);

    m_weekDayPanel = panel("WeekDayPanel", body);
    auto* weekLayout = new QVBoxLayout(m_weekDayPanel);
    weekLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 7; ++i) {
        m_weekDays[i] = new QCheckBox(QLatin1String(dayNames[i]), m_weekDayPanel);
        m_weekDays[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        weekLayout->addWidget(m_weekDays[i]);
    }
    m_weekDayPanel->hide();
    right->addWidget(m_weekDayPanel);
    right->addStretch();

    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(new QLabel(QStringLiteral("Timer frequency :"), body));
    // The defaults 30 and 5 are replaced by the saved values when the alarm has a check frequency.
    m_txtAlCheckFreq = frequencyEdit("txtAlCheckFreq", "30", body);
    m_txtAlCheckFreq->setToolTip(hint("Test this alarm every ### seconds\r\n\r\nThis number should be large (30 "
                                      "seconds +)\r\nif many notes have alarms.  This helps avoid\r\noverloading the "
                                      "processor with timer checks."));
    checkRow->addWidget(m_txtAlCheckFreq);
    checkRow->addWidget(new QLabel(QStringLiteral("seconds (minimum every 2 seconds)"), body));
    checkRow->addStretch();
    bodyLayout->addLayout(checkRow);

    auto* soundRow = new QHBoxLayout;
    soundRow->addWidget(new QLabel(QStringLiteral("Play sound every"), body));
    m_txtAlSoundFreq = frequencyEdit("txtAlSoundFreq", "5", body);
    m_txtAlSoundFreq->setToolTip(hint("Rings alarm every ### seconds once tripped\r\n\r\nSet this to a comfortable "
                                      "delay.  To make it act like\r\na snooze, set this to a large number, for "
                                      "example 300\r\nseconds, in which case it will sound the alarm\r\nevery 5 "
                                      "minutes."));
    soundRow->addWidget(m_txtAlSoundFreq);
    soundRow->addWidget(new QLabel(QStringLiteral("seconds (minimum every 2 seconds)"), body));
    soundRow->addStretch();
    bodyLayout->addLayout(soundRow);

    m_soundFilePanel = panel("SoundFilePanel", body);
    auto* soundFileLayout = new QHBoxLayout(m_soundFilePanel);
    soundFileLayout->setContentsMargins(0, 0, 0, 0);
    soundFileLayout->addWidget(new QLabel(QStringLiteral("WAV sound file:"), m_soundFilePanel));
    m_txtSoundFile = new QLineEdit(m_soundFilePanel);
    m_txtSoundFile->setObjectName(QStringLiteral("txtSoundFile"));
    m_txtSoundFile->setToolTip(
        hint("Choose a sound to play once the alarm trips\r\n\r\nIf left blank, the speakers will \"beep\""));
    soundFileLayout->addWidget(m_txtSoundFile, 1);
    m_fileBut = button("FileBut", QStringLiteral("..."), m_soundFilePanel);
    m_fileBut->setFixedWidth(28);
    soundFileLayout->addWidget(m_fileBut);
    m_listen = button("Listen", QStringLiteral("Play"), m_soundFilePanel);
    m_listen->setToolTip(hint("Play the sound"));
    soundFileLayout->addWidget(m_listen);
    m_listenStop = button("ListenStop", QStringLiteral("Stop"), m_soundFilePanel);
    m_listenStop->setToolTip(hint("Stop playing sound"));
    m_listenStop->hide();
    soundFileLayout->addWidget(m_listenStop);
    bodyLayout->addWidget(m_soundFilePanel);

    m_exeOnly = new QCheckBox(QStringLiteral("Execute program and shut down alarm, no sound"), body);
    m_exeOnly->setObjectName(QStringLiteral("EXEonly"));
    m_exeOnly->setToolTip(hint("Execute the following program once the \r\nalarm trips and then shut off "
                               "alarm\r\n\r\nNo sound will occur."));
    bodyLayout->addWidget(m_exeOnly);

    auto* exeRow = new QHBoxLayout;
    exeRow->addWidget(new QLabel(QStringLiteral("Execute:"), body));
    m_exeFileTxt = new QLineEdit(body);
    m_exeFileTxt->setObjectName(QStringLiteral("EXEfileTxt"));
    m_exeFileTxt->setToolTip(hint("Program to run when alarm trips"));
    exeRow->addWidget(m_exeFileTxt, 1);
    m_chooseExeBut = button("ChooseEXEbut", QStringLiteral("..."), body);
    m_chooseExeBut->setFixedWidth(28);
    exeRow->addWidget(m_chooseExeBut);
    bodyLayout->addLayout(exeRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_commitBut = button("CommitBut", QStringLiteral("Save"), body);
    m_commitBut->setToolTip(hint("Save the changes and exit"));
    m_commitBut->setDefault(true);
    buttons->addWidget(m_commitBut);
    m_bitBtn2 = button("BitBtn2", QStringLiteral("Cancel"), body);
    m_bitBtn2->setToolTip(hint("Exit without changing (leave alarm in previous state)"));
    buttons->addWidget(m_bitBtn2);
    bodyLayout->addLayout(buttons);

    // One-second tick for the current date and time panel.
    m_localTimer = new QTimer(this);
    m_localTimer->setObjectName(QStringLiteral("LocalTimer"));
    m_localTimer->setInterval(1000);

    // The title bar's x acts as Cancel.
    connect(m_closeBut, &QToolButton::clicked, this, &TAlarmScreen::BitBtn2Click);
    connect(m_typeButtons, &QButtonGroup::idClicked, this, &TAlarmScreen::TypeListClick);
    connect(m_fileBut, &QPushButton::clicked, this, &TAlarmScreen::FileButClick);
    connect(m_listen, &QPushButton::clicked, this, &TAlarmScreen::ListenClick);
    connect(m_listenStop, &QPushButton::clicked, this, &TAlarmScreen::ListenStopClick);
    connect(m_chooseExeBut, &QPushButton::clicked, this, &TAlarmScreen::ChooseEXEbutClick);
    connect(m_exeOnly, &QCheckBox::clicked, this, &TAlarmScreen::EXEonlyClick);
    // Leaving either frequency field corrects both at once.
    connect(m_txtAlCheckFreq, &QLineEdit::editingFinished, this, &TAlarmScreen::txtAlCheckFreqExit);
    connect(m_txtAlSoundFreq, &QLineEdit::editingFinished, this, &TAlarmScreen::txtAlCheckFreqExit);
    // The lambdas tell the shared handler which field was left.
    connect(m_cdHour, &QLineEdit::editingFinished, this, [this] { cdFieldExit(m_cdHour); });
    connect(m_cdMin, &QLineEdit::editingFinished, this, [this] { cdFieldExit(m_cdMin); });
    connect(m_offTodayBut, &QPushButton::clicked, this, &TAlarmScreen::OffTodayButClick);
    connect(m_commitBut, &QPushButton::clicked, this, &TAlarmScreen::CommitButClick);
    connect(m_bitBtn2, &QPushButton::clicked, this, &TAlarmScreen::BitBtn2Click);
    connect(m_localTimer, &QTimer::timeout, this, &TAlarmScreen::LocalTimerTimer);
}

void TAlarmScreen::FormShow()
{
    // Built from the dialogs service while the editor is open; finish resets it.
    m_dialogOpen.emplace(*m_services.dialogs);
    m_wavDirectory = ProgramDirectory::findAsset(m_services.programDirectory, QStringLiteral("WAV"));
    m_programDirectoryForBrowsing = QDir::homePath();

    // m_kept is what Cancel and the destructor hand back to restore, and its alForToday decides
    // whether Turn off for today is offered.
    m_kept = m_alarm.suspend();
    m_offTodayBut->setVisible(m_kept.alForToday);

    const AlarmFields& f = m_alarm.fields();
    // An empty sound file shows the default alarm sound from the services.
    m_txtSoundFile->setText(f.AlSoundFile.isEmpty() ? m_services.alarmSound : f.AlSoundFile);

    const QDateTime now = m_services.clock->now();
    // Past days cannot be picked; save still refuses a day that has become past while the editor
    // stayed open.
    m_myDate->setMinimumDate(now.date());
    m_myDate->setSelectedDate(now.date());
    // Seconds are kept but not milliseconds, matching the comparison in save.
    const QTime nowToTheSecond(now.time().hour(), now.time().minute(), now.time().second());
    m_myTime->setTime(nowToTheSecond);

    // With no saved check frequency (0 or less), both defaults stay.
    if (f.AlChkFreq > 0) {
        m_txtAlCheckFreq->setText(QString::number(f.AlChkFreq));
        m_txtAlSoundFreq->setText(QString::number(f.AlSndFreq));
    }

    const int item = AlarmEdit::itemForType(f.AlType);
    // The saved time is shown only for kinds that use it; a countdown shows its remaining time
    // through showPanelsFor.
    if (item == AlarmEditInput::OneTime || item == AlarmEditInput::Daily)
        m_myTime->setTime(DayCounts::toTime(f.AlTime));
    // The checkboxes are set only when some day was saved; otherwise they stay unchecked as built.
    if (f.AlDays.contains(QLatin1Char('1'))) {
        for (int i = 0; i < 7; ++i)
            m_weekDays[i]->setChecked(i < f.AlDays.size() && f.AlDays.at(i) == QLatin1Char('1'));
    }
    showPanelsFor(item);
    // itemForType returns 0..6, so this button always exists.
    m_typeButtons->button(item)->setChecked(true);

    // Called once before the timer starts so the panel is not blank for the first second.
    LocalTimerTimer();
    m_localTimer->start();

    m_exeFileTxt->setText(f.AlEXEfile);
    // setChecked does not emit clicked, so EXEonlyClick is called by hand to match the panels to
    // the box.
    m_exeOnly->setChecked(f.AlEXEonly && !m_exeFileTxt->text().isEmpty());
    EXEonlyClick();
}

int TAlarmScreen::selectedItem() const
{
    // checkedId is -1 when no button is checked, which becomes NoAlarm.
    return qMax(0, m_typeButtons->checkedId());
}

void TAlarmScreen::TypeListClick()
{
    showPanelsFor(selectedItem());
}

void TAlarmScreen::showPanelsFor(int item)
{
    const bool time = item == AlarmEditInput::OneTime || item == AlarmEditInput::Daily;
    // Countdown through FifteenMinutes are consecutive in Item, so one range test covers all four.
    const bool countdown = item >= AlarmEditInput::Countdown && item <= AlarmEditInput::FifteenMinutes;
    m_timePanel->setVisible(time);
    m_datePanel->setVisible(item == AlarmEditInput::OneTime);
    m_cdPanel->setVisible(countdown);
    m_weekDayPanel->setVisible(item == AlarmEditInput::Daily);

    switch (item) {
    case AlarmEditInput::Countdown:
        // Only an alarm already saved as a countdown refills with the time left, for example "1"
        // and "30" for 1h30m; otherwise the fields keep what they hold.
        if (m_alarm.fields().AlType == AlarmRules::Countdown) {
            const auto [hours, minutes] = AlarmEdit::countdownRemaining(m_alarm.fields(), m_services.clock->now());
            m_cdHour->setText(hours);
            m_cdMin->setText(minutes);
        }
        break;
    case AlarmEditInput::OneHour:
        // Each preset overwrites the countdown fields whenever it is chosen, and save reads them
        // from there.
        m_cdHour->setText(QStringLiteral("1"));
        m_cdMin->setText(QStringLiteral("00"));
        break;
    case AlarmEditInput::ThirtyMinutes:
        m_cdHour->setText(QStringLiteral("0"));
        m_cdMin->setText(QStringLiteral("30"));
        break;
    case AlarmEditInput::FifteenMinutes:
        m_cdHour->setText(QStringLiteral("0"));
        m_cdMin->setText(QStringLiteral("15"));
        break;
    case AlarmEditInput::Daily:
        m_weekDays[0]->setFocus();
        break;
    default:
        break;
    }
}

QString TAlarmScreen::browse(const QString& current, const QString& caption, const QString& initialDirectory,
                             const QStringList& filters, int initialFilter)
{
    QString start = initialDirectory;
    if (!current.isEmpty()) {
        // The upper-case test makes the match case-insensitive; a start folder containing
        // NOTEBOOKS is swapped for the program directory only when there is a current name.
        if (start.toUpper().contains(QLatin1String("NOTEBOOKS")))
            start = m_services.programDirectory;
        // The dialog opens on the named file: a bare name such as the default sound lies in the
        // start folder.
        start = QDir(start).filePath(current);
    }
    // Both callers keep the old text when this returns an empty string.
    return m_services.prompter->openFileName(caption, start, filters, initialFilter);
}

void TAlarmScreen::FileButClick()
{
    const QString chosen = browse(m_txtSoundFile->text(), QStringLiteral("Select an alarm WAV sound"), m_wavDirectory,
                                  {QStringLiteral("WAV sound (*.WAV)|*.WAV")}, 1);
    if (!chosen.isEmpty())
        m_txtSoundFile->setText(chosen);
}

void TAlarmScreen::ChooseEXEbutClick()
{
    const QStringList filters{
        QStringLiteral("Programs (*.EXE)|*.EXE"), QStringLiteral("HTML documents (*.HTM;*.HTML)|*.HTM;*.HTML"),
        QStringLiteral("Batch file (*.BAT)|*.BAT"), QStringLiteral("All files (*.*)   USE CAUTION!|*.*")};
#ifdef Q_OS_WIN
    const int initialFilter = 1;
#else
    // Programs here carry no extension; only "All files" shows them.
    const int initialFilter = 4;
#endif
    const QString chosen = browse(m_exeFileTxt->text(), QStringLiteral("Select a program to run for this alarm"),
                                  m_programDirectoryForBrowsing, filters, initialFilter);
    if (!chosen.isEmpty())
        m_exeFileTxt->setText(chosen);
}

void TAlarmScreen::ListenClick()
{
    // Stop appears only after Play, and focus goes back to the sound file field.
    m_services.sound->play(m_txtSoundFile->text());
    m_listenStop->show();
    m_txtSoundFile->setFocus();
}

void TAlarmScreen::ListenStopClick()
{
    m_services.sound->stop();
    m_listenStop->hide();
    m_txtSoundFile->setFocus();
}

void TAlarmScreen::EXEonlyClick()
{
    const bool only = m_exeOnly->isChecked();
    m_soundFilePanel->setVisible(!only);
    // Program-only hides the sound row and enables the program field; when it is unticked the
    // field is disabled, but its text is still saved as AlEXEfile.
    m_exeFileTxt->setEnabled(only);
}

void TAlarmScreen::txtAlCheckFreqExit()
{
    // The replacements differ: a bad check frequency becomes 5 and a bad sound frequency 10, while
    // an empty field becomes 2 for both.
    m_txtAlCheckFreq->setText(AlarmEdit::correctFrequency(m_txtAlCheckFreq->text(), QStringLiteral("5")));
    m_txtAlSoundFreq->setText(AlarmEdit::correctFrequency(m_txtAlSoundFreq->text(), QStringLiteral("10")));
}

void TAlarmScreen::cdFieldExit(QLineEdit* field)
{
    field->setText(AlarmEdit::correctCountdownField(field->text()));
}

AlarmEditInput TAlarmScreen::input() const
{
    AlarmEditInput in;
    // The snapshot includes hidden panels; save reads only those that belong to the chosen kind.
    in.item = selectedItem();
    in.date = m_myDate->selectedDate();
    in.time = m_myTime->time();
    in.countdownHours = m_cdHour->text();
    in.countdownMinutes = m_cdMin->text();
    for (int i = 0; i < 7; ++i)
        in.days[i] = m_weekDays[i]->isChecked();
    in.soundFile = m_txtSoundFile->text();
    in.checkFrequency = m_txtAlCheckFreq->text();
    in.soundFrequency = m_txtAlSoundFreq->text();
    in.programFile = m_exeFileTxt->text();
    in.programOnly = m_exeOnly->isChecked();
    return in;
}

void TAlarmScreen::focusField(AlarmEditResult::Field field)
{
    switch (field) {
    case AlarmEditResult::Time:
        m_myTime->setFocus();
        break;
    case AlarmEditResult::Days:
        m_weekDays[0]->setFocus();
        break;
    case AlarmEditResult::CountdownHours:
        m_cdHour->setFocus();
        break;
    case AlarmEditResult::CountdownMinutes:
        m_cdMin->setFocus();
        break;
    case AlarmEditResult::CheckFrequency:
        m_txtAlCheckFreq->setFocus();
        break;
    case AlarmEditResult::SoundFrequency:
        m_txtAlSoundFreq->setFocus();
        break;
    case AlarmEditResult::None:
        break;
    }
}

void TAlarmScreen::CommitButClick()
{
    // m_finished stops a second action once the dialog has been ended.
    if (m_finished)
        return;
    // save gets the current fields, so fields not edited carry over.
    const AlarmEditResult result = AlarmEdit::save(m_alarm.fields(), input(), m_services.clock->now());
    if (!result.accepted) {
        // After a refusal the dialog stays open and the alarm stays suspended.
        m_services.prompter->message(result.caption, result.text);
        focusField(result.focus);
        return;
    }
    // The edit is applied before finishing and signalling, so listeners to saved see the new
    // fields.
    m_alarm.applyEdit(result.fields, result.forToday);
    finish(QDialog::Accepted);
    emit saved();
}

void TAlarmScreen::OffTodayButClick()
{
    if (m_finished)
        return;
    // Turning off for today does not restore m_kept.
    m_alarm.StopAlmForToday();
    finish(QDialog::Accepted);
    emit turnedOffForToday();
}

void TAlarmScreen::BitBtn2Click()
{
    if (m_finished)
        return;
    // The kept state is restored before the dialog closes and cancelled is emitted.
    m_alarm.restore(m_kept);
    finish(QDialog::Rejected);
    emit cancelled();
}

void TAlarmScreen::reject()
{
    // Escape and closing the window act as Cancel.
    if (!m_finished)
        BitBtn2Click();
}

void TAlarmScreen::finish(int resultCode)
{
    // Set first, so the destructor and the other handlers no longer act once done has been called.
    m_finished = true;
    m_localTimer->stop();
    m_dialogOpen.reset();
    done(resultCode);
}

void TAlarmScreen::LocalTimerTimer()
{
    // Reformatted from the clock on every tick.
    m_currDTpanel->setText(m_alarm.formatter().format(currentTimePattern(), m_services.clock->now()));
}

bool TAlarmScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleBar) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // The press records the cursor's offset from the window's top-left, and each move
                // keeps it. For example, a press at (300,200) on a window at (250,180) gives
                // (50,20), so the cursor at (400,260) puts the window at (350,240).
                m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                // Returning true consumes the event, so the label never sees the drag.
                return true;
            }
        } else if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton) {
                move(mouse->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
        }
    }
    // Events on other objects, and other events on the title bar, go to the base class.
    return QDialog::eventFilter(watched, event);
}

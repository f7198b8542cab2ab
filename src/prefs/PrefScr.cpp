/*
 * A frameless, modal preferences dialog with five tab pages of controls, its own caption bar and a
 * painted border. On the first show or activation, FormActivate fills the controls from the
 * settings store, the in-memory Preferences and the mail server files. After that it stays out of
 * the way so that edits are not lost. Save writes the controls back into Preferences and the store
 * and emits signals so the rest of the program can apply the changes. Cancel and the close button
 * only reject. Font choices change prefs.look at once. The two colours stay pending until Save.
 * m_open keeps each opened signal paired with one closed signal.
 */
#include "prefs/PrefScr.h"

#include "widgets/MagneticForm.h"

#include "mail/MailPasswords.h"
#include "mail/MailServerFields.h"

#include "platform/AutoStart.h"
#include "platform/Prompter.h"
#include "platform/SoundPlayer.h"
#include "prefs/Preferences.h"
#include "prefs/SettingsStore.h"
#include "store/BgrColor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <iterator>

namespace {

// Border width, used both as the layout margin and as the pen width in paintEvent.
constexpr int kFrame = 4;
constexpr int kClientWidth = 574;
constexpr int kClientHeight = 366;
constexpr int kCapHeight = 21;
// Hint delay emitted through hintDelayChanged when BigHints is on; -1 is emitted when it is off.
constexpr int kHintDelayMs = 750;

const QString kCapText = QStringLiteral("Plim Notes Preferences");
const QString kWavDialogCaption = QStringLiteral("Select an alarm WAV sound");
const QString kWavFilter = QStringLiteral("WAV sound (*.WAV)|*.WAV");

// The design's texts break lines with CR LF; Qt wants LF.
QString text(const char* designText)
{
    // For example "a\r\nb" becomes "a\nb", so the tooltip breaks lines as designed.
    return QString::fromUtf8(designText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A null hint leaves the box without a tooltip; the caption is taken as UTF-8.
QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, bool checked, const char* hint)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    if (hint)
        box->setToolTip(text(hint));
    return box;
}

QToolButton* smallButton(QWidget* parent, const char* name, const QString& caption, const char* hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    if (hint)
        button->setToolTip(text(hint));
    return button;
}

// The validator accepts zero up to `digits` decimal digits, so an empty field passes and must be
// handled by whoever reads it. The width grows with the digit count: 4 digits give 16 + 40 = 56
// pixels.
QLineEdit* digitsEdit(QWidget* parent, const char* name, int digits, const QString& designText)
{
    auto* edit = new QLineEdit(designText, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(digits);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), edit));
    edit->setMaximumWidth(16 + 10 * digits);
    return edit;
}

// Only the given palette role changes; for the Window role to show, the widget must fill its
// background, as m_cap and m_shape1 do.
void setColorOf(QWidget* widget, QPalette::ColorRole role, int bgr)
{
    QPalette palette = widget->palette();
    palette.setColor(role, BgrColor::toQColor(bgr));
    widget->setPalette(palette);
}

// The colour dialog's own sixteen custom colours, as the window was designed.
QList<int> designedCustomColors()
{
    // Each designed colour appears twice in the list of eight, and the list is doubled to give the
    // dialog's sixteen slots.
    const QList<int> eight{0xFFF5C1, 0xFFF5C1, 0xEBEAFF, 0xEBEAFF, 0xBFFFC6, 0xBFFFC6, 0xBFFCFF, 0xBFFCFF};
    return eight + eight;
}

} // namespace

// The frameless flag means the window supplies its own caption bar (m_cap) and border
// (paintEvent). The controls are built before the size is fixed.
TPrefScreen::TPrefScreen(const PrefScreenServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
    , m_customColors(designedCustomColors())
{
    setObjectName(QStringLiteral("TPrefScreen"));
    setWindowTitle(kCapText);
    setModal(true);
    buildControls();
    // With a 4-pixel frame this gives 582 by 374 pixels.
    setFixedSize(kClientWidth + 2 * kFrame, kClientHeight + 2 * kFrame);
}

TPrefScreen::~TPrefScreen()
{
    // A window destroyed while open must not leave the open-dialog count raised.
    if (m_open)
        emit closed();
}

void TPrefScreen::buildControls()
{
    // Top to bottom: the caption bar, the tab pages (stretch 1, so they take any spare height),
    // then the Save/Cancel row.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    outer->setSpacing(4);

    m_cap = new QLabel(kCapText, this);
    m_cap->setObjectName(QStringLiteral("Cap"));
    m_cap->setFixedHeight(kCapHeight);
    m_cap->setAutoFillBackground(true);
    // The caption fills its background, so it needs the Window colour set here. 0x00FF00 is green
    // in BGR order just as in RGB.
    setColorOf(m_cap, QPalette::Window, 0x00FF00);
    m_cap->setCursor(Qt::SizeAllCursor);
    // The dialog filters the caption's events so that a left press starts a magnetic move (see
    // eventFilter).
    m_cap->installEventFilter(this);
    m_magnetic = new TMagneticForm(this);
    m_magnetic->setObjectName(QStringLiteral("MagneticForm1"));
    m_magnetic->Margin.setAll(-5, 5);
    m_magnetic->AlwaysOnScreen = true;
    m_magnetic->AlwaysMoveable = true;
    m_magnetic->Resize.Enabled = true;
    m_magnetic->Resize.BorderWidth = 5;
    m_magnetic->attachChild(m_cap);
    QFont capFont = m_cap->font();
    capFont.setBold(true);
    m_cap->setFont(capFont);
    // The layout lives inside the caption label, so the stretch pushes the close button to its
    // right end.
    auto* capLayout = new QHBoxLayout(m_cap);
    capLayout->setContentsMargins(0, 0, 2, 0);
    capLayout->addStretch();
    auto* closeBut = smallButton(m_cap, "CloseBut", QStringLiteral("x"), "Exit without saving changes");
    closeBut->setFixedSize(17, 17);
    capLayout->addWidget(closeBut);
    // The close button does the same as Cancel: it rejects without saving.
    connect(closeBut, &QToolButton::clicked, this, &TPrefScreen::ExitButClick);
    outer->addWidget(m_cap);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Prefs2Page"));
    m_pages->setTabPosition(QTabWidget::South);
    // The page order must match the captions table in showPageCaption, which is looked up by tab
    // index. Each hint becomes both the page tooltip and the tab tooltip.
    const struct {
        QWidget* page;
        const char* caption;
        const char* hint;
    } pages[] = {
        {buildGeneralPage(), "General   ", "Preferences that affect the\r\noperation of Plim Notes"},
        {buildNotesPage(), "Note Options   ", "Preferences for individual notes"},
        {buildAlarmPage(), "Alarms   ",
         "Change the default settings\r\nof the alarm screen for notes\r\nthat have not yet had an \r\nalarm set"},
        {buildNoteBooksPage(), "NoteBooks   ", "NoteBooks window look \r\nand operation"},
        {buildEmailPage(), "Email   ", "The mail server that\r\nnotes are emailed through"},
    };
    for (const auto& page : pages) {
        const int index = m_pages->addTab(page.page, QString::fromUtf8(page.caption));
        page.page->setToolTip(text(page.hint));
        m_pages->setTabToolTip(index, text(page.hint));
    }
    // The caption text follows the current tab.
    connect(m_pages, &QTabWidget::currentChanged, this, &TPrefScreen::showPageCaption);
    outer->addWidget(m_pages, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Make changes and click Save --->"), this));
    auto* saveBut = new QPushButton(QStringLiteral("Save"), this);
    saveBut->setObjectName(QStringLiteral("SaveBut"));
    saveBut->setToolTip(QStringLiteral("Save changes and exit"));
    // As the default button, Save is triggered by Enter anywhere in the dialog.
    saveBut->setDefault(true);
    connect(saveBut, &QPushButton::clicked, this, &TPrefScreen::SaveButClick);
    bottom->addWidget(saveBut);
    auto* exitBut = new QPushButton(QStringLiteral("Cancel"), this);
    exitBut->setObjectName(QStringLiteral("ExitBut"));
    exitBut->setToolTip(QStringLiteral("Exit without saving changes"));
    connect(exitBut, &QPushButton::clicked, this, &TPrefScreen::ExitButClick);
    bottom->addWidget(exitBut);
    outer->addLayout(bottom);
}

QWidget* TPrefScreen::buildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("GeneralPg"));
    auto* layout = new QVBoxLayout(page);
    m_warningsOn = checkBox(page, "WarningsOn", "Show warnings (gives option to cancel some actions)", true,
                            "Allows cancellation of some operations\r\n\r\nLeave this checked until you've \r\n"
                            "learned the program well");
    // Text and hint come from SystemAutoStart, so the wording is the platform's. The design state
    // (checked) is replaced in FormActivate when an autoStart service exists.
    m_runAtStartup = checkBox(page, "RunAtStartup", "", true, nullptr);
    m_runAtStartup->setText(SystemAutoStart::caption());
    m_runAtStartup->setToolTip(SystemAutoStart::hint());
    m_bigHintsChk =
        checkBox(page, "BigHintsChk", "Show BigHints", true,
                 "Show multiline tips\r\n\r\nIf you can read the following \r\nlines, then BigHints are on");
    m_soundsOn = checkBox(page, "SoundsOn", "Special sound effects on ", true, "Audible alerts and sound effects");
    for (QCheckBox* box : {m_warningsOn, m_runAtStartup, m_bigHintsChk, m_soundsOn})
        layout->addWidget(box);

    // Each sound row takes grid columns 0 to 4: label, file name, browse, play and stop.
    auto* sounds = new QGridLayout;
    const struct {
        SoundRow* row;
        const char* label;
        const char* names[4];
        const char* browseHint;
    } rows[] = {
        {&m_hintSound,
         "Hints: ",
         {"HintSoundTxt", "HintSoundOpen", "HintSoundPlay", "HintSoundStop"},
         "Choose sound file for BigHints"},
        {&m_newNoteSound,
         "New note: ",
         {"NewNoteSoundTxt", "NewNoteSoundBut", "NewNoteSoundPlay", "NewNoteSoundStop"},
         "Choose sound file played when \r\nnew note is created"},
        {&m_typeSound, "Typing: ", {"TypeSndtxt", "TypeSndBut", "TypeSndPlay", "TypeSndStop"}, nullptr},
        {&m_delNoteSound,
         "Delete notes or Books: ",
         {"DelNoteSndTxt", "DelNoteBut", "DelNotePlay", "DelNoteStop"},
         nullptr},
    };
    int line = 0;
    // The SoundRow returned is copied into the member it points to. Its button handlers captured
    // their own copy of the widget pointers, so both copies stay usable.
    for (const auto& row : rows) {
        *row.row = addSoundRow(page, row.names[0], row.names[1], row.names[2], row.names[3],
                               row.browseHint ? text(row.browseHint) : QString());
        sounds->addWidget(new QLabel(QString::fromUtf8(row.label), page), line, 0);
        sounds->addWidget(row.row->edit, line, 1);
        sounds->addWidget(row.row->browse, line, 2);
        sounds->addWidget(row.row->play, line, 3);
        sounds->addWidget(row.row->stop, line, 4);
        ++line;
    }
    layout->addLayout(sounds);
    layout->addStretch();
    return page;
}

QWidget* TPrefScreen::buildNotesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("NotesPg"));
    auto* layout = new QVBoxLayout(page);
    m_titleOnSpawnChk = checkBox(page, "TitleOnSpawnChk", "Title new notes on creation", true,
                                 "Shows the note title box immediately\r\nupon creation of a blank note");
    m_closeDelete =
        checkBox(page, "CloseDelete", "Delete notes on close (CAUTION)", false,
                 "Check this only if you want to completely\r\nerase all evidence of a note\r\n\r\n"
                 "Default, and suggested, is unchecked\r\n\r\nYou can recover closed notes by revealing\r\n"
                 "then in the NoteBooks window (\"Show closed notes\")\r\nand then choosing \"Re-open note\"");
    m_noteWrap = checkBox(page, "NoteWrap", "Wordwrap ON for new notes", true,
                          "Text in new blank notes gets wrapped\r\nUnwrap it with the note menu or Ctrl+W");
    m_stickNotes = checkBox(page, "StickNotes", "New notes snap to screen borders", true,
                            "Note edges that are moved close \r\nto the screen edge will dock there");
    m_menuWchk = checkBox(page, "MenuWchk", "Tall menu (unchecked = wide menu)", false,
                          "View the note menu as single column\r\nor dual-column");
    for (QCheckBox* box : {m_titleOnSpawnChk, m_closeDelete, m_noteWrap, m_stickNotes, m_menuWchk})
        layout->addWidget(box);

    auto* formats = new QFormLayout;
    // The design date format stays in use unless the store has a Dpaste value (see FormActivate).
    m_dPasteFmt = new QLineEdit(QStringLiteral("m/d/yyyy"), page);
    m_dPasteFmt->setObjectName(QStringLiteral("DPasteFmt"));
    m_dPasteFmt->setToolTip(text("\"Insert Date\" format\r\nExamples:\r\n"
                                 "  dddddd                        = Monday, March 27, 2000\r\n"
                                 "  ddd, mmm d, yyyy     = Mon, Mar 27, 2000\r\n"
                                 "  ddddd                           = 3/27/2000\r\n"
                                 "  dd.mm.yy                     = 27.03.00"));
    m_tPasteFmt = new QLineEdit(QStringLiteral("h:nn AM/PM"), page);
    m_tPasteFmt->setObjectName(QStringLiteral("TpasteFmt"));
    m_tPasteFmt->setToolTip(text("\"Insert Time\" format  (n = minute)\r\nExamples:\r\n"
                                 "  h:nn AM/PM    = 11:19 PM\r\n"
                                 "  hh:nn a/p         = 11:19 p\r\n"
                                 "  h:n                    =  8:19\r\n"
                                 "  hh:nn                =  08:19\r\n"
                                 "  h:n                    =  23:19"));
    formats->addRow(QStringLiteral("Paste Date format:"), m_dPasteFmt);
    formats->addRow(QStringLiteral("Paste Time format:"), m_tPasteFmt);
    layout->addLayout(formats);

    // A read-only preview of the default note look. A left click picks the font and a right click
    // picks the colour (Panel1MouseUp). NoTextInteraction keeps clicks from selecting text.
    m_memo1 = new QPlainTextEdit(page);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setPlainText(QStringLiteral("Click here to change default font and color:\n"
                                         "   Lf-click = default FONT style\n"
                                         "   Rt-click = default note COLOR"));
    m_memo1->setReadOnly(true);
    m_memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    m_memo1->setCursor(Qt::PointingHandCursor);
    m_memo1->viewport()->setCursor(Qt::PointingHandCursor);
    // Mouse events of a QPlainTextEdit arrive at its viewport, so the filter is installed there
    // rather than on the edit itself.
    m_memo1->viewport()->installEventFilter(this);
    m_memo1->setMinimumHeight(70);
    layout->addWidget(m_memo1);
    return page;
}

QWidget* TPrefScreen::buildAlarmPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("AlarmPg"));
    auto* layout = new QGridLayout(page);
    m_alarmSound =
        addSoundRow(page, "txtSoundFile", "SoundFileBut", "PlySnd", "StopSnd", QStringLiteral("Choose sound file"));
    // A relative default path; on Windows it shows as "WAV\ALARM.WAV".
    m_alarmSound.edit->setText(QDir::toNativeSeparators(QStringLiteral("WAV/ALARM.WAV")));
    layout->addWidget(new QLabel(QStringLiteral("Default WAV sound:"), page), 0, 0);
    layout->addWidget(m_alarmSound.edit, 0, 1);
    layout->addWidget(m_alarmSound.browse, 0, 2);
    layout->addWidget(m_alarmSound.play, 0, 3);
    layout->addWidget(m_alarmSound.stop, 0, 4);

    // Four digits allow up to 9999, but CheckFrequency narrows the value to 2 through 3600 when
    // the field is left.
    m_pAlCheckFreq = digitsEdit(page, "pAlCheckFreq", 4, QStringLiteral("30"));
    m_pAlCheckFreq->setToolTip(text("Alarm timer will check to trip alarm\r\nevery ____ seconds"));
    m_pAlSoundFreq = digitsEdit(page, "pAlSoundFreq", 4, QStringLiteral("5"));
    m_pAlSoundFreq->setToolTip(text("Alarm timer will play the sound\r\nevery ____ seconds"));
    layout->addWidget(new QLabel(QStringLiteral("Default checking frequency:"), page), 1, 0);
    layout->addWidget(m_pAlCheckFreq, 1, 1, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("Default sound frequency:"), page), 2, 0);
    layout->addWidget(m_pAlSoundFreq, 2, 1, Qt::AlignLeft);
    // Leaving either field corrects both fields at once.
    connect(m_pAlCheckFreq, &QLineEdit::editingFinished, this, &TPrefScreen::CheckFrequency);
    connect(m_pAlSoundFreq, &QLineEdit::editingFinished, this, &TPrefScreen::CheckFrequency);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

QWidget* TPrefScreen::buildNoteBooksPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("NoteBooksPg"));
    auto* layout = new QVBoxLayout(page);

    auto* doubleClick = new QGroupBox(QStringLiteral("Double-clicking a note title does this..."), page);
    auto* doubleClickLayout = new QGridLayout(doubleClick);
    m_rHideNote = new QRadioButton(QStringLiteral("Hides / shows the note"), doubleClick);
    m_rHideNote->setObjectName(QStringLiteral("rHideNote"));
    m_rHideNote->setToolTip(text("Double-clicking a note title Hides/ Shows it\r\n"
                                 "Hold down <Ctrl> key to temporarily toggle to Plim/UnPlim"));
    m_rPlimNote = new QRadioButton(QStringLiteral("Plims / pops the note"), doubleClick);
    m_rPlimNote->setObjectName(QStringLiteral("rPlimNote"));
    m_rPlimNote->setToolTip(text("Double-clicking a note title Plims/ Unplims it\r\n"
                                 "Hold down <Ctrl> key to temporarily toggle to Hide/Unhide"));
    m_rHideNote->setChecked(true);
    // The group keeps the two radio buttons exclusive; the group box owns it.
    auto* group = new QButtonGroup(doubleClick);
    group->addButton(m_rHideNote);
    group->addButton(m_rPlimNote);
    doubleClickLayout->addWidget(m_rHideNote, 0, 0);
    doubleClickLayout->addWidget(m_rPlimNote, 1, 0);
    doubleClickLayout->addWidget(new QLabel(QStringLiteral("Hold down <Ctrl>"), doubleClick), 0, 1);
    doubleClickLayout->addWidget(new QLabel(QStringLiteral("for temporary toggle"), doubleClick), 1, 1);
    layout->addWidget(doubleClick);

    m_chkNLautoHide = checkBox(page, "chkNLautoHide", "AutoHide notebooks window", true,
                               "NoteBooks window slides out of the way\r\n\r\n"
                               "Check the next option for Screen.Left\r\nUnchecked is Screen.Right");
    m_anchorLeftChk = checkBox(page, "AnchorLeftChk", "Anchor NoteBooks window on LEFT of screen", false,
                               "Anchor NoteBooks window at screen left\r\nIf unchecked, it anchors at the right");
    layout->addWidget(m_chkNLautoHide);
    layout->addWidget(m_anchorLeftChk);

    auto* lines = new QHBoxLayout;
    // Two digits allow 0 to 99 lines.
    m_bigHintLines = digitsEdit(page, "BigHintLines", 2, QStringLiteral("5"));
    auto* linesLabel = new QLabel(QStringLiteral("Number of lines to show in NoteBooks window BigHint"), page);
    linesLabel->setToolTip(text("When you hover on the title of a note\r\nin the NoteBooks window, show this number\r\n"
                                "of lines maximum of the note, in addition to\r\nthe note's title."));
    linesLabel->setBuddy(m_bigHintLines);
    lines->addWidget(m_bigHintLines);
    lines->addWidget(linesLabel, 1);
    layout->addLayout(lines);

    auto* color = new QHBoxLayout;
    m_shape1 = new QFrame(page);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setFrameShape(QFrame::Box);
    m_shape1->setFixedSize(40, 24);
    m_shape1->setAutoFillBackground(true);
    m_shape1->setCursor(Qt::PointingHandCursor);
    m_shape1->setToolTip(QStringLiteral("Background color of NoteBook list"));
    m_shape1->installEventFilter(this);
    color->addWidget(m_shape1);
    color->addWidget(new QLabel(QStringLiteral("Background color..."), page), 1);
    layout->addLayout(color);
    layout->addStretch();
    // Paints the swatch with m_pendingTreeColor as it stands at build time; FormActivate repaints
    // it with the stored colour.
    showTreeColor();
    return page;
}

// Creates a file name edit and its browse, play and stop buttons. The handlers capture the row by
// value, that is, its widget pointers.
TPrefScreen::SoundRow TPrefScreen::addSoundRow(QWidget* page, const char* edit, const char* browse, const char* play,
                                               const char* stop, const QString& browseHint)
{
    SoundRow row;
    row.edit = new QLineEdit(page);
    row.edit->setObjectName(QLatin1String(edit));
    row.browse = smallButton(page, browse, QStringLiteral("..."), nullptr);
    row.browse->setToolTip(browseHint);
    row.play = smallButton(page, play, QStringLiteral("Play"), "Listen to sound file");
    row.stop = smallButton(page, stop, QStringLiteral("Stop"), "Stop playing sound file");
    // The stop button stays hidden until playSound shows it.
    row.stop->hide();
    connect(row.browse, &QToolButton::clicked, this, [this, row] { browseSound(row); });
    connect(row.play, &QToolButton::clicked, this, [this, row] { playSound(row); });
    connect(row.stop, &QToolButton::clicked, this, [this, row] { stopSound(row); });
    return row;
}

QWidget* TPrefScreen::buildEmailPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("EmailPg"));
    auto* layout = new QGridLayout(page);
    int row = 0;
    // The mail fields belong to the dialog, not to the page; their widgets go into the page's grid
    // starting at `row`.
    m_mailServer = new MailServerFields(this);
    m_mailServer->addTo(layout, row, 0);
    m_mailServer->setPasswordHint(QStringLiteral("kept in the secret store; empty leaves it as it is"));
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(row, 1);
    return page;
}

void TPrefScreen::saveMailServer()
{
    // Non-password settings always go to the store. A password is kept only when a user name and a
    // password are both given and a password service exists, so an empty password leaves the
    // stored one alone.
    const MailServerSettings server = m_mailServer->settings();
    server.writePreferences(*m_services.settings);
    if (!server.userName.isEmpty() && !m_mailServer->password().isEmpty() && m_services.mailPasswords) {
        QString why;
        // A failure to keep the password is reported, with the service's reason, only when a
        // prompter exists; saving carries on either way.
        if (!m_services.mailPasswords->keep(server.passwordKey(), m_mailServer->password(), &why) &&
            m_services.prompter)
            m_services.prompter->message(QStringLiteral("Mail server password"), MailPasswords::noStoreText(why));
    }
    // The name lives in the e-mail window's file, which is written only when it changed.
    if (server.host != m_loadedMailHost) {
        QString error;
        if (!server.writeHost(m_services.programDirectory, &error) && m_services.prompter)
            m_services.prompter->message(QStringLiteral("Plim Notes"),
                                         QStringLiteral("The mail server name could not be saved:\r\n") + error);
    }
}

void TPrefScreen::showEvent(QShowEvent* event)
{
    // m_open makes only the first show of an opening count. FormActivate then runs because some
    // window setups never deliver an activation change.
    QDialog::showEvent(event);
    if (!m_open) {
        m_open = true;
        showPageCaption(m_pages->currentIndex());
        emit opened();
        // Without a window manager that activates it, the window still shows what is stored.
        FormActivate();
    }
}

void TPrefScreen::done(int result)
{
    // accept and reject both end here. closed is emitted only after an opened, and done clears
    // m_open so the destructor does not emit it again.
    QDialog::done(result);
    if (m_open) {
        m_open = false;
        emit closed();
    }
}

void TPrefScreen::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Each activation raises the dialog. FormActivate loads only the first time, so repeated
    // activations cost nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        raise();
        FormActivate();
    }
}

void TPrefScreen::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // A pen kFrame wide, drawn on a rectangle inset by half that width, lies wholly inside the
    // window. At 582 by 374 the stroke runs from (2,2) to (580,372) and covers the outer 4 pixels.
    // MiterJoin gives square corners.
    QPen pen(palette().color(QPalette::Active, QPalette::Mid), kFrame);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(kFrame / 2.0, kFrame / 2.0, -kFrame / 2.0, -kFrame / 2.0));
}

void TPrefScreen::showPageCaption(int index)
{
    static const char* const captions[] = {"GENERAL SETTINGS", "NEW NOTES", "ALARMS", "NOTEBOOKS WINDOW",
                                           "EMAIL SERVER"};
    // An index outside the table, such as -1, leaves the caption as it is. Index 2 gives "Plim
    // Notes Preferences - ALARMS".
    if (index >= 0 && index < int(std::size(captions)))
        m_cap->setText(kCapText + QStringLiteral(" - ") + QLatin1String(captions[index]));
}

bool TPrefScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cap) {
        // Non-mouse events on the caption, such as paint or resize, go to the default handling.
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (!mouse)
            return QDialog::eventFilter(watched, event);
        // The drag snaps to the screen edges and keeps the window on the screen.
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // The press is consumed, so the label does nothing else with it.
            m_magnetic->startMove(m_cap, mouse->globalPosition().toPoint());
            return true;
        }
    } else if (watched == m_memo1->viewport()) {
        // The context menu is swallowed, so a right click reaches Panel1MouseUp as a plain
        // release.
        if (event->type() == QEvent::ContextMenu)
            return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            Panel1MouseUp(static_cast<QMouseEvent*>(event)->button());
            return true;
        }
    } else if (watched == m_shape1 && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Shape1MouseUp();
        // Every release on the swatch is consumed, but only the left button opens the colour
        // chooser.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPrefScreen::FormActivate()
{
    // Activation comes back after every dialog this window opens; loading again would throw away
    // what the user changed meanwhile.
    if (m_loaded)
        return;
    m_loaded = true;
    // The WAV folder under the program directory is where browsing starts when a row has no file.
    m_wavDirectory = QDir::toNativeSeparators(m_services.programDirectory + QStringLiteral("/WAV"));

    if (m_services.autoStart)
        m_runAtStartup->setChecked(m_services.autoStart->isEnabled());

    const SettingsStore& store = *m_services.settings;
    const Preferences& prefs = *m_services.prefs;
    // Values read from the store keep the window's own design state when absent.
    auto storedText = [&](PrefId id, QLineEdit* edit) {
        QString value = edit->text();
        // read fills `value` only when the store has the entry; the boolean says whether it did.
        if (PreferenceTable::read(store, id, value))
            edit->setText(value);
    };
    auto storedCheck = [&](PrefId id, QAbstractButton* button) {
        bool value = button->isChecked();
        if (PreferenceTable::read(store, id, value))
            button->setChecked(value);
    };
    storedText(PrefId::AlSound, m_alarmSound.edit);
    storedText(PrefId::AlChkFreq, m_pAlCheckFreq);
    storedText(PrefId::AlSndFreq, m_pAlSoundFreq);
    storedCheck(PrefId::TonSpawn, m_titleOnSpawnChk);
    storedCheck(PrefId::Sticky, m_stickNotes);

    m_bigHintsChk->setChecked(prefs.BigHints);
    m_hintSound.edit->setText(prefs.HintSound);
    m_newNoteSound.edit->setText(prefs.NewNoteSound);
    m_typeSound.edit->setText(prefs.TypeSound);
    m_delNoteSound.edit->setText(prefs.DelNoteSound);
    m_soundsOn->setChecked(prefs.SoundFX);
    m_bigHintLines->setText(QString::number(prefs.NLhintLines));

    storedCheck(PrefId::Wrap, m_noteWrap);
    storedCheck(PrefId::Warn, m_warningsOn);
    storedCheck(PrefId::ClsDel, m_closeDelete);
    storedText(PrefId::Dpaste, m_dPasteFmt);
    storedText(PrefId::Tpaste, m_tPasteFmt);
    bool hideOnDoubleClick = m_rHideNote->isChecked();
    // The result is ignored because, when nothing is stored, the variable keeps the current radio
    // state.
    PreferenceTable::read(store, PrefId::TVdblClick, hideOnDoubleClick);
    (hideOnDoubleClick ? m_rHideNote : m_rPlimNote)->setChecked(true);

    m_chkNLautoHide->setChecked(prefs.AutoHide);
    // Both colours are kept as pending copies, so choosing one changes only the preview until
    // Save.
    m_pendingTreeColor = prefs.TVcolor;
    showTreeColor();
    m_pendingNoteColor = prefs.look.DefColor;
    m_anchorLeftChk->setChecked(prefs.AnchorLeft);
    // The box means a tall menu, so it shows the inverse of MenuWide.
    m_menuWchk->setChecked(!prefs.MenuWide);
    showDefaultLook();

    MailServerSettings server;
    // The host comes from the program directory and the rest of the settings from the store. The
    // loaded host is kept so saveMailServer can tell whether it changed.
    server.readHost(m_services.programDirectory);
    server.readPreferences(store);
    m_mailServer->setSettings(server);
    m_loadedMailHost = server.host;
}

// Trims the text, then checks the range. Empty becomes "2", the lowest allowed value. Anything
// that is not a whole number, or is outside 2 to 3600, becomes outOfRange. Examples: " 45 " gives
// "45", "1" gives the fallback, "5000" gives the fallback.
QString TPrefScreen::correctedFrequency(const QString& text, const QString& outOfRange)
{
    QString value = text.trimmed();
    if (value.isEmpty())
        value = QStringLiteral("2");
    bool ok = false;
    const int seconds = value.toInt(&ok);
    if (!ok || seconds < 2 || seconds > 3600)
        value = outOfRange;
    return value;
}

void TPrefScreen::CheckFrequency()
{
    // The two fields have different fallbacks: 30 for checking and 10 for sounding.
    m_pAlCheckFreq->setText(correctedFrequency(m_pAlCheckFreq->text(), QStringLiteral("30")));
    m_pAlSoundFreq->setText(correctedFrequency(m_pAlSoundFreq->text(), QStringLiteral("10")));
}

void TPrefScreen::browseSound(const SoundRow& row)
{
    QString start = m_wavDirectory;
    const QString current = row.edit->text().trimmed();
    // Start at the row's file, but never inside the note store.
    if (!current.isEmpty()) {
        // A relative name is resolved against the program directory, so "WAV\ALARM.WAV" starts at
        // that file under it. Any path containing NOTEBOOKS, in any letter case, falls back to the
        // WAV folder.
        const QString file = QDir(m_services.programDirectory).absoluteFilePath(current);
        if (!file.toUpper().contains(QLatin1String("NOTEBOOKS")))
            start = file;
    }
    // The prompter is used here without a check, so browsing requires that service. An empty
    // result (a cancelled dialog) leaves the field unchanged.
    const QString chosen = m_services.prompter->openFileName(kWavDialogCaption, start, {kWavFilter}, 1);
    if (!chosen.isEmpty())
        row.edit->setText(QDir::toNativeSeparators(chosen));
}

void TPrefScreen::playSound(const SoundRow& row)
{
    // Plays the text exactly as typed, untrimmed, then shows the row's stop button.
    m_services.sound->play(row.edit->text());
    row.stop->show();
    row.edit->setFocus();
}

void TPrefScreen::stopSound(const SoundRow& row)
{
    m_services.sound->stop();
    row.stop->hide();
    row.edit->setFocus();
}

void TPrefScreen::Panel1MouseUp(Qt::MouseButton button)
{
    NewNoteLook& look = m_services.prefs->look;
    if (button == Qt::LeftButton) {
        // The font dialog starts from prefs.look; a size of zero or less is shown as 10 points.
        QFont font(look.FontName);
        font.setPointSize(look.FontSize > 0 ? look.FontSize : 10);
        font.setBold(look.bold);
        font.setItalic(look.italic);
        font.setUnderline(look.underline);
        QColor color = BgrColor::toQColor(look.FontColor);
        // `color` is handed to the chooser as a variable, and its value afterwards becomes
        // FontColor.
        const std::optional<QFont> chosen = m_services.prompter->chooseFont(font, color);
        if (!chosen)
            return;
        // The default font takes effect at once, saved or not; it reaches the store at exit.
        look.FontName = chosen->family();
        // QFont::pointSize is -1 for a font sized in pixels, so the old size is kept in that case.
        if (chosen->pointSize() > 0)
            look.FontSize = chosen->pointSize();
        look.bold = chosen->bold();
        look.italic = chosen->italic();
        look.underline = chosen->underline();
        look.FontColor = BgrColor::fromQColor(color);
        showDefaultLook();
    } else if (button == Qt::RightButton) {
        // The colour dialog starts from the stored DefColor, not from the pending one, and offers
        // the sixteen custom colours.
        const std::optional<int> chosen = m_services.prompter->chooseColor(look.DefColor, m_customColors);
        if (!chosen)
            return;
        m_pendingNoteColor = *chosen;
        showDefaultLook();
    }
}

void TPrefScreen::Shape1MouseUp()
{
    // Like the note colour, the list colour stays pending until Save; the dialog starts from the
    // stored TVcolor.
    const std::optional<int> chosen = m_services.prompter->chooseColor(m_services.prefs->TVcolor, m_customColors);
    if (!chosen)
        return;
    m_pendingTreeColor = *chosen;
    showTreeColor();
}

void TPrefScreen::showDefaultLook()
{
    // The preview combines the live font settings with the pending background colour.
    const NewNoteLook& look = m_services.prefs->look;
    QFont font(look.FontName);
    font.setPointSize(look.FontSize > 0 ? look.FontSize : 10);
    font.setBold(look.bold);
    font.setItalic(look.italic);
    font.setUnderline(look.underline);
    m_memo1->setFont(font);
    QPalette palette = m_memo1->palette();
    palette.setColor(QPalette::Base, BgrColor::toQColor(m_pendingNoteColor));
    palette.setColor(QPalette::Text, BgrColor::toQColor(look.FontColor));
    m_memo1->setPalette(palette);
}

void TPrefScreen::showTreeColor()
{
    setColorOf(m_shape1, QPalette::Window, m_pendingTreeColor);
}

void TPrefScreen::saveSound(QLineEdit* edit, PrefId id)
{
    // A file that does not exist is kept as no sound at all, so nothing tries to play it.
    m_services.prefs->setValue(id, Preferences::soundIfExists(edit->text().trimmed()));
    m_services.prefs->write(*m_services.settings, id);
}

void TPrefScreen::SaveButClick()
{
    Preferences& prefs = *m_services.prefs;
    SettingsStore& store = *m_services.settings;
    // Loads first if activation never happened, so untouched fields save stored values rather than
    // design defaults.
    if (!m_loaded)
        FormActivate();
    // Leaving a frequency field corrects it; Save must not store what the user never left.
    CheckFrequency();

    // TonSpawn and the autostart choice are applied before the writability check, so they still
    // take effect when the store cannot be written. In that case the dialog closes without
    // touching anything else.
    prefs.TonSpawn = m_titleOnSpawnChk->isChecked();
    if (m_services.autoStart)
        m_services.autoStart->setEnabled(m_runAtStartup->isChecked());
    if (!store.isWritable()) {
        accept();
        return;
    }

    prefs.AlSound = m_alarmSound.edit->text();
    prefs.write(store, PrefId::AlSound);
    // The frequencies go straight to the store as trimmed text; Preferences has no field for them
    // here.
    PreferenceTable::write(store, PrefId::AlChkFreq, m_pAlCheckFreq->text().trimmed());
    PreferenceTable::write(store, PrefId::AlSndFreq, m_pAlSoundFreq->text().trimmed());

    prefs.write(store, PrefId::TonSpawn);
    prefs.Sticky = m_stickNotes->isChecked();
    prefs.write(store, PrefId::Sticky);
    prefs.BigHints = m_bigHintsChk->isChecked();
    prefs.write(store, PrefId::BigHints);
    emit hintDelayChanged(prefs.BigHints ? kHintDelayMs : -1);
    prefs.SoundFX = m_soundsOn->isChecked();
    prefs.write(store, PrefId::SoundFX);

    // An emptied line count keeps the one in force.
    bool ok = false;
    // An empty or non-numeric field fails toInt. The current count is kept and written back
    // unchanged.
    const int lines = m_bigHintLines->text().trimmed().toInt(&ok);
    if (ok)
        prefs.NLhintLines = lines;
    prefs.write(store, PrefId::NLhintLines);

    saveSound(m_hintSound.edit, PrefId::HintSound);
    // Sent after saveSound, so a hint sound whose file is missing arrives as empty. It is also
    // empty when sound effects are off.
    emit hintStyleChanged(prefs.SoundFX ? prefs.HintSound : QString());
    saveSound(m_newNoteSound.edit, PrefId::NewNoteSound);
    saveSound(m_delNoteSound.edit, PrefId::DelNoteSound);
    saveSound(m_typeSound.edit, PrefId::TypeSound);

    prefs.Wrap = m_noteWrap->isChecked();
    prefs.write(store, PrefId::Wrap);
    prefs.MenuWide = !m_menuWchk->isChecked();
    prefs.write(store, PrefId::MenuWide);
    prefs.ClsDel = m_closeDelete->isChecked();
    prefs.write(store, PrefId::ClsDel);

    const bool anchorLeft = m_anchorLeftChk->isChecked();
    // AnchorLeft is always written, but anchorChanged fires only on an actual change.
    PreferenceTable::write(store, PrefId::AnchorLeft, anchorLeft);
    if (anchorLeft != prefs.AnchorLeft) {
        prefs.AnchorLeft = anchorLeft;
        emit anchorChanged(anchorLeft);
    }

    emit closeNoteCaptionChanged(prefs.ClsDel ? QStringLiteral("Delete note") : QStringLiteral("Close note"));

    prefs.Warn = m_warningsOn->isChecked();
    prefs.write(store, PrefId::Warn);
    prefs.Dpaste = m_dPasteFmt->text();
    prefs.write(store, PrefId::Dpaste);
    prefs.Tpaste = m_tPasteFmt->text();
    prefs.write(store, PrefId::Tpaste);
    prefs.TVdblClick = m_rHideNote->isChecked();
    prefs.write(store, PrefId::TVdblClick);

    // Unlike AnchorLeft, AutoHide is written only when it changed.
    if (m_chkNLautoHide->isChecked() != prefs.AutoHide) {
        prefs.AutoHide = m_chkNLautoHide->isChecked();
        prefs.write(store, PrefId::AutoHide);
        emit autoHideChanged(prefs.AutoHide);
    }

    if (m_pendingTreeColor != prefs.TVcolor) {
        // setValue updates TVcolor before the signal, so listeners receive the new colour.
        prefs.setValue(PrefId::TVcolor, m_pendingTreeColor);
        emit treeColorChanged(prefs.TVcolor);
        prefs.write(store, PrefId::TVcolor);
    }

    if (m_pendingNoteColor != prefs.look.DefColor) {
        prefs.look.DefColor = m_pendingNoteColor;
        prefs.write(store, PrefId::DefColor);
    }

    // Mail settings go after the preferences, so the single sync below flushes both to the store.
    saveMailServer();

    store.sync();
    emit saved();
    // accept goes through done, which emits closed after saved.
    accept();
}

void TPrefScreen::ExitButClick()
{
    reject();
}

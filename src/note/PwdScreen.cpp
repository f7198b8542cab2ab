/*
 * A frameless modal dialog for a note's password. It shows the old-password field and the three
 * choices only when NotePassword asks for the old password, and shows the new-password fields when
 * the chosen action needs them. Save passes the four values to NotePassword::save: a refusal is
 * reported through Prompter and keeps the dialog open on the field to correct, while success emits
 * the signals the outcome asks for and accepts. The size is fixed once in buildControls,
 * layoutControls places the children on every resize, and a left press on the red title starts a
 * move through TMagneticForm.
 */
#include "note/PwdScreen.h"

#include "platform/Prompter.h"
#include "widgets/MagneticForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
// A 2-pixel black frame surrounds a 572 by 234 client area whose top 21 pixels are the title.
constexpr int kFrame = 2;
constexpr int kClientWidth = 572;
constexpr int kClientHeight = 234;
constexpr int kTitleHeight = 21;

// Hints are written with Windows line ends; tool tips want plain ones.
QString hint(const char* text)
{
    // Tool tips expect "\n"; each "\r\n" is replaced.
    return QString::fromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QFont labelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}
} // namespace

// The password state is read in FormActivate, after buildControls has created every control it
// shows or hides.
TPwdScreen::TPwdScreen(NotePassword& password, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_password(password)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("PwdScreen"));
    // The dialog survives closing, so the caller can still read the result after exec returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(true);
    setWindowTitle(titleText());
    buildControls();
    // Sets the initial visibility; the controls all start hidden.
    FormActivate();
}

QString TPwdScreen::titleText()
{
    return QStringLiteral("Password protection (currently only keeps the note Plimped, no encrypt yet)");
}

// Creates every child; their positions are set later in layoutControls.
void TPwdScreen::buildControls()
{
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, Qt::black);
    setPalette(framePalette);
    setAutoFillBackground(true);

    m_title = new QLabel(titleText(), this);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setAutoFillBackground(true);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::Window, Qt::red);
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(titlePalette);
    m_title->setFont(labelFont());
    m_title->setIndent(4);
    m_title->setCursor(Qt::SizeAllCursor);
    // The filter lets a left press on the title start a window move.
    m_title->installEventFilter(this);

    m_magnetic = new TMagneticForm(this);
    m_magnetic->setObjectName(QStringLiteral("MagneticForm1"));
    m_magnetic->Margin.setAll(-5, 5);
    m_magnetic->AlwaysOnScreen = true;
    m_magnetic->AlwaysMoveable = true;
    m_magnetic->Resize.BorderWidth = 5;
    m_magnetic->attachChild(m_title);

    m_closeBut = new QToolButton(this);
    m_closeBut->setObjectName(QStringLiteral("CloseBut"));
    m_closeBut->setText(QStringLiteral("X"));
    m_closeBut->setToolTip(QStringLiteral("Close the program"));
    // Clicking X does not take focus away from the password field.
    m_closeBut->setFocusPolicy(Qt::NoFocus);
    connect(m_closeBut, &QToolButton::clicked, this, &TPwdScreen::CloseButClick);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setAutoFillBackground(true);
    // The frame's black must not reach the controls: only colours set explicitly stop inheritance.
    QPalette panelPalette = m_panel->palette();
    const QPalette standard = QGuiApplication::palette();
    panelPalette.setColor(QPalette::Window, standard.color(QPalette::Window));
    panelPalette.setColor(QPalette::WindowText, standard.color(QPalette::WindowText));
    m_panel->setPalette(panelPalette);

    auto makeLabel = [this](const char* name, const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), m_panel);
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(labelFont());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Hidden until FormActivate decides which fields this note needs.
        label->hide();
        return label;
    };
    auto makeEdit = [this](const char* name, const char* tip) {
        auto* edit = new QLineEdit(m_panel);
        edit->setObjectName(QString::fromLatin1(name));
        // Typed characters are masked.
        edit->setEchoMode(QLineEdit::Password);
        edit->setToolTip(hint(tip));
        edit->hide();
        return edit;
    };
    auto makeRadio = [this](const char* name, const char* text, const char* tip) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), m_panel);
        radio->setObjectName(QString::fromLatin1(name));
        radio->setToolTip(hint(tip));
        radio->hide();
        return radio;
    };

    m_oldLabel = makeLabel("Label4", "Old password:");
    m_oldPwd = makeEdit("OldPwd", "Enter the current password");
    m_justOpen = makeRadio("rJustOpen", "Unplim the note",
                           "Unplim the note only\r\n\r\nYou will see this screen again if the note \r\nis plimped "
                           "again and an attempt is\r\nmade to unplim it.");
    m_stopPwd = makeRadio("rStopPwd", "Turn off protection for this note",
                          "Unplim the note and turn off its password protection");
    m_changePwd = makeRadio("rChangePwd", "Change the password", "Change password only and \r\ndo not unplim the note");
    // Unplim only is the default choice.
    m_justOpen->setChecked(true);
    m_newLabel = makeLabel("Label5", "New password:");
    m_newPwd1 = makeEdit("NewPwd1", "Enter new password");
    m_repeatLabel = makeLabel("Label2", "Repeat password:");
    m_newPwd2 = makeEdit("NewPwd2", "Enter new password again for verification");

    connect(m_justOpen, &QRadioButton::clicked, this, &TPwdScreen::rJustOpenClick);
    connect(m_stopPwd, &QRadioButton::clicked, this, &TPwdScreen::rStopPwdClick);
    connect(m_changePwd, &QRadioButton::clicked, this, &TPwdScreen::rChangePwdClick);

    m_saveBut = new QPushButton(QStringLiteral("Save"), this);
    m_saveBut->setObjectName(QStringLiteral("SaveBut"));
    m_saveBut->setToolTip(QStringLiteral("Save and exit this dialog"));
    // Neither button turns into the default when it gets focus, so Return in a field does not
    // press it.
    m_saveBut->setAutoDefault(false);
    connect(m_saveBut, &QPushButton::clicked, this, &TPwdScreen::SaveButClick);

    m_quitBut = new QPushButton(QStringLiteral("Exit"), this);
    m_quitBut->setObjectName(QStringLiteral("QuitBut"));
    m_quitBut->setToolTip(QStringLiteral("Exit without saving changes"));
    m_quitBut->setAutoDefault(false);
    connect(m_quitBut, &QPushButton::clicked, this, &TPwdScreen::CloseButClick);

    // The title must fit whole: it is what tells the user how far the protection goes.
    const int clientWidth = std::max(kClientWidth, m_title->sizeHint().width() + 17 + 8);
    // With a title hint of 600 pixels, the client width becomes 600 + 17 (close button) + 8 = 625
    // and the dialog 629 by 238.
    setFixedSize(clientWidth + 2 * kFrame, kClientHeight + 2 * kFrame);
}

// Fields use panel coordinates because they are children of m_panel; the buttons are children of
// the dialog, so they add the frame and title height.
void TPwdScreen::layoutControls()
{
    const int inner = width() - 2 * kFrame;
    m_title->setGeometry(kFrame, kFrame, inner, kTitleHeight);
    m_closeBut->setGeometry(kFrame + inner - 18, kFrame + 1, 17, 18);
    // The close button sits inside the title's right end.
    m_panel->setGeometry(kFrame, kFrame + kTitleHeight, inner, kClientHeight - kTitleHeight);

    const int labelLeft = 10, labelWidth = 170, fieldLeft = 190, fieldWidth = 220;
    m_oldLabel->setGeometry(labelLeft, 16, labelWidth, 24);
    m_oldPwd->setGeometry(fieldLeft, 15, fieldWidth, 26);
    // A radio button reacts to clicks on its indicator and caption only: keep it no wider.
    m_justOpen->setGeometry(fieldLeft, 48, m_justOpen->sizeHint().width(), 22);
    m_stopPwd->setGeometry(fieldLeft, 72, m_stopPwd->sizeHint().width(), 22);
    m_changePwd->setGeometry(fieldLeft, 96, m_changePwd->sizeHint().width(), 22);
    m_newLabel->setGeometry(labelLeft, 130, labelWidth, 24);
    m_newPwd1->setGeometry(fieldLeft, 129, fieldWidth, 26);
    m_repeatLabel->setGeometry(labelLeft, 164, labelWidth, 24);
    m_newPwd2->setGeometry(fieldLeft, 163, fieldWidth, 26);

    const int buttonLeft = kFrame + inner - 110;
    m_saveBut->setGeometry(buttonLeft, kFrame + kTitleHeight + 127, 90, 30);
    m_quitBut->setGeometry(buttonLeft, kFrame + kTitleHeight + 161, 90, 30);
}

// Whether the note already has a password decides the old-password row and the choices. The
// new-password rows follow the current choice.
void TPwdScreen::FormActivate()
{
    const bool isProtected = m_password.asksOldPassword();
    m_oldLabel->setVisible(isProtected);
    m_oldPwd->setVisible(isProtected);
    m_justOpen->setVisible(isProtected);
    m_stopPwd->setVisible(isProtected);
    m_changePwd->setVisible(isProtected);
    showNewPasswordFields(m_password.asksNewPassword(choice()));
}

// m_success is cleared on each showing, and focus goes to the first field the user must fill.
void TPwdScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_success = false;
    if (m_password.asksOldPassword())
        m_oldPwd->setFocus();
    else
        m_newPwd1->setFocus();
}

void TPwdScreen::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void TPwdScreen::showNewPasswordFields(bool shown)
{
    m_newLabel->setVisible(shown);
    m_newPwd1->setVisible(shown);
    m_repeatLabel->setVisible(shown);
    m_newPwd2->setVisible(shown);
}

// Unplim only is the answer whenever neither other choice is checked.
NotePassword::Choice TPwdScreen::choice() const
{
    if (m_stopPwd->isChecked())
        return NotePassword::Choice::TurnOff;
    if (m_changePwd->isChecked())
        return NotePassword::Choice::Change;
    return NotePassword::Choice::UnplimOnly;
}

// New-password fields are needed only for the Change choice, shown by rChangePwdClick.
void TPwdScreen::rJustOpenClick()
{
    m_justOpen->setChecked(true);
    showNewPasswordFields(false);
}

void TPwdScreen::rStopPwdClick()
{
    m_stopPwd->setChecked(true);
    showNewPasswordFields(false);
}

void TPwdScreen::rChangePwdClick()
{
    m_changePwd->setChecked(true);
    showNewPasswordFields(true);
}

// Shared by X and Exit; nothing is saved.
void TPwdScreen::CloseButClick()
{
    m_success = false;
    reject();
}

// A refusal returns before accept, so the dialog stays open for a correction.
void TPwdScreen::SaveButClick()
{
    const NotePassword::Outcome outcome =
        m_password.save({m_oldPwd->text(), choice(), m_newPwd1->text(), m_newPwd2->text()});
    // Mismatch selects the first new password for retyping; BadPassword puts focus back on the old
    // one.
    switch (outcome.refusal) {
    case NotePassword::Refusal::Mismatch:
        m_prompter.message(NotePassword::refusalCaption(outcome.refusal), NotePassword::refusalText(outcome.refusal));
        m_newPwd1->setFocus();
        m_newPwd1->selectAll();
        return;
    case NotePassword::Refusal::BadPassword:
        m_prompter.message(NotePassword::refusalCaption(outcome.refusal), NotePassword::refusalText(outcome.refusal));
        m_oldPwd->setFocus();
        return;
    case NotePassword::Refusal::None:
        break;
    }
    // The note is plimmed before it is saved when the outcome asks for both.
    if (outcome.plimNote)
        emit PwdProtectNote();
    if (outcome.saveNote)
        emit saveNoteRequested();
    // The dialog is accepted even when the outcome reports no success; callers read m_success.
    m_success = outcome.success;
    accept();
}

// Only left presses on the title are taken; other events go to the base filter.
bool TPwdScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Consumed, so the label itself never handles the press.
            m_magnetic->startMove(m_title, mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * A frameless dialog for mailing a note through TPNeSMTP. The constructor builds the form from
 * panels in splitters. The first show calls FormShow, which fills subject and body from the note,
 * and FormActivate, which loads server preferences and the address list file. SendButClick checks
 * the form, fills m_Msg1, finds a login password, connects and sends to the recipients the "Send
 * to" choice names. While m_sending is set, the close and send paths only cancel or do nothing.
 * FormClose, reached through done() or the destructor, writes the preferences and the list back
 * once per opening.
 */
#include "mail/EmailScreen.h"

#include "widgets/MagneticForm.h"
#include "widgets/PlainTextField.h"

#include "mail/MailPasswords.h"
#include "mail/MailServerFields.h"
#include "mail/MailToListFile.h"
#include "mail/PNeSMTP.h"
#include "mail/PNeUtil.h"
#include "mail/ProductContact.h"
#include "platform/Prompter.h"
#include "prefs/SettingsStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Background of the address panel and of Panel1.
const QColor panelColor(240, 241, 242);
// Taller than the first design, which had no room for the server's port, security and login.
constexpr int windowWidth = 668;
constexpr int windowHeight = 669;

// Setting both Window and Base colours the plain panels and text views alike; a child widget draws
// its Window colour only with auto-fill on.
void paint(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Gives the widget its object name and, only for a non-empty hint, a tooltip, then hands it back
// so building and naming fit in one expression.
template <typename Widget>
Widget* named(Widget* widget, const char* name, const QString& hint = {})
{
    widget->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        widget->setToolTip(hint);
    return widget;
}

// Every button made here is neither default nor auto-default.
QPushButton* plainButton(const QString& text, const char* name, const QString& hint)
{
    auto* button = named(new QPushButton(text), name, hint);
    // Enter in the address field adds the address; it must not also press a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// services.prompter is dereferenced at once and must not be null; settings and passwords may be
// null. m_SMTP1 is a child of the dialog and goes with it.
TEmailScreen::TEmailScreen(const EmailNote& note, const EmailScreenServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_prompter(*services.prompter)
    , m_settings(services.settings)
    , m_passwords(services.passwords)
    , m_programDirectory(services.programDirectory)
    , m_noteTitle(note.title)
    , m_noteText(note.text)
    , m_noteRtf(note.rtf)
    , m_SMTP1(new TPNeSMTP(this))
{
    setObjectName(QStringLiteral("EmailScreen"));
    setWindowTitle(QStringLiteral("Plim Notes Email"));
    m_SMTP1->setObjectName(QStringLiteral("SMTP1"));
    // Without a shared store the screen makes and owns one, so m_passwords is never null after
    // this.
    if (!m_passwords) {
        m_ownPasswords = std::make_unique<MailPasswords>();
        m_passwords = m_ownPasswords.get();
    }
    m_Msg1.CharSet = QStringLiteral("ISO-8859-1");
    buildWindow();
    // A small screen gets a shorter window; the splitters share out what is left.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With 600 pixels of available height, for example, the window is 668 by 600 instead of 668 by
    // 669.
    resize(windowWidth, screen ? qMin(windowHeight, screen->availableGeometry().height()) : windowHeight);
}

// A screen destroyed while still open first raises the abort flag on any transfer, then still
// saves preferences and the address list.
TEmailScreen::~TEmailScreen()
{
    if (m_open) {
        m_SMTP1->setAbort(true);
        FormClose();
    }
}

// Lines are separated by bare CR, and 32 underscores draw a rule above them; SendButClick appends
// this as the last line of the message text.
QString TEmailScreen::footerText()
{
    return QString(32, QLatin1Char('_')) + QStringLiteral("\rBrought to you by:\rPlim Notes ") +
           ProductContact::shortVersion() + QLatin1Char('\r') + ProductContact::webAddress() + QLatin1Char('\r') +
           ProductContact::emailAddress() + QLatin1Char('\r');
}

void TEmailScreen::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2); // room for the black frame
    outer->setSpacing(0);

    auto* titleRow = new QWidget;
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    m_TitleBar = named(new QLabel(QStringLiteral("   Plim Notes Email")), "TitleBar");
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setBold(true);
    m_TitleBar->setFont(titleFont);
    m_TitleBar->setFixedHeight(21);
    m_TitleBar->setCursor(Qt::SizeAllCursor);
    // Presses on the title bar reach eventFilter, which starts a window move.
    m_TitleBar->installEventFilter(this);
    m_magnetic = new TMagneticForm(this);
    m_magnetic->setObjectName(QStringLiteral("MagneticForm1"));
    m_magnetic->Margin.setAll(-5, 5);
    m_magnetic->Resize.Enabled = true;
    m_magnetic->Resize.BorderWidth = 5;
    m_magnetic->attachChild(m_TitleBar);
    paint(titleRow, QColor(211, 236, 250));
    m_CloseBut = named(new QToolButton, "CloseBut");
    m_CloseBut->setText(QStringLiteral("x"));
    m_CloseBut->setFixedSize(17, 18);
    m_CloseBut->setAutoRaise(true);
    connect(m_CloseBut, &QToolButton::clicked, this, &TEmailScreen::CloseButClick);
    titleLayout->addWidget(m_TitleBar, 1);
    titleLayout->addWidget(m_CloseBut, 0, Qt::AlignTop | Qt::AlignRight);
    outer->addWidget(titleRow);

    auto* vertical = named(new QSplitter(Qt::Vertical), "EmailSplitters");
    vertical->setHandleWidth(2);
    vertical->setChildrenCollapsible(false);
    auto* horizontal = named(new QSplitter(Qt::Horizontal), "AddrSplitter");
    horizontal->setHandleWidth(1);
    horizontal->setChildrenCollapsible(false);
    QWidget* addrPanel = buildAddrPanel();
    addrPanel->setMinimumWidth(100);
    horizontal->addWidget(addrPanel);
    horizontal->addWidget(buildPanel1());
    // Only the address panel grows when the window widens; Panel1 keeps its width.
    horizontal->setStretchFactor(0, 1);
    horizontal->setStretchFactor(1, 0);
    // The address panel starts with what the 413-pixel Panel1, the 1-pixel handle and the 2-pixel
    // margins on each side leave: 668 − 4 − 413 − 1 = 250.
    horizontal->setSizes({windowWidth - 4 - 413 - 1, 413});
    horizontal->handle(1)->setObjectName(QStringLiteral("Split1"));

    vertical->addWidget(horizontal);
    vertical->addWidget(buildOrigNotePanel());
    vertical->addWidget(buildStatusPanel());
    vertical->setStretchFactor(0, 1);
    vertical->setStretchFactor(1, 0);
    vertical->setStretchFactor(2, 0);
    // The upper part gets the height left after margins, the 21-pixel title row, the 158-pixel
    // note panel, the 64-pixel status panel and two 2-pixel handles: 669 − 4 − 21 − 158 − 64 − 4 =
    // 418.
    vertical->setSizes({windowHeight - 4 - 21 - 158 - 64 - 4, 158, 64});
    vertical->handle(1)->setObjectName(QStringLiteral("Splitter1"));
    vertical->handle(2)->setObjectName(QStringLiteral("Splitter2"));
    outer->addWidget(vertical, 1);
}

QWidget* TEmailScreen::buildAddrPanel()
{
    auto* panel = named(new QWidget, "AddrPanel");
    paint(panel, panelColor);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* label = named(new QLabel(QStringLiteral("Check addresses of recipients")), "Label1");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);

    const QFont arial(QStringLiteral("Arial"));
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    m_NewAddr = named(new QLineEdit, "NewAddr",
                      QStringLiteral("Enter an email address here.\n\nClick the \"+\" to add it to the list and check "
                                     "it.\nChoose \"NEW address only\" at right to send only to this one."));
    m_NewAddr->setFont(arial);
    connect(m_NewAddr, &QLineEdit::returnPressed, this, &TEmailScreen::AddAddrClick);
    row->addWidget(m_NewAddr, 1);
    // Each entry pairs label, object name and tooltip with the slot its click calls, so the four
    // small buttons are built in one loop.
    const struct {
        const char* text;
        const char* name;
        const char* hint;
        void (TEmailScreen::*handler)();
    } buttons[] = {
        {"+", "AddAddr", "Add to list and select it, same as <Enter> key", &TEmailScreen::AddAddrClick},
        {"-", "DelAddr", "Delete highlighted address", &TEmailScreen::DelAddrClick},
        {"A", "SelectAll", "Select all", &TEmailScreen::SelectAllClick},
        {"N", "SelectNone", "Deselect all", &TEmailScreen::SelectNoneClick},
    };
    for (const auto& entry : buttons) {
        QPushButton* button = plainButton(QLatin1String(entry.text), entry.name, QLatin1String(entry.hint));
        button->setFixedWidth(24);
        connect(button, &QPushButton::clicked, this, entry.handler);
        row->addWidget(button);
    }
    layout->addLayout(row);

    m_AddrList = named(new QListWidget, "AddrList",
                       QStringLiteral("Depending on the radio buttons in \"Send to...\"\nyou must check/uncheck "
                                      "addresses, or highlight\nan address to send the email to.\n\nClick \"-\" to "
                                      "delete an address from the list.\nClick \"A\" to check-mark all addresses\n"
                                      "Click \"N\" to uncheck-mark all addresses"));
    m_AddrList->setFont(arial);
    // The product contact address is listed from the start; FormActivate replaces the whole list
    // only when the address list file is read.
    insertAddress(ProductContact::emailAddress(), false);
    layout->addWidget(m_AddrList, 1);
    return panel;
}

QWidget* TEmailScreen::buildPanel1()
{
    auto* panel = named(new QWidget, "Panel1");
    paint(panel, panelColor);
    panel->setMinimumWidth(300);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);

    m_Warn = named(new QCheckBox(QStringLiteral("Show warnings")), "Warn",
                   QStringLiteral("You will get a chance to cancel critical operations"));
    m_Warn->setChecked(true);
    m_chkKeepChecked = named(new QCheckBox(QStringLiteral("Keep checked recipients for next time")), "chkKeepChecked",
                             QStringLiteral("Leave the check-marks for next time"));
    layout->addWidget(m_Warn);
    layout->addWidget(m_chkKeepChecked);

    m_SendBunch = named(new QGroupBox(QStringLiteral("    Send to ...    ")), "SendBunch",
                        QStringLiteral("This selection is crucial !\n\n\"Keep checked recipients...\" above will \n"
                                       "re-check-mark the list on next email.\n\nMessages in different notes may be "
                                       "intended for different people,\nso make sure you know who's checked, who's "
                                       "highlighted, or\nwho's in the New address field."));
    paint(m_SendBunch, QColor(255, 255, 221));
    auto* bunchLayout = new QVBoxLayout(m_SendBunch);
    m_sendBunchButtons = new QButtonGroup(this);
    const char* const items[] = {"NEW Address field only", "HIGHLIGHTED address only", "CHECKED addresses"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QLatin1String(items[i]));
        radio->setObjectName(QStringLiteral("SendBunch%1").arg(i));
        // The button id is the index sendBunchIndex returns and the list file stores: 0 the NEW
        // field, 1 the highlighted address, 2 the checked addresses.
        m_sendBunchButtons->addButton(radio, i);
        bunchLayout->addWidget(radio);
    }
    setSendBunchIndex(0);
    layout->addWidget(m_SendBunch);

    auto* grid = new QGridLayout;
    int row = 0;
    const auto addField = [&](const QString& label, QWidget* field) {
        grid->addWidget(new QLabel(label), row, 1);
        grid->addWidget(field, row, 2);
        ++row;
    };
    m_txtCC = named(new QLineEdit, "txtCC",
                    QStringLiteral("CC (carbon copy) address\n\nThis will remain after you exit this screen,\nyou may "
                                   "want to erase/change this field\nthe next time."));
    addField(QStringLiteral("CC:"), m_txtCC);
    auto* fromLabel = new QLabel(QStringLiteral("From: "));
    QFont bold = fromLabel->font();
    bold.setBold(true);
    fromLabel->setFont(bold);
    grid->addWidget(fromLabel, row, 0);
    m_FriendlyName = named(new QLineEdit(QStringLiteral("FriendlyName")), "FriendlyName",
                           QStringLiteral("The name you want to appear on the recipients\nscreen as the friendly "
                                          "address, this can be your\nname or any text."));
    addField(QStringLiteral("Friendly name:"), m_FriendlyName);
    m_SenderEmail = named(new QLineEdit(QStringLiteral("SenderEmail")), "SenderEmail",
                          QStringLiteral("Your email address\nThis must be a valid address"));
    addField(QStringLiteral("Your email address:"), m_SenderEmail);
    m_server = new MailServerFields(this);
    // The host field of the server fields is used directly for the send check and the address list
    // file.
    m_MailServer = m_server->hostField();
    m_server->addTo(grid, row, 1);
    m_server->setPasswordHint(QStringLiteral("kept in the secret store"));
    m_PriorityBox = named(new QComboBox, "PriorityBox");
    m_PriorityBox->setEditable(true);
    m_PriorityBox->setMaxVisibleItems(5);
    // Editable, yet typing adds no item; text that matches none of the three leaves
    // m_Msg1.Priority as it was, since findText then gives -1.
    m_PriorityBox->setInsertPolicy(QComboBox::NoInsert);
    m_PriorityBox->addItems({QStringLiteral("Normal"), QStringLiteral("High"), QStringLiteral("Low")});
    addField(QStringLiteral("Priority:"), m_PriorityBox);
    auto* timeOutRow = new QHBoxLayout;
    m_TimeOut = named(new QLineEdit(QStringLiteral("60")), "TimeOut",
                      QStringLiteral("Program will wait this long for responses"));
    m_TimeOut->setFixedWidth(40);
    timeOutRow->addWidget(m_TimeOut);
    timeOutRow->addWidget(new QLabel(QStringLiteral("seconds")));
    timeOutRow->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Server timeout:")), row, 1);
    grid->addLayout(timeOutRow, row, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    m_buttonArea = new QWidget;
    m_buttonArea->setFixedHeight(23);
    auto* buttons = new QHBoxLayout(m_buttonArea);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(9);
    buttons->addStretch(1);
    m_SendBut = plainButton(QStringLiteral("Send"), "SendBut",
                            QStringLiteral("Send this message\n\nWARNING \n  Make sure you know who's check-marked if "
                                           "you've\n  selected \"CHECKED addresses\" above"));
    m_SendBut->setFont(bold);
    m_SendBut->setFixedSize(71, 23);
    m_ExitBut = plainButton(QStringLiteral("Exit"), "ExitBut",
                            QStringLiteral("Exit this screen\n\nSaves the list and all current selections on this "
                                           "screen, \nmeaning you should re-evaluate where to send\nthe next note when "
                                           "you return here."));
    m_ExitBut->setFixedSize(56, 23);
    buttons->addWidget(m_SendBut);
    buttons->addWidget(m_ExitBut);
    // Not in the layout: while a message goes out it lies over Send and Exit.
    m_CancelBut = plainButton(QStringLiteral("Cancel"), "CancelBut", QStringLiteral("Stop all outgoing activity"));
    // A child of the button area but outside its layout, so placeCancelBut positions it by hand.
    m_CancelBut->setParent(m_buttonArea);
    m_CancelBut->hide();
    // Resizes and layout passes of the button area reach eventFilter, which puts Cancel back over
    // Send and Exit.
    m_buttonArea->installEventFilter(this);
    connect(m_SendBut, &QPushButton::clicked, this, &TEmailScreen::SendButClick);
    connect(m_ExitBut, &QPushButton::clicked, this, &TEmailScreen::CloseButClick);
    connect(m_CancelBut, &QPushButton::clicked, this, &TEmailScreen::CancelButClick);
    layout->addWidget(m_buttonArea);
    return panel;
}

QWidget* TEmailScreen::buildOrigNotePanel()
{
    auto* panel = named(new QWidget, "OrigNotePanel");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QFont arial(QStringLiteral("Arial"));
    m_EmailSubject = named(new QLineEdit, "EmailSubject", QStringLiteral("Changes do not affect original note"));
    m_EmailSubject->setFont(arial);
    m_EmailSubject->setFocusPolicy(Qt::ClickFocus);
    m_EmailBody = named(new PlainTextField, "EmailBody");
    m_EmailBody->setFont(arial);
    m_EmailBody->setFocusPolicy(Qt::ClickFocus);
    m_EmailBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* attachRow = new QHBoxLayout;
    attachRow->setContentsMargins(2, 2, 2, 2);
    attachRow->setSpacing(4);
    QPushButton* attach =
        plainButton(QStringLiteral("Attach..."), "AttachBut", QStringLiteral("Send a file along with the note"));
    QPushButton* remove = plainButton(QStringLiteral("Remove"), "RemoveAttachmentBut",
                                      QStringLiteral("Do not send the highlighted file"));
    connect(attach, &QPushButton::clicked, this, &TEmailScreen::AttachButClick);
    connect(remove, &QPushButton::clicked, this, &TEmailScreen::RemoveAttachmentButClick);
    m_AttachList = named(new QListWidget, "AttachList", QStringLiteral("The files sent along with the note"));
    m_AttachList->setFlow(QListView::LeftToRight);
    m_AttachList->setWrapping(false);
    // One row high, the height of the Attach button plus 2.
    m_AttachList->setFixedHeight(attach->sizeHint().height() + 2);
    m_AttachList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chkAttachRtf = named(new QCheckBox(QStringLiteral("Note as RTF file too")), "chkAttachRtf",
                           QStringLiteral("Also send the note with its fonts, colours and pictures,\nas an RTF file "
                                          "that word processors open"));
    // Offered only when the note has RTF to attach.
    m_chkAttachRtf->setEnabled(!m_noteRtf.isEmpty());
    attachRow->addWidget(attach);
    attachRow->addWidget(remove);
    attachRow->addWidget(m_AttachList, 1);
    attachRow->addWidget(m_chkAttachRtf);

    layout->addWidget(m_EmailSubject);
    layout->addLayout(attachRow);
    layout->addWidget(m_EmailBody, 1);
    panel->setMinimumHeight(60);
    return panel;
}

QWidget* TEmailScreen::buildStatusPanel()
{
    auto* panel = named(new QWidget, "StatusPanel");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_StatusMemo = named(new QPlainTextEdit, "StatusMemo");
    m_StatusMemo->setFrameShape(QFrame::NoFrame);
    m_StatusMemo->setReadOnly(true);
    m_StatusMemo->setFocusPolicy(Qt::NoFocus);
    m_StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paint(m_StatusMemo, QColor(241, 254, 248));
    // Mouse presses arrive at the viewport, not the text edit itself, so the filter sits there.
    m_StatusMemo->viewport()->installEventFilter(this);
    layout->addWidget(m_StatusMemo);
    // Shown while large attachments are encoded and sent.
    m_SendProgress = named(new QProgressBar, "SendProgress");
    m_SendProgress->setRange(0, 100);
    m_SendProgress->hide();
    layout->addWidget(m_SendProgress);
    connect(m_SMTP1, &TPNeSMTP::OnEncodeStart, this,
            [this](const QString& fileName, qint64) { showProgress(QStringLiteral("Encoding %1").arg(fileName), 0); });
    connect(m_SMTP1, &TPNeSMTP::OnEncodeProgress, this, [this](quint16 percent) {
        showProgress(m_SendProgress->format().section(QLatin1Char(':'), 0, 0), percent);
    });
    connect(m_SMTP1, &TPNeSMTP::OnSendProgress, this,
            [this](quint16 percent) { showProgress(QStringLiteral("Sending to %1").arg(m_sendingTo), percent); });
    panel->setMinimumHeight(30);
    return panel;
}

void TEmailScreen::placeCancelBut()
{
    // As wide as Send, the gap and Exit together, so it covers both.
    m_CancelBut->setGeometry(m_SendBut->x(), m_SendBut->y(), 136, m_SendBut->height());
}

bool TEmailScreen::eventFilter(QObject* watched, QEvent* event)
{
    // A layout pass can move Send without resizing the area, so LayoutRequest also places Cancel.
    if (watched == m_buttonArea && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        placeCancelBut();
    } else if (watched == m_TitleBar && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The drag snaps to the screen edges.
        if (mouse->button() == Qt::LeftButton) {
            // Returning true consumes the press; other buttons fall through to QDialog.
            m_magnetic->startMove(m_TitleBar, mouse->globalPosition().toPoint());
            return true;
        }
    } else if (m_StatusMemo && watched == m_StatusMemo->viewport() && event->type() == QEvent::MouseButtonPress) {
        StatusMemoClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TEmailScreen::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 2));
    // The 2-pixel black frame fills the 2-pixel margins buildWindow leaves round the contents.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void TEmailScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_open and m_activated make FormShow and FormActivate run once per opening; FormClose clears
    // both, so a reopened screen loads everything again.
    if (!m_open) {
        m_open = true;
        FormShow();
    }
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TEmailScreen::FormShow()
{
    emit opened();
    // Each opening replaces the subject and body with the note's, so edits from an earlier opening
    // are not kept.
    m_StatusMemo->clear();
    m_EmailBody->setPlainText(m_noteText);
    m_EmailSubject->setText(m_noteTitle);
    placeCancelBut();
}

void TEmailScreen::FormActivate()
{
    m_footer = footerText();
    m_PriorityBox->setCurrentIndex(0);

    // Stored server preferences are read over the current field values and written back into the
    // fields.
    if (m_settings) {
        MailServerSettings server = m_server->settings();
        server.readPreferences(*m_settings);
        m_server->setSettings(server);
    }

    // Lines missing from the file leave the form's values as they are.
    MailToList list = settings();
    // A missing or unreadable file leaves the form, and the product contact entry in the list,
    // untouched.
    if (!QFileInfo::exists(mailToListPath()) || !MailToListFile::read(mailToListPath(), list))
        return;
    m_Warn->setChecked(list.warn);
    m_chkKeepChecked->setChecked(list.keepChecked);
    m_FriendlyName->setText(list.friendlyName);
    m_SenderEmail->setText(list.senderEmail);
    m_MailServer->setText(list.mailServer);
    m_txtCC->setText(list.cc);
    setSendBunchIndex(list.sendBunch);
    m_TimeOut->setText(list.timeOut);
    m_NewAddr->setText(list.newAddr);
    m_AddrList->clear();
    // insertAddress sorts as it goes, so the file's order does not matter.
    for (const MailToList::Address& entry : list.addresses)
        insertAddress(entry.address, entry.checked);
}

void TEmailScreen::FormClose()
{
    // A second call, from done() and then the destructor, does nothing.
    if (!m_open)
        return;
    m_open = false;
    m_activated = false;
    if (m_settings) {
        m_server->settings().writePreferences(*m_settings);
        // Written at once, not at some later time.
        m_settings->sync();
    }
    const MailToList list = settings();
    QString error;
    // A failed write is reported but does not keep the screen open; closed is emitted either way.
    if (!MailToListFile::write(mailToListPath(), list, ProductContact::shortVersion(), &error))
        m_prompter.message(QStringLiteral("Plim Notes"),
                           QStringLiteral("The address list could not be saved to %1:\r\n%2")
                               .arg(QDir::toNativeSeparators(mailToListPath()), error));
    emit closed();
}

// Reads the whole form back; the addresses come in list order with their check marks.
MailToList TEmailScreen::settings() const
{
    MailToList list;
    list.warn = m_Warn->isChecked();
    list.keepChecked = m_chkKeepChecked->isChecked();
    list.friendlyName = m_FriendlyName->text();
    list.senderEmail = m_SenderEmail->text();
    list.mailServer = m_MailServer->text();
    list.cc = m_txtCC->text();
    list.sendBunch = sendBunchIndex();
    list.timeOut = m_TimeOut->text();
    list.newAddr = m_NewAddr->text();
    for (int i = 0; i < m_AddrList->count(); ++i) {
        const QListWidgetItem* item = m_AddrList->item(i);
        list.addresses.append({item->text(), item->checkState() == Qt::Checked});
    }
    return list;
}

void TEmailScreen::done(int result)
{
    // Any ending through accept, reject or done only cancels while a message goes out, so the
    // dialog stays.
    if (m_sending) {
        // Closing while a message goes out means stop it; the window closes afterwards by hand.
        CancelButClick();
        return;
    }
    FormClose();
    QDialog::done(result);
}

// Runs as a whole inside the click: checks the form, fills m_Msg1 and the client, gets a password,
// connects, then sends to each chosen recipient in turn.
void TEmailScreen::SendButClick()
{
    if (m_sending)
        return;
    const auto missing = [this](QWidget* field) {
        m_prompter.beep();
        field->setFocus();
    };
    // The order of the checks decides which empty field gets the focus: server, then sender, then
    // body.
    if (m_MailServer->text().isEmpty())
        return missing(m_MailServer);
    if (m_SenderEmail->text().isEmpty())
        return missing(m_SenderEmail);
    if (m_EmailBody->toPlainText().isEmpty())
        return missing(m_EmailBody);

    switch (m_PriorityBox->findText(m_PriorityBox->currentText(), Qt::MatchExactly)) {
    case 0:
        m_Msg1.Priority = prNormal;
        break;
    case 1:
        m_Msg1.Priority = prHigh;
        break;
    case 2:
        m_Msg1.Priority = prLow;
        break;
    default:
        break;
    }
    m_Msg1.UserName = m_FriendlyName->text();
    m_Msg1.From = m_SenderEmail->text();
    m_Msg1.ReplyTo = m_SenderEmail->text();
    m_Msg1.CC = m_txtCC->text();
    m_Msg1.Subject = m_EmailSubject->text();
    // The body goes as a list of lines, with the footer as the last line.
    m_Msg1.Text = m_EmailBody->toPlainText().split(QLatin1Char('\n'));
    m_Msg1.Text.append(m_footer);
    m_Msg1.Attachments = attachments();
    qint64 attachedBytes = 0;
    for (const TAttachedFile& file : m_Msg1.Attachments)
        attachedBytes += QFileInfo(file.FilePath).size();
    // Small files go too fast to follow; large ones show how far they are.
    constexpr qint64 largeAttachments = 64 * 1024;
    // 64 × 1024 = 65536 bytes; two files of 40 000 bytes make 80 000, so progress is shown.
    m_showingProgress = attachedBytes >= largeAttachments;
    const MailServerSettings server = m_server->settings();
    server.applyTo(*m_SMTP1);
    PasswordSource passwordSource = PasswordSource::None;
    const std::optional<QString> password = loginPassword(server, passwordSource);
    // No value means no password came from the field, the store or the prompt; nothing is sent and
    // no connection is tried.
    if (!password) {
        status(QStringLiteral("Not sent: no password to log in to %1 with.").arg(m_SMTP1->Host));
        return;
    }
    m_SMTP1->Password = *password;
    bool ok = false;
    const uint seconds = m_TimeOut->text().trimmed().toUInt(&ok);
    // The field is in seconds, the client takes milliseconds: "90" gives 90 000; blank, zero or
    // not a number gives 60 000; values above a day are held at 86 400 seconds.
    m_SMTP1->TimeOut = (ok && seconds > 0 ? qMin(seconds, 24u * 3600u) : 60u) * 1000u;

    // Cancel already covers Send and Exit while connecting: a slow server can be given up on.
    m_sending = true;
    m_CloseBut->setEnabled(false);
    placeCancelBut();
    m_CancelBut->show();
    m_CancelBut->raise();
    m_CancelBut->repaint();
    showProgress(QStringLiteral("Connecting to %1").arg(m_SMTP1->Host), 0);
    // Runs on every return below and when an exception leaves, ending the session with Quit and
    // putting the buttons back.
    const auto finished = qScopeGuard([this] {
        m_SMTP1->Quit();
        m_showingProgress = false;
        m_SendProgress->hide();
        m_CancelBut->hide();
        m_CloseBut->setEnabled(true);
        m_sending = false;
    });

    if (!connectToServer()) {
        status(QStringLiteral("Could not connect to %1: %2").arg(m_SMTP1->Host, m_SMTP1->ErrorText()));
        // A password the server refused is not offered again this session.
        if (m_SMTP1->LoginRefused())
            m_passwords->forget(server.passwordKey());
        return;
    }
    // Kept once the server took it, so a mistyped one is never kept. Whoever was asked has been
    // told already when nothing can keep it.
    if (passwordSource == PasswordSource::Typed || passwordSource == PasswordSource::Asked) {
        QString why;
        if (!m_passwords->keep(server.passwordKey(), *password, &why) && passwordSource == PasswordSource::Typed)
            status(MailPasswords::noStoreText(why));
        // The typed password leaves the field once the server took it, whether or not the store
        // kept it.
        m_server->clearPassword();
    }
    // A TPNeSMTPError from sendTo stops the remaining recipients and is shown as a message.
    try {
        switch (sendBunchIndex()) {
        case 0:
            if (!m_NewAddr->text().isEmpty())
                sendTo(m_NewAddr->text());
            else if (m_Warn->isChecked())
                m_prompter.message(QStringLiteral("No email address in NEW field"),
                                   QStringLiteral("You chose to send to the NEW address, but\r\nthe field is empty."));
            break;
        case 1:
            // The current item must also be selected; a current but deselected item counts as
            // none.
            if (QListWidgetItem* item = m_AddrList->currentItem(); item && item->isSelected())
                sendTo(item->text());
            else if (m_Warn->isChecked())
                m_prompter.message(QStringLiteral("No highlighted recipient address"),
                                   QStringLiteral("You chose to send to the HIGHLIGHTED address,\r\nbut didn't choose "
                                                  "one.  Please highlight an email address."));
            break;
        case 2: {
            // Recipients are gathered before any sending starts.
            QStringList checked;
            for (int i = 0; i < m_AddrList->count(); ++i) {
                if (m_AddrList->item(i)->checkState() == Qt::Checked)
                    checked << m_AddrList->item(i)->text();
            }
            for (const QString& address : checked)
                sendTo(address);
            if (checked.isEmpty() && m_Warn->isChecked())
                m_prompter.message(QStringLiteral("No checked recipients"),
                                   QStringLiteral("You chose to send to the CHECKED recipients,\r\nbut neglected to "
                                                  "check any.  Please check at least one address."));
            break;
        }
        default:
            break;
        }
    } catch (const TPNeSMTPError& error) {
        m_prompter.message(QStringLiteral("Plim Notes"), error.text());
    }
}

// An empty user name means no login: an empty password and source None. Otherwise the field wins
// (Typed), then the store (Kept), then a prompt (Asked), whose answer may be no value.
std::optional<QString> TEmailScreen::loginPassword(const MailServerSettings& server, PasswordSource& source)
{
    source = PasswordSource::None;
    if (server.userName.isEmpty())
        return QString();
    source = PasswordSource::Typed;
    if (!m_server->password().isEmpty())
        return m_server->password();
    const MailPasswordStore::Result kept = m_passwords->find(server.passwordKey());
    source = kept.status == MailPasswordStore::Status::Found ? PasswordSource::Kept : PasswordSource::Asked;
    if (source == PasswordSource::Kept)
        return kept.password;
    QString prompt = QStringLiteral("Password of %1 for the mail server %2:").arg(server.userName, server.host);
    // When the store cannot be used, the prompt also says why, since the password cannot be kept.
    if (kept.status == MailPasswordStore::Status::Unavailable)
        prompt += QStringLiteral("\r\n\r\n") + MailPasswords::noStoreText(kept.error);
    return m_prompter.inputPassword(QStringLiteral("Mail server password"), prompt);
}

bool TEmailScreen::connectToServer()
{
    m_SMTP1->Connect();
    const QList<QSslError> problems = m_SMTP1->CertificateErrors();
    // Without an error, with an error other than certificate problems, or after an abort, the
    // first attempt's result stands.
    if (!m_SMTP1->Error() || problems.isEmpty() || m_SMTP1->Abort())
        return !m_SMTP1->Error();

    // The user decides, knowing what is wrong and whose certificate it is; nothing is sent before.
    QStringList lines;
    for (const QSslError& problem : problems)
        lines << QStringLiteral("- ") + problem.errorString();
    const QSslCertificate certificate = problems.first().certificate();
    QString details;
    if (!certificate.isNull()) {
        // DNS names from the alternative names come first; the common name is used only when there
        // are none.
        QStringList names = certificate.subjectAlternativeNames().values(QSsl::DnsEntry);
        if (names.isEmpty())
            names = certificate.subjectInfo(QSslCertificate::CommonName);
        details = QStringLiteral("\r\n\r\nThe certificate is for %1, issued by %2.\r\nSHA-256 fingerprint: %3")
                      .arg(names.join(QStringLiteral(", ")),
                           certificate.issuerInfo(QSslCertificate::CommonName).join(QStringLiteral(", ")),
                           QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':')));
    }
    const QString text = QStringLiteral("The certificate of the mail server %1 cannot be trusted:\r\n%2%3\r\n\r\n"
                                        "Someone may be reading along, or the server is set up wrongly. Send "
                                        "through this server all the same?")
                             .arg(m_SMTP1->Host, lines.join(QStringLiteral("\r\n")), details);
    // No is the default answer, so a reflexive confirmation keeps the message unsent.
    if (!m_prompter.question(QStringLiteral("Mail server not trusted"), text, Prompter::Answer::No))
        return false;
    // Only the listed problems are accepted, for a second connection attempt.
    m_SMTP1->acceptCertificateErrors(problems);
    m_SMTP1->Connect();
    return !m_SMTP1->Error();
}

void TEmailScreen::showProgress(const QString& what, int percent)
{
    // Connecting, encoding and sending messages show only when the attachments are large.
    if (!m_showingProgress)
        return;
    // %p% is the progress bar's own placeholder for the percentage.
    m_SendProgress->setFormat(what + QStringLiteral(": %p%"));
    m_SendProgress->setValue(percent);
    m_SendProgress->show();
}

// Each listed file is sent under its file name, with the MIME type the type database finds for its
// path.
TAttachedFiles TEmailScreen::attachments()
{
    TAttachedFiles files;
    QMimeDatabase types;
    for (int i = 0; i < m_AttachList->count(); ++i) {
        const QString path = m_AttachList->item(i)->data(Qt::UserRole).toString();
        files.append({QFileInfo(path).fileName(), path, types.mimeTypeForFile(path).name(), {}});
    }
    if (m_chkAttachRtf->isChecked() && !m_noteRtf.isEmpty()) {
        // The composer reads files; the note's RTF gets one for the opening.
        if (!m_rtfDir)
            m_rtfDir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("PNe-XXXXXX")));
        QString name = m_EmailSubject->text().trimmed();
        // Characters many file systems refuse, and control characters, become "_": "Plan: a/b"
        // gives "Plan_ a_b".
        name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
        if (name.isEmpty())
            name = QStringLiteral("Note");
        name += QStringLiteral(".rtf");
        // On disk the file is always note.rtf, overwritten each send; name is only what the
        // recipient sees.
        QFile file(m_rtfDir->filePath(QStringLiteral("note.rtf")));
        // A short write counts as a failure, and the note is then sent without RTF.
        if (m_rtfDir->isValid() && file.open(QIODevice::WriteOnly) && file.write(m_noteRtf) == m_noteRtf.size())
            files.append({name, file.fileName(), QStringLiteral("application/rtf"), {}});
        else
            status(QStringLiteral("The note could not be attached as RTF: %1").arg(file.errorString()));
    }
    return files;
}

void TEmailScreen::AttachButClick()
{
    const QString path = m_prompter.openFileName(QStringLiteral("Attach a file"), QDir::homePath(),
                                                 {QStringLiteral("All files (*.*)|*.*")}, 1);
    if (path.isEmpty())
        return;
    // The list shows the file name; the full path is in UserRole, which attachments() reads.
    auto* item = new QListWidgetItem(QFileInfo(path).fileName());
    item->setData(Qt::UserRole, path);
    item->setToolTip(QDir::toNativeSeparators(path));
    m_AttachList->addItem(item);
    m_AttachList->setCurrentItem(item);
}

void TEmailScreen::RemoveAttachmentButClick()
{
    // takeItem hands the item over, so it is deleted here.
    if (QListWidgetItem* item = m_AttachList->currentItem())
        delete m_AttachList->takeItem(m_AttachList->row(item));
}

void TEmailScreen::sendTo(const QString& address)
{
    // Kept for the "Sending to" progress label.
    m_sendingTo = address;
    m_Msg1.SendTo = address;
    const bool sent = m_SMTP1->SendMail(m_Msg1);
    // Only a message the server took is reported as sent. A cancel part way through the dialogue
    // leaves the server's last reply behind, which is no reason to show.
    if ((!sent || m_SMTP1->Abort()) && m_SMTP1->MayHaveBeenDelivered())
        status(QStringLiteral("Cancelled while the mail server was taking the message for %1: it may have been "
                              "delivered.")
                   .arg(address));
    else if (!sent || m_SMTP1->Abort())
        status(QStringLiteral("Not sent to %1: cancelled.").arg(address));
    else if (m_SMTP1->Error())
        status(QStringLiteral("Not sent to %1: %2").arg(address, m_SMTP1->ErrorText()));
    else
        status(QStringLiteral("Sent to ") + address);
}

void TEmailScreen::CancelButClick()
{
    // Only raises the flag; the client stops at its next check.
    m_SMTP1->setAbort(true);
}

void TEmailScreen::CloseButClick()
{
    // While sending, Exit and the close button do nothing; the close button is also disabled then.
    if (m_sending)
        return;
    // Ends any open session before close() leads through done() to FormClose.
    m_SMTP1->Quit();
    close();
}

void TEmailScreen::AddAddrClick()
{
    const QString address = m_NewAddr->text();
    // An empty address passes these checks and is added as it is.
    if (PNeUtil::HasControlCharacter(address)) {
        if (m_Warn->isChecked())
            m_prompter.message(QStringLiteral("Address not valid"),
                               QStringLiteral("An email address cannot hold a line break."));
        return;
    }
    for (int i = 0; i < m_AddrList->count(); ++i) {
        // Duplicates are found without regard to case, so "A@x" and "a@x" are the same address.
        if (m_AddrList->item(i)->text().compare(address, Qt::CaseInsensitive) == 0) {
            if (m_Warn->isChecked())
                m_prompter.message(QStringLiteral("Address already in list"),
                                   QStringLiteral("The email address already exists."));
            return;
        }
    }
    // A newly added address is checked at once.
    insertAddress(address, true);
}

void TEmailScreen::DelAddrClick()
{
    QListWidgetItem* item = m_AddrList->currentItem();
    // Only a current item that is also selected is deleted, as for sending to the highlighted
    // address.
    if (!item || !item->isSelected())
        return;
    if (m_Warn->isChecked() &&
        !m_prompter.question(QStringLiteral("Confirm deletion"),
                             QStringLiteral("Delete ") + item->text() + QStringLiteral(" from the list?")))
        return;
    delete m_AddrList->takeItem(m_AddrList->row(item));
}

void TEmailScreen::SelectAllClick()
{
    for (int i = 0; i < m_AddrList->count(); ++i)
        m_AddrList->item(i)->setCheckState(Qt::Checked);
}

void TEmailScreen::SelectNoneClick()
{
    for (int i = 0; i < m_AddrList->count(); ++i)
        m_AddrList->item(i)->setCheckState(Qt::Unchecked);
}

void TEmailScreen::StatusMemoClick()
{
    m_FriendlyName->setFocus();
}

void TEmailScreen::status(const QString& line)
{
    m_StatusMemo->appendPlainText(line);
}

int TEmailScreen::sendBunchIndex() const
{
    return m_sendBunchButtons->checkedId();
}

void TEmailScreen::setSendBunchIndex(int index)
{
    // Below zero unchecks every choice, so the group briefly stops being exclusive.
    if (index < 0) {
        // An exclusive group always keeps one button on; none is only possible for a moment.
        m_sendBunchButtons->setExclusive(false);
        for (QAbstractButton* button : m_sendBunchButtons->buttons())
            button->setChecked(false);
        m_sendBunchButtons->setExclusive(true);
        return;
    }
    // Above 2 means the checked addresses.
    m_sendBunchButtons->button(qMin(index, 2))->setChecked(true);
}

void TEmailScreen::insertAddress(const QString& address, bool checked)
{
    // Kept in alphabetical order without regard to case.
    int row = 0;
    // Using <= 0 places a new address after any equal one: with "a" and "c" listed, "B" stops at
    // "c" and goes in at row 1.
    while (row < m_AddrList->count() && m_AddrList->item(row)->text().compare(address, Qt::CaseInsensitive) <= 0)
        ++row;
    auto* item = new QListWidgetItem(address);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_AddrList->insertItem(row, item);
}

QString TEmailScreen::mailToListPath() const
{
    // The address list file lives in the program directory.
    return QDir(m_programDirectory).filePath(MailToListFile::fileName());
}

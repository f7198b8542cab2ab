#pragma once

#include "mail/MailServerSettings.h"
#include "mail/MailToListFile.h"
#include "mail/PNeMsg.h"

#include <QDialog>

#include <memory>
#include <optional>

class TMagneticForm;
#include <QPoint>

class MailPasswords;
class MailServerFields;
class Prompter;
class SettingsStore;
class TPNeSMTP;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QTemporaryDir;
class QPushButton;
class QToolButton;

// The note an e-mail window sends.
struct EmailNote {
    QString title;
    QString text;
    QByteArray rtf; // the note as an RTF file, which the user may attach
};

// What the e-mail window works with besides its note.
struct EmailScreenServices {
    QString programDirectory;
    Prompter* prompter = nullptr;
    // Where the server's port, security and user name are kept; none keeps them for the opening only.
    SettingsStore* settings = nullptr;
    // The mail server's password; none keeps it for the opening only.
    MailPasswords* passwords = nullptr;
};

// The e-mail window: sends the plain text of one note, with the files the user attaches and the
// note as RTF if asked, to a new address, the highlighted address or every checked address of its
// address book, and keeps the book and the sender's settings in
// MailToList.txt in the program directory (and the rest of the server settings with the
// preferences). Opened modally, one window per opening; opened() and closed() bracket each opening
// so the caller can hold note alarms meanwhile.
class TEmailScreen final : public QDialog {
    Q_OBJECT
public:
    TEmailScreen(const EmailNote& note, const EmailScreenServices& services, QWidget* parent = nullptr);
    ~TEmailScreen() override;

    // The last lines of every message sent from here.
    static QString footerText();

    TPNeSMTP& SMTP1() { return *m_SMTP1; }
    TPNeMsg& Msg1() { return m_Msg1; }
    bool isSending() const { return m_sending; }

signals:
    void opened();
    void closed();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QWidget* buildAddrPanel();
    QWidget* buildPanel1();
    QWidget* buildOrigNotePanel();
    QWidget* buildStatusPanel();
    void placeCancelBut();

    void FormShow();
    void FormActivate();
    void FormClose();
    void SendButClick();
    void CancelButClick();
    void CloseButClick();
    void AddAddrClick();
    void DelAddrClick();
    void SelectAllClick();
    void SelectNoneClick();
    void StatusMemoClick();
    void AttachButClick();
    void RemoveAttachmentButClick();

    MailToList settings() const;
    void sendTo(const QString& address);
    // The files to send along: the user's, then the note as RTF when asked for.
    TAttachedFiles attachments();
    void showProgress(const QString& what, int percent);
    // Connects, asking the user about a certificate the system does not trust; false when not connected.
    bool connectToServer();
    enum class PasswordSource { None, Typed, Kept, Asked };
    // The password to log in with: typed, kept, or asked for (telling why when nothing can keep
    // it); nullopt when the user gave none.
    std::optional<QString> loginPassword(const MailServerSettings& server, PasswordSource& source);
    void status(const QString& line);
    int sendBunchIndex() const;
    void setSendBunchIndex(int index);
    void insertAddress(const QString& address, bool checked);
    QString mailToListPath() const;

    Prompter& m_prompter;
    SettingsStore* m_settings;
    MailPasswords* m_passwords;
    std::unique_ptr<MailPasswords> m_ownPasswords;
    QString m_programDirectory;
    QString m_noteTitle;
    QString m_noteText;
    QByteArray m_noteRtf;
    std::unique_ptr<QTemporaryDir> m_rtfDir;
    QString m_footer;
    TPNeSMTP* m_SMTP1;
    TPNeMsg m_Msg1;
    bool m_sending = false;
    bool m_open = false;
    bool m_activated = false;
    TMagneticForm* m_magnetic = nullptr;

    QLabel* m_TitleBar = nullptr;
    QToolButton* m_CloseBut = nullptr;
    QLineEdit* m_NewAddr = nullptr;
    QListWidget* m_AddrList = nullptr;
    QCheckBox* m_Warn = nullptr;
    QCheckBox* m_chkKeepChecked = nullptr;
    QGroupBox* m_SendBunch = nullptr;
    QButtonGroup* m_sendBunchButtons = nullptr;
    QLineEdit* m_txtCC = nullptr;
    QLineEdit* m_FriendlyName = nullptr;
    QLineEdit* m_SenderEmail = nullptr;
    MailServerFields* m_server = nullptr;
    QLineEdit* m_MailServer = nullptr;
    QComboBox* m_PriorityBox = nullptr;
    QLineEdit* m_TimeOut = nullptr;
    QPushButton* m_SendBut = nullptr;
    QPushButton* m_ExitBut = nullptr;
    QPushButton* m_CancelBut = nullptr;
    QWidget* m_buttonArea = nullptr;
    QLineEdit* m_EmailSubject = nullptr;
    QPlainTextEdit* m_EmailBody = nullptr;
    QPlainTextEdit* m_StatusMemo = nullptr;
    QListWidget* m_AttachList = nullptr;
    QCheckBox* m_chkAttachRtf = nullptr;
    QProgressBar* m_SendProgress = nullptr;
    QString m_sendingTo;
    bool m_showingProgress = false;
};

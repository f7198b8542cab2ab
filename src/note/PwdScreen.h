#pragma once

#include "note/NotePassword.h"

#include <QDialog>

class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class TMagneticForm;

// The password window: sets a note's password, or, for a protected note, checks it and then
// opens the note, turns protection off or changes the password. It works on the lock of the
// note it was opened for and asks the note, through its signals, to collapse and to save.
// Closing only hides it; its opener decides when to destroy it.
class TPwdScreen final : public QDialog {
    Q_OBJECT
public:
    TPwdScreen(NotePassword& password, Prompter& prompter, QWidget* parent = nullptr);

    // True once the old password was accepted, whichever choice was made; false when the
    // window was left any other way.
    bool succeeded() const { return m_success; }

    static QString titleText();

public slots:
    void rJustOpenClick();
    void rStopPwdClick();
    void rChangePwdClick();
    void CloseButClick();
    void SaveButClick();

signals:
    // Collapse the note to its title bar unless it is already (the note's own plim, recording its
    // open height); comes before saveNoteRequested, so the note is saved collapsed.
    void PwdProtectNote();
    // The lock changed: save the note now.
    void saveNoteRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void layoutControls();
    void FormActivate();
    void showNewPasswordFields(bool shown);
    NotePassword::Choice choice() const;

    NotePassword& m_password;
    Prompter& m_prompter;
    bool m_success = false;
    TMagneticForm* m_magnetic = nullptr;

    QLabel* m_title = nullptr;
    QToolButton* m_closeBut = nullptr;
    QPushButton* m_saveBut = nullptr;
    QPushButton* m_quitBut = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_oldLabel = nullptr;
    QLineEdit* m_oldPwd = nullptr;
    QRadioButton* m_justOpen = nullptr;
    QRadioButton* m_stopPwd = nullptr;
    QRadioButton* m_changePwd = nullptr;
    QLabel* m_newLabel = nullptr;
    QLineEdit* m_newPwd1 = nullptr;
    QLabel* m_repeatLabel = nullptr;
    QLineEdit* m_newPwd2 = nullptr;
};

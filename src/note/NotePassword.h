#pragma once

#include <QString>

// The password lock of one note: whether it is protected and its password in stored form, and
// the rules the password window applies when the user saves. It keeps the note collapsed to its
// title bar; the text itself is not enciphered, and nothing of it is written to the note file,
// so protection lasts only while the program runs.
class NotePassword final {
public:
    // The radio buttons of the password window, offered while the note is protected.
    enum class Choice { UnplimOnly, TurnOff, Change };
    enum class Refusal { None, Mismatch, BadPassword };

    // What the user typed and chose in the password window.
    struct Entry {
        QString oldPassword;
        Choice choice = Choice::UnplimOnly;
        QString newPassword;
        QString repeatedPassword;
    };

    // What saving the entry asks of the note besides the changed lock.
    struct Outcome {
        Refusal refusal = Refusal::None;
        bool success = false;  // the old password was accepted: the note may open
        bool plimNote = false; // collapse the note to its title bar first
        bool saveNote = false; // then save it at once
    };

    // Each character code plus its position (from 1), modulo 256. Codes are taken over the
    // UTF-8 bytes of the password so that any character reads back exactly.
    static QString storedForm(const QString& password);
    static QString readBack(const QString& stored);

    bool PwdOn() const { return m_on; }
    const QString& Pwd() const { return m_stored; }

    // The old password is asked for while the note is protected; the two new-password fields
    // when a password is set or changed.
    bool asksOldPassword() const { return m_on; }
    bool asksNewPassword(Choice choice) const { return !m_on || choice == Choice::Change; }

    bool accepts(const QString& password) const { return m_on && readBack(m_stored) == password; }
    void set(const QString& password);
    void turnOff();

    // Validates the entry and carries out the choice; a refusal changes nothing.
    Outcome save(const Entry& entry);

    static QString refusalCaption(Refusal refusal);
    static QString refusalText(Refusal refusal);

private:
    bool m_on = false;
    QString m_stored;
};

/*
 * Keeps one note's password lock and decides, from what the password window returns, whether the
 * lock changes and what the note must do next. The stored form shifts each UTF-8 byte of the
 * password by its position and packs the bytes one per character, so readBack undoes it exactly.
 * save checks the entry, calls set or turnOff, and reports the result through Outcome.
 */
#include "note/NotePassword.h"

QString NotePassword::storedForm(const QString& password)
{
    QByteArray bytes = password.toUtf8();
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((quint8(bytes[i]) + i + 1) % 256);
    return QString::fromLatin1(bytes);
}

QString NotePassword::readBack(const QString& stored)
{
    // toLatin1 gives back the same bytes that fromLatin1 packed, one per character.
    QByteArray bytes = stored.toLatin1();
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((quint8(bytes[i]) + 256 - (i + 1) % 256) % 256);
    return QString::fromUtf8(bytes);
}

void NotePassword::set(const QString& password)
{
    m_stored = storedForm(password);
    m_on = true;
}

void NotePassword::turnOff()
{
    m_on = false;
}

NotePassword::Outcome NotePassword::save(const Entry& entry)
{
    Outcome outcome;
    // This runs before the old password is looked at. An empty new password counts as a mismatch.
    if (asksNewPassword(entry.choice) && (entry.newPassword.isEmpty() || entry.newPassword != entry.repeatedPassword)) {
        outcome.refusal = Refusal::Mismatch;
        return outcome;
    }
    // An unprotected note has no old password to check, and the new one already passed the test
    // above. success stays false on this path.
    if (!m_on) {
        set(entry.newPassword);
        outcome.plimNote = true;
        outcome.saveNote = true;
        return outcome;
    }
    if (!accepts(entry.oldPassword)) {
        outcome.refusal = Refusal::BadPassword;
        return outcome;
    }
    outcome.success = true;
    switch (entry.choice) {
    case Choice::UnplimOnly:
        break;
    case Choice::TurnOff:
        turnOff();
        outcome.saveNote = true;
        break;
    case Choice::Change:
        set(entry.newPassword);
        outcome.plimNote = true;
        outcome.saveNote = true;
        break;
    }
    return outcome;
}

QString NotePassword::refusalCaption(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Mismatch:
        return QStringLiteral("Mismatching passwords");
    case Refusal::BadPassword:
        return QStringLiteral("Unplim note: Bad password");
    case Refusal::None:
        break;
    }
    return QString();
}

QString NotePassword::refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Mismatch:
        return QStringLiteral("The two new passwords do not match");
    case Refusal::BadPassword:
        return QStringLiteral("Password is incorrect.");
    case Refusal::None:
        break;
    }
    return QString();
}

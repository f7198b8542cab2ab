/*
 * Keeps the slot array and the note count in step: place counts a slot only when it goes from
 * empty to filled, release uncounts and deletes the note, and the destructor releases every slot
 * so the held windows are destroyed with the table.
 */
#include "app/NoteTable.h"

#include "note/PlimNoteForm.h"

NoteTable::~NoteTable()
{
    for (int slot = 1; slot <= kSlots; ++slot)
        release(slot);
}

Anote* NoteTable::at(int slot) const
{
    return slot >= 1 && slot <= kSlots ? m_notes[slot] : nullptr;
}

int NoteTable::lowestFreeSlot() const
{
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (!m_notes[slot])
            return slot;
    }
    return 0;
}

int NoteTable::highestOccupiedSlot() const
{
    for (int slot = kSlots; slot >= 1; --slot) {
        if (m_notes[slot])
            return slot;
    }
    return 0;
}

void NoteTable::place(int slot, Anote* note)
{
    // The count rises only when an empty slot receives a note, so putting a note into an occupied
    // slot does not count it twice.
    if (!m_notes[slot] && note)
        ++m_count;
    m_notes[slot] = note;
}

void NoteTable::release(int slot)
{
    if (Anote* note = at(slot)) {
        // The slot is emptied before the delete, so anything reached from the window's destructor
        // already finds the slot free through at().
        m_notes[slot] = nullptr;
        --m_count;
        delete note;
    }
}

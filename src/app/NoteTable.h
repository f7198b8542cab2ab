#pragma once

#include <array>

class Anote;

// The table of open notes: 100 slots numbered 1 to 100, each empty or holding one note window,
// and the current note that most commands act on. The table owns the windows it holds.
class NoteTable final {
public:
    static constexpr int kSlots = 100;

    NoteTable() = default;
    NoteTable(const NoteTable&) = delete;
    NoteTable& operator=(const NoteTable&) = delete;
    ~NoteTable();

    Anote* at(int slot) const;
    Anote* current() const { return at(CurNote); }
    int NoteCount() const { return m_count; }
    bool isFull() const { return m_count >= kSlots; }

    // The lowest empty slot, or 0 when all are taken.
    int lowestFreeSlot() const;
    // The highest occupied slot, or 0 when none is.
    int highestOccupiedSlot() const;

    void place(int slot, Anote* note);
    // Empties the slot and destroys its window.
    void release(int slot);

    int CurNote = 0;

    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (int slot = 1; slot <= kSlots; ++slot) {
            if (m_notes[slot])
                visit(slot, m_notes[slot]);
        }
    }

private:
    std::array<Anote*, kSlots + 1> m_notes{};
    int m_count = 0;
};

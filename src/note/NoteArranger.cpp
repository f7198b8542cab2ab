/*
 * Carries out commands on groups of note windows that the caller chooses. Hiding, showing,
 * plimming and unplimming loop over the windows and skip those already in the wanted state. Hiding
 * and showing also mark the changed windows dirty. Stacking turns the list's lines into a
 * NoteStacking plan and asks NoteStacking for top-left corners within m_area. It then moves each
 * visible note there at title-bar height, saving its old place in its record. unstack asks
 * NoteStacking for the place to return each note to.
 */
#include "note/NoteArranger.h"

#include "note/PlimNoteForm.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {
// A password window may run its own event loop in the middle of a command: a note closed
// meanwhile must not be touched afterwards.
QList<QPointer<TPlimNoteForm>> guarded(const QList<TPlimNoteForm*>& notes)
{
    QList<QPointer<TPlimNoteForm>> result;
    for (TPlimNoteForm* note : notes)
        result.append(note);
    return result;
}
} // namespace

NoteArranger::NoteArranger(const QRect& area)
    : m_area(area)
{}

QRect NoteArranger::primaryScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void NoteArranger::hideAll(const QList<TPlimNoteForm*>& notes)
{
    // Hides without making each note current first.
    hideThese(notes);
}

void NoteArranger::showAll(const QList<TPlimNoteForm*>& notes)
{
    for (TPlimNoteForm* note : notes) {
        if (note->isVisible())
            continue;
        note->showNote();
        note->markDirty();
    }
}

void NoteArranger::plimAllVisible(const QList<TPlimNoteForm*>& notes)
{
    for (TPlimNoteForm* note : notes) {
        if (note->isVisible() && !note->PlimOn())
            note->togglePlim();
    }
}

void NoteArranger::unplimAllVisible(const QList<TPlimNoteForm*>& notes, const OpenCheck& mayOpen)
{
    for (const QPointer<TPlimNoteForm>& note : guarded(notes)) {
        if (!note || !note->isVisible() || !note->PlimOn())
            continue;
        if (mayOpen && !mayOpen(note))
            continue;
        // mayOpen may have run its own event loop, during which the window may have closed or been
        // opened, so both are checked again.
        if (note && note->PlimOn())
            note->togglePlim();
    }
}

void NoteArranger::hideThese(const QList<TPlimNoteForm*>& bookNotes,
                             const std::function<void(TPlimNoteForm*)>& makeCurrent)
{
    for (TPlimNoteForm* note : bookNotes) {
        if (!note->isVisible())
            continue;
        note->markDirty();
        if (makeCurrent)
            makeCurrent(note);
        note->hideNote();
    }
}

void NoteArranger::showThese(const QList<TPlimNoteForm*>& bookNotes)
{
    for (TPlimNoteForm* note : bookNotes) {
        if (note->isVisible())
            continue;
        note->showNote();
        note->raise();
        // Shown notes must come back shown after a restart, so this is a change to save.
        note->markDirty();
    }
}

void NoteArranger::stackBook(int level, const QList<Line>& children) const
{
    stack(children, level);
}

void NoteArranger::stackAll(const QList<Line>& lines) const
{
    stack(lines, std::nullopt);
}

void NoteArranger::stack(const QList<Line>& lines, std::optional<int> bookLevel) const
{
    // Hidden notes are neither moved nor given a place in the column.
    QList<NoteStacking::Line> plan;
    QList<TPlimNoteForm*> placed;
    for (const Line& line : lines) {
        if (!line.note) {
            plan.append(NoteStacking::Line::book(line.level));
        } else if (line.note->isVisible()) {
            plan.append(NoteStacking::Line::note(line.note->width()));
            placed.append(line.note);
        }
    }
    // With no visible note, nothing is laid out.
    if (placed.isEmpty())
        return;

    const int H = TPlimNoteForm::plimmedHeight();
    const QList<QPoint> corners = NoteStacking::StackNotes(plan, H, m_area, bookLevel);
    for (int i = 0; i < placed.size(); ++i) {
        TPlimNoteForm* note = placed[i];
        NoteRecord& record = note->record();
        // A note already stacked keeps the place saved when it was first stacked, and is only
        // raised. For example, an open 300x200 note at (50,80) saves PrevH 200, PW 300, PX 50 and
        // PY 80, then moves to its corner at height H.
        if (!record.Stacked) {
            // A plimmed note's current height is not its open height, so PrevH is left as it was.
            if (!record.PlimOn)
                record.PrevH = note->height();
            record.PW = note->width();
            record.PX = note->x();
            record.PY = note->y();
            record.Stacked = true;
            note->setGeometry(QRect(corners[i], QSize(note->width(), H)));
            record.PlimOn = true;
            note->markDirty();
        }
        // Notes are raised in list order, so later lines end up on top.
        note->raise();
    }
}

void NoteArranger::unstack(const QList<TPlimNoteForm*>& notes)
{
    for (TPlimNoteForm* note : notes) {
        const std::optional<QRect> place = NoteStacking::Unstack(note->record(), note->isVisible());
        // Notes for which NoteStacking gives no place are left untouched.
        if (!place)
            continue;
        // Both flags are cleared before the move, so the resize rule sees an open, unstacked note.
        note->record().Stacked = false;
        note->record().PlimOn = false;
        // The note's resize rule marks it changed, and plims it again when its open height is
        // no more than a title bar.
        note->setGeometry(*place);
    }
}

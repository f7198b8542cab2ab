/*
 * Plays the note-deletion sound only while sound effects are turned on.
 */
#include "app/NoteListContext.h"

#include "platform/SoundPlayer.h"
#include "prefs/Preferences.h"

void NoteListContext::playDeleteSound() const
{
    if (prefs.SoundFX)
        sound.play(prefs.DelNoteSound);
}

// Replaced by the note list window.

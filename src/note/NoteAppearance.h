#pragma once

#include <QList>
#include <QString>

class Prompter;
class TPlimNoteForm;
struct NewNoteLook;

// The commands that change how a note looks: its colour, the font and font colour of its
// selected text, edge snapping, keep on top, its picture background, and making it the model
// for new notes.
class NoteAppearance final {
public:
    NoteAppearance(Prompter& prompter, QList<int>& customColors)
        : m_prompter(prompter)
        , m_customColors(customColors)
    {}

    bool chooseNoteColor(TPlimNoteForm& note);
    bool chooseFont(TPlimNoteForm& note);
    bool chooseFontColor(TPlimNoteForm& note);
    void setSnapping(TPlimNoteForm& note, bool on);
    void setOnTop(TPlimNoteForm& note, bool on);
    void togglePicture(TPlimNoteForm& note);
    void setTiled(TPlimNoteForm& note, bool tiled);
    // The picture dialog; never starts inside the note store.
    bool choosePicture(TPlimNoteForm& note, const QString& programDirectory);
    bool makeDefault(TPlimNoteForm& note, NewNoteLook& look, bool warn);
    // One colour for the given notes (the open notes of a book), each marked changed.
    bool sameColor(const QList<TPlimNoteForm*>& notes);

    // A picture file is taken when its upper-cased extension occurs within ".JPG.JPEG.BMP".
    static bool pictureExtensionAccepted(const QString& path);

private:
    Prompter& m_prompter;
    QList<int>& m_customColors;
    int m_lastColor = 0xFFFFFF; // what the colour dialog last gave, where it starts when nothing else sets it
};

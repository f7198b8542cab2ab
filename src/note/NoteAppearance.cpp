/*
 * Carries out the appearance commands on one note window at a time, asking for dialogs through the
 * Prompter. Colours pass around as BGR integers, converted to and from QColor by BgrColor. Every
 * colour dialog shares the custom colour list given at construction, and the last pick is kept in
 * m_lastColor, where sameColor opens its dialog. Font commands read the format at the selection,
 * offer it in a dialog, and merge the answer into both the selection and the typing format. Most
 * commands mark the note changed so that the change is saved, and a cancelled dialog returns false
 * with nothing changed.
 */
#include "note/NoteAppearance.h"

#include "note/PlimNoteForm.h"
#include "note/PnRichEdit.h"
#include "note/SelectionFormat.h"
#include "platform/Prompter.h"
#include "prefs/Preferences.h"
#include "store/BgrColor.h"
#include "widgets/MagneticForm.h"

#include <QFileInfo>
#include <QTextCharFormat>
#include <QTextCursor>

namespace {

// The format of the selection's first character (or the typing format at the caret), whichever
// way the selection was made.
QTextCharFormat selectionFormat(const TPnRichEdit& editor)
{
    return SelectionFormat::current(editor);
}

void applyToSelection(TPnRichEdit& editor, const QTextCharFormat& format)
{
    // The format is merged into the selected text and also into the editor's current format, so
    // that text typed next at the caret takes it too.
    QTextCursor cursor = editor.textCursor();
    cursor.mergeCharFormat(format);
    editor.mergeCurrentCharFormat(format);
}

} // namespace

bool NoteAppearance::chooseNoteColor(TPlimNoteForm& note)
{
    const std::optional<int> color = m_prompter.chooseColor(note.record().color, m_customColors);
    if (!color)
        return false;
    // Kept so that a later sameColor opens on this colour.
    m_lastColor = *color;
    note.setNoteColor(*color);
    note.markDirty();
    return true;
}

bool NoteAppearance::chooseFont(TPlimNoteForm& note)
{
    TPnRichEdit& editor = *note.RT1();
    const QTextCharFormat current = selectionFormat(editor);
    // The colour handed to the font dialog here is the one applied to the selection afterwards.
    QColor color = current.foreground().color();
    const std::optional<QFont> font = m_prompter.chooseFont(SelectionFormat::resolvedFont(editor, current), color);
    if (!font)
        return false;
    QTextCharFormat format;
    // This call copies only the properties the chosen font set explicitly. The lines after it set
    // family, size, weight, italic, underline and strike-out outright, so those always apply.
    format.setFont(*font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setFontFamilies({font->family()});
    format.setFontPointSize(font->pointSizeF());
    format.setFontWeight(font->weight());
    format.setFontItalic(font->italic());
    format.setFontUnderline(font->underline());
    format.setFontStrikeOut(font->strikeOut());
    format.setForeground(color);
    applyToSelection(editor, format);
    note.markDirty();
    return true;
}

bool NoteAppearance::chooseFontColor(TPlimNoteForm& note)
{
    TPnRichEdit& editor = *note.RT1();
    // The dialog opens on the selection's colour, converted to BGR.
    const int current = BgrColor::fromQColor(selectionFormat(editor).foreground().color());
    const std::optional<int> color = m_prompter.chooseColor(current, m_customColors);
    if (!color)
        return false;
    m_lastColor = *color;
    QTextCharFormat format;
    format.setForeground(BgrColor::toQColor(*color));
    applyToSelection(editor, format);
    return true;
}

void NoteAppearance::setSnapping(TPlimNoteForm& note, bool on)
{
    note.MagneticForm1()->Margin.Enabled = on;
    note.markDirty();
}

void NoteAppearance::setOnTop(TPlimNoteForm& note, bool on)
{
    note.record().OnTop = on;
    const bool visible = note.isVisible();
    const QRect geometry = note.geometry();
    note.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing the window's flags hides it and may forget its place.
    note.setGeometry(geometry);
    if (visible)
        note.show();
    note.markDirty();
}

void NoteAppearance::togglePicture(TPlimNoteForm& note)
{
    // Without a picture file there is nothing to switch, and the note is not marked changed.
    if (note.record().MyTileBmpFile.isEmpty())
        return;
    note.setTransp(!note.record().Transp);
    note.markDirty();
}

void NoteAppearance::setTiled(TPlimNoteForm& note, bool tiled)
{
    note.setIsTiled(tiled);
    note.markDirty();
}

bool NoteAppearance::pictureExtensionAccepted(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    // An empty suffix would reduce the search to ".", which occurs in the list.
    if (suffix.isEmpty())
        return false;
    // For example, "photo.jpeg" gives ".JPEG", which is found, while "a.png" gives ".PNG", which
    // is not.
    return QStringLiteral(".JPG.JPEG.BMP").contains(QLatin1Char('.') + suffix.toUpper());
}

bool NoteAppearance::choosePicture(TPlimNoteForm& note, const QString& programDirectory)
{
    const QString previous = note.record().MyTileBmpFile;
    QString start = previous.isEmpty() ? QString() : QFileInfo(previous).absolutePath();
    // The dialog opens in the program directory when there is no previous picture, or when the
    // picture's folder contains "NOTEBOOKS" in any letter case. If the folder is fine but the file
    // is gone, it opens in the folder.
    if (start.isEmpty() || start.toUpper().contains(QStringLiteral("NOTEBOOKS")))
        start = programDirectory;
    else if (QFileInfo::exists(previous))
        start = previous; // the dialog opens with the current picture chosen
    const QString chosen = m_prompter.openFileName(QStringLiteral("Choose an image to use as note background"), start,
                                                   {QStringLiteral("All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp"),
                                                    QStringLiteral("JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg"),
                                                    QStringLiteral("Bitmaps (*.bmp)|*.bmp")},
                                                   1);
    // The chosen name is checked against the accepted extensions as well as the dialog's filters.
    if (chosen.isEmpty() || !pictureExtensionAccepted(chosen))
        return false;
    note.setMyTileBmpFile(chosen);
    // Transp is the state togglePicture flips, so it is switched on to put the new picture in use.
    if (!note.record().Transp)
        note.setTransp(true);
    note.markDirty();
    return true;
}

bool NoteAppearance::makeDefault(TPlimNoteForm& note, NewNoteLook& look, bool warn)
{
    // With warn false the question is skipped and the look is taken at once.
    if (warn && !m_prompter.question(QStringLiteral("Make this note the default"),
                                     QStringLiteral("Are you sure you want future new notes to look like this one?")))
        return false;
    // The look is filled from this note's size and colour and from the format at its selection
    // start or caret.
    look.DefWidth = note.width();
    look.DefHeight = note.height();
    look.DefColor = note.record().color;
    const QTextCharFormat format = selectionFormat(*note.RT1());
    const QFont font = SelectionFormat::resolvedFont(*note.RT1(), format);
    look.FontName = font.family();
    look.FontSize = SelectionFormat::pointSize(*note.RT1(), format);
    look.FontColor = BgrColor::fromQColor(format.foreground().color());
    look.bold = font.bold();
    look.italic = font.italic();
    look.underline = font.underline();
    return true;
}

bool NoteAppearance::sameColor(const QList<TPlimNoteForm*>& notes)
{
    const std::optional<int> color = m_prompter.chooseColor(m_lastColor, m_customColors);
    if (!color)
        return false;
    m_lastColor = *color;
    for (TPlimNoteForm* note : notes) {
        // Each note gets the same colour.
        note->setNoteColor(*color);
        // Saved like any other change of look, or the colour would be gone after a restart.
        note->markDirty();
    }
    return true;
}

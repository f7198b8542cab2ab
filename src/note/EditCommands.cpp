/*
 * Carries out the note menu's editing commands on the editor passed in. Copy is the only command
 * that changes this object: before copying it reads the selection's format and stores the size,
 * the colour as a BGR integer, the family and the style flags in m_style, and PasteSpecial later
 * applies them to another selection. Cut, Copy and PasteSpecial first check for a selection of at
 * least one character and return false without one. Date and time insertion take their moment from
 * the clock and their text from the formatter.
 */
#include "EditCommands.h"

#include "PnRichEdit.h"
#include "SelectionFormat.h"
#include "platform/Clock.h"
#include "rtf/RichTextAttributes.h"
#include "store/BgrColor.h"

#include <QTextCursor>

namespace {

bool hasSelection(const TPnRichEdit& editor)
{
    const QTextCursor cursor = editor.textCursor();
    // A bare caret has equal start and end, for example 5 and 5, which gives 0 and so no
    // selection.
    return cursor.selectionEnd() - cursor.selectionStart() >= 1;
}

} // namespace

EditCommands::EditCommands(const Clock& clock, DateFormatter formatter)
    : m_clock(clock)
    , m_formatter(std::move(formatter))
{}

void EditCommands::undo(TPnRichEdit& editor) const
{
    editor.undoLastAction();
}

bool EditCommands::cut(TPnRichEdit& editor) const
{
    if (!hasSelection(editor))
        return false;
    editor.cut();
    return true;
}

bool EditCommands::copy(TPnRichEdit& editor)
{
    if (!hasSelection(editor))
        return false;
    const QTextCharFormat format = SelectionFormat::current(editor);
    const QFont font = SelectionFormat::resolvedFont(editor, format);
    RememberedStyle style;
    style.size = SelectionFormat::pointSize(editor, format);
    const QBrush foreground = format.foreground();
    // Text with no colour of its own has no foreground brush. The palette's text colour, which
    // such text is drawn in, is stored instead.
    style.color = BgrColor::fromQColor(foreground.style() == Qt::NoBrush ? editor.palette().color(QPalette::Text)
                                                                         : foreground.color());
    style.name = font.family();
    style.bold = font.bold();
    style.italic = font.italic();
    // Stored only as yes or no, taken from the rich-text underline kind, so a dotted or wave
    // underline also counts as underlined.
    style.underline = underlineType(format) != RichText::UnderlineNone;
    style.strikeout = font.strikeOut();
    m_style = style;
    editor.copy();
    return true;
}

void EditCommands::paste(TPnRichEdit& editor) const
{
    editor.paste();
}

bool EditCommands::PasteSpecial(TPnRichEdit& editor) const
{
    if (!hasSelection(editor) || m_style.isEmpty())
        return false;
    const RememberedStyle style = m_style;
    SelectionFormat::change(editor, [&style](QTextCharFormat& format) {
        if (style.size > 0)
            SelectionFormat::setPointSize(format, style.size);
        format.setForeground(BgrColor::toQColor(style.color));
        if (!style.name.isEmpty()) {
            // Without this, the old single-family property would stay beside the new families
            // list.
            format.clearProperty(QTextFormat::FontFamily);
            format.setFontFamilies(QStringList{style.name});
        }
        format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(style.italic);
        format.setFontStrikeOut(style.strikeout);
        // An underline keeps its kind; text without one gets the plain line.
        const int current = underlineType(format);
        // For example, if the remembered style is underlined and the selection is dotted, it stays
        // dotted. If the selection has no underline it becomes single, and if the remembered style
        // is not underlined it becomes none.
        if (!style.underline)
            setUnderlineType(format, RichText::UnderlineNone);
        else if (current == RichText::UnderlineNone)
            setUnderlineType(format, RichText::UnderlineSingle);
    });
    return true;
}

bool EditCommands::insertDate(TPnRichEdit& editor, const QString& format) const
{
    // The date is given at midnight of today, so any time fields in the format read 00:00.
    return editor.replaceSelection(m_formatter.format(format, QDateTime(m_clock.today(), QTime(0, 0))));
}

bool EditCommands::insertTime(TPnRichEdit& editor, const QString& format) const
{
    return editor.replaceSelection(m_formatter.format(format, m_clock.now()));
}

bool EditCommands::toggleWrap(TPnRichEdit& editor) const
{
    editor.setWordWrap(!editor.wordWrap());
    // Reports the setting read back from the editor after the change.
    return editor.wordWrap();
}

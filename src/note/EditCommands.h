#pragma once

#include "alarm/DateFormatter.h"

#include <QString>

class Clock;
class TPnRichEdit;

// The style Copy remembers and Paste style applies: one for the whole program.
struct RememberedStyle {
    int size = 0;  // points; 0 until a Copy has filled it
    int color = 0; // 0x00BBGGRR
    QString name;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    bool isEmpty() const { return size <= 0 && name.isEmpty(); }
};

// The editing commands of the note menu, acting on the editor of the note the menu was opened on.
class EditCommands final {
public:
    explicit EditCommands(const Clock& clock, DateFormatter formatter = DateFormatter());

    const RememberedStyle& rememberedStyle() const { return m_style; }

    void undo(TPnRichEdit& editor) const;
    // Cut and Copy act only on a selection of at least one character; Copy first remembers its style.
    bool cut(TPnRichEdit& editor) const;
    bool copy(TPnRichEdit& editor);
    void paste(TPnRichEdit& editor) const;
    // Applies the remembered size, colour, name and style to the selection. Does nothing without a selection, and
    // nothing before a Copy has remembered a style.
    bool PasteSpecial(TPnRichEdit& editor) const;
    // Replace the selection with today's date or the time of day, in the date-format language.
    bool insertDate(TPnRichEdit& editor, const QString& format) const;
    bool insertTime(TPnRichEdit& editor, const QString& format) const;
    // Flips the editor's word wrap; returns the new setting.
    bool toggleWrap(TPnRichEdit& editor) const;

private:
    const Clock& m_clock;
    DateFormatter m_formatter;
    RememberedStyle m_style;
};

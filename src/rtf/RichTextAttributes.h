#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>
#include <QTextTableFormat>

#include <vector>

// The note editor's attribute model, expressed over Qt's text formats. The editor, the RTF reader and the RTF
// writer all go through these functions so that the values the user picks (rich-edit style codes and indents in
// points) survive a save and a load even where Qt can only draw something close.
namespace RichText {

// Rich-edit underline codes.
enum UnderlineType {
    UnderlineNone = 0,
    UnderlineSingle = 1,
    UnderlineWords = 2,
    UnderlineDouble = 3,
    UnderlineDotted = 4,
    UnderlineDash = 5,
    UnderlineDashDot = 6,
    UnderlineDashDotDot = 7,
    UnderlineWave = 8,
    UnderlineThick = 9,
    UnderlineHairline = 10,
};

enum VerticalPosition { VerticalNormal = 0, VerticalSubscript = 1, VerticalSuperscript = 2 };

enum Numbering {
    NumberingNone = 0,
    NumberingBullet = 1,
    NumberingArabic = 2,
    NumberingLowerLetters = 3,
    NumberingUpperLetters = 4,
    NumberingLowerRoman = 5,
    NumberingUpperRoman = 6,
};

enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };

enum LineSpacing { SpacingSingle = 0, SpacingOneAndHalf = 1, SpacingDouble = 2 };

// Custom format properties. The exact underline code is kept because Qt has no double, thick, hairline or
// words-only underline; the hanging indent of a numbered paragraph is kept because Qt draws list markers in the
// space left of the text, so such paragraphs carry no negative text indent of their own.
enum Property {
    UnderlineTypeProperty = QTextFormat::UserProperty + 0x5200,
    HangingIndentProperty = QTextFormat::UserProperty + 0x5201,
};

// Qt lays text out in pixels at 96 per inch; the editor speaks points.
constexpr qreal PixelsPerPoint = 96.0 / 72.0;

// The width a table's columns share when a file is written; about the text width of a printed page.
constexpr int NominalTableTwips = 9000;

} // namespace RichText

class QTextDocument;

// The text of a document as plain text: paragraphs and line breaks end lines, and pictures, which plain text cannot
// hold, are left out rather than left as object marks (U+FFFC) no reader shows. Every plain-text form of a note
// (a .TXT file, a plain-text print, an e-mail body) is made by this.
QString documentPlainText(const QTextDocument& document);

// Character attributes.
// Where two foundries make fonts of one family, Qt names each "Family [foundry]"; a file and the preferences keep
// the family alone, which other programs (and other machines) know.
QString fontFamilyName(const QString& qtFamily);
int underlineType(const QTextCharFormat& format);
void setUnderlineType(QTextCharFormat& format, int type);
int verticalPosition(const QTextCharFormat& format);
void setVerticalPosition(QTextCharFormat& format, int position);

// Paragraph attributes of one block format. Indents are in points, as rich edit defines them.
int alignment(const QTextBlockFormat& format);
void setAlignment(QTextBlockFormat& format, int alignment);
int lineSpacing(const QTextBlockFormat& format);
void setLineSpacing(QTextBlockFormat& format, int rule);
qreal firstIndent(const QTextBlockFormat& format);
qreal leftIndent(const QTextBlockFormat& format);
// `numbered` tells whether the block belongs to a list, whose marker takes the hanging space.
void setIndents(QTextBlockFormat& format, qreal firstIndent, qreal leftIndent, bool numbered);
// Space above and below the paragraph and its right indent, in points; zero leaves a value unset,
// so a paragraph without them keeps the default format.
qreal spaceBefore(const QTextBlockFormat& format);
qreal spaceAfter(const QTextBlockFormat& format);
qreal rightIndent(const QTextBlockFormat& format);
void setParagraphSpacing(QTextBlockFormat& format, qreal before, qreal after, qreal right);
// Tab stops, positions in points.
QList<QTextOption::Tab> tabStops(const QTextBlockFormat& format);
void setTabStops(QTextBlockFormat& format, const QList<QTextOption::Tab>& tabs);

// Tables. A note is narrow and resizable, so a table always spans the note's width and its columns keep the
// proportions a file gives them. Cell right edges are in twips from the table's left edge, as RTF row
// definitions give them; edges that do not rise leave the column widths to the layout.
QTextTableFormat tableFormat(const std::vector<int>& cellRights);
QList<QTextLength> columnWidths(const std::vector<int>& cellRights);
std::vector<int> cellRights(const QTextTableFormat& format, int columns);

int numbering(QTextListFormat::Style style);
QTextListFormat::Style listStyle(int numbering);

// Paragraph attributes of the cursor's block; setters apply to every block the selection touches.
int alignment(const QTextCursor& cursor);
void setAlignment(QTextCursor& cursor, int alignment);
int lineSpacing(const QTextCursor& cursor);
void setLineSpacing(QTextCursor& cursor, int rule);
qreal firstIndent(const QTextCursor& cursor);
void setFirstIndent(QTextCursor& cursor, qreal points);
qreal leftIndent(const QTextCursor& cursor);
void setLeftIndent(QTextCursor& cursor, qreal points);
int numbering(const QTextCursor& cursor);
// Numbering other than none raises the left indent to 10 points when it is below; none sets it to 0.
void setNumbering(QTextCursor& cursor, int numbering);

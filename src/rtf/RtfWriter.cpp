/*
 * Writes a QTextDocument as RTF in one pass over its blocks. Writer emits paragraph words only
 * when a paragraph's settings differ from the previous one, and character words only when a run
 * differs from the attributes already in force. Fonts and colours are collected into tables as
 * runs meet them, and header() builds those tables last and puts them in front of the body. A
 * table is written whole when its first block is reached, with merged cells marked in each row
 * definition. Pictures are embedded as hex PNG or JPEG data.
 */
#include "RtfWriter.h"

#include "RichTextAttributes.h"
#include "Windows1252.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <vector>

namespace {

using namespace RichText;

// Character attributes as they are written. The defaults of -1 for font and size never match a
// real run, so the first run always writes \f and \fs. Colour 0 means no colour, matching the
// empty first entry of the colour table.
struct RunState {
    int font = -1;
    int halfPoints = -1;
    int colour = 0;
    int background = 0;
    int underline = 0;
    int vertical = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool image = false;
};

// Compared as a whole with the previous paragraph's state to decide whether \pard and all the
// paragraph words must be written again.
struct ParaState {
    int alignment = 0; // 0 left, 1 right, 2 centre, 3 justified
    int leftTwips = 0;
    int firstTwips = 0;
    int spacing = 0;
    int beforeTwips = 0;
    int afterTwips = 0;
    int rightTwips = 0;
    QList<QTextOption::Tab> tabs; // positions in twips
    // Kept only for numbered or bulleted paragraphs. It takes part in the comparison, so moving to
    // another list rewrites the paragraph words.
    const QTextList* list = nullptr;
    int numbering = 0;
    bool inTable = false;

    bool operator==(const ParaState& o) const
    {
        return alignment == o.alignment && leftTwips == o.leftTwips && firstTwips == o.firstTwips &&
               spacing == o.spacing && beforeTwips == o.beforeTwips && afterTwips == o.afterTwips &&
               rightTwips == o.rightTwips && tabs == o.tabs && list == o.list && numbering == o.numbering &&
               inTable == o.inTable;
    }
};

const char* underlineWord(int type)
{
    switch (type) {
    case UnderlineSingle:
        return "\\ul";
    case UnderlineWords:
        return "\\ulw";
    case UnderlineDouble:
        return "\\uldb";
    case UnderlineDotted:
        return "\\uld";
    case UnderlineDash:
        return "\\uldash";
    case UnderlineDashDot:
        return "\\uldashd";
    case UnderlineDashDotDot:
        return "\\uldashdd";
    case UnderlineWave:
        return "\\ulwave";
    case UnderlineThick:
        return "\\ulth";
    case UnderlineHairline:
        // No standard word says hairline. Other readers skip the word they do not know and keep the single line;
        // the note's own reader takes the exact kind from it.
        return "\\ul\\ulhair";
    default:
        return "\\ulnone";
    }
}

// Bullets are handled by the caller, so any other or unknown style falls back to decimal
// numbering.
const char* numberingWord(int numbering)
{
    switch (numbering) {
    case NumberingLowerLetters:
        return "\\pnlcltr";
    case NumberingUpperLetters:
        return "\\pnucltr";
    case NumberingLowerRoman:
        return "\\pnlcrm";
    case NumberingUpperRoman:
        return "\\pnucrm";
    default:
        return "\\pndec";
    }
}

// Holds the output and the state that builds up while one document is written. RtfWriter::write
// creates a fresh Writer for each call.
class Writer {
public:
    explicit Writer(const QTextDocument& doc)
        : m_doc(doc)
    {}

    QByteArray write();

private:
    int fontIndex(const QString& qtFamily);
    int colourIndex(const QColor& colour);
    QString familyOf(const QTextCharFormat& format) const;
    RunState runOf(const QTextCharFormat& format);
    const RunState& runOf(const QTextFragment& fragment);
    ParaState paraOf(const QTextBlock& block) const;

    void useDefaultFont();
    QByteArray header();
    void word(const char* text);
    void word(const char* text, int value);
    void text(QStringView text);
    void writeRun(const RunState& run);
    void writeBlock(const QTextBlock& block, bool inTable, const char* end);
    void writeParagraph(const QTextBlock& block, const ParaState& para, bool changed);
    QTextTable* outermostTable(const QTextBlock& block) const;
    void writeTable(const QTextTable& table);
    void writeRowDefinition(const QTextTable& table, int row, const std::vector<int>& rights);
    void writeCell(const QTextTableCell& cell);
    void writeSpacingAndTabs(const ParaState& para);
    void writeImage(const QTextImageFormat& format);

    const QTextDocument& m_doc;
    QByteArray m_out;
    // Set after a control word so that the next plain letter or digit is separated by a space; for
    // example, \b followed by "old" would otherwise read as \bold.
    bool m_needSpace = false;

    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    // Stays -1 until the first bulleted paragraph adds the Symbol font.
    int m_symbolFont = -1;
    // The RTF index of an entry is its position plus one, because index 0 is the table's empty
    // automatic colour.
    std::vector<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;
    QString m_defaultFamily;
    qreal m_defaultPoints = 12;
    // The attributes in force in the output so far; runs are never wrapped in groups, so they
    // carry across paragraphs.
    RunState m_run;
    QHash<int, RunState> m_runs; // by format index: a document has few distinct formats
    ParaState m_para;            // of the paragraph written last
    bool m_firstParagraph = true;
};

// Keyed by the name fontFamilyName returns, so Qt families that give the same name share one
// entry. The index is zero-based, and the first call, made by useDefaultFont, gets 0.
int Writer::fontIndex(const QString& qtFamily)
{
    const QString family = fontFamilyName(qtFamily);
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.cend())
        return it.value();
    m_fonts.append(family);
    m_fontIndex.insert(family, int(m_fonts.size() - 1));
    return int(m_fonts.size() - 1);
}

// Alpha is masked off, so colours that differ only in transparency share one entry. The index is
// one-based: the first colour met gets 1 and is written as \cf1.
int Writer::colourIndex(const QColor& colour)
{
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    const auto it = m_colourIndex.constFind(rgb);
    if (it != m_colourIndex.cend())
        return it.value();
    m_colours.push_back(rgb);
    m_colourIndex.insert(rgb, int(m_colours.size()));
    return int(m_colours.size());
}

// Prefers the first name in the families list, then the single family property, then the
// document's default family.
QString Writer::familyOf(const QTextCharFormat& format) const
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString family = format.stringProperty(QTextFormat::FontFamily);
    return family.isEmpty() ? m_defaultFamily : family;
}

// Registers the run's font and colours in the tables as a side effect. The size falls back from
// points to pixels converted by PixelsPerPoint, then to the document default. For example, 10.5 pt
// gives \fs21.
RunState Writer::runOf(const QTextCharFormat& format)
{
    RunState run;
    run.font = fontIndex(familyOf(format));
    qreal points = format.fontPointSize();
    if (points <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize) / PixelsPerPoint;
    if (points <= 0)
        points = m_defaultPoints;
    // RTF sizes are in half-points; the bounds keep odd values such as zero or huge sizes in a
    // range readers accept.
    run.halfPoints = qBound(1, qRound(points * 2), 3276);
    const QBrush foreground = format.foreground();
    run.colour = foreground.style() == Qt::NoBrush ? 0 : colourIndex(foreground.color());
    const QBrush background = format.background();
    run.background = background.style() == Qt::NoBrush ? 0 : colourIndex(background.color());
    // DemiBold and heavier weights count as bold, since RTF has only on and off.
    run.bold = format.fontWeight() >= QFont::DemiBold;
    run.italic = format.fontItalic();
    run.strike = format.fontStrikeOut();
    run.underline = underlineType(format);
    run.vertical = verticalPosition(format);
    run.image = format.isImageFormat();
    return run;
}

// Caches by format index. The returned reference points into m_runs, and a later insert can
// invalidate it, so callers must use it before calling runOf again.
const RunState& Writer::runOf(const QTextFragment& fragment)
{
    auto it = m_runs.find(fragment.charFormatIndex());
    if (it == m_runs.end())
        it = m_runs.insert(fragment.charFormatIndex(), runOf(fragment.charFormat()));
    return it.value();
}

// Converts points to twips by multiplying by 20. For example, a first indent of 36 and a left
// indent of 18 give leftTwips 1080 and firstTwips -360.
ParaState Writer::paraOf(const QTextBlock& block) const
{
    const QTextBlockFormat format = block.blockFormat();
    ParaState para;
    // Justified is tested first and becomes 3; other alignments come from the alignment helper.
    if (format.alignment() & Qt::AlignJustify)
        para.alignment = 3;
    else
        para.alignment = alignment(format);
    const qreal first = firstIndent(format);
    const qreal left = leftIndent(format);
    para.leftTwips = qRound((first + left) * 20);
    para.firstTwips = qRound(-left * 20);
    para.spacing = lineSpacing(format);
    para.beforeTwips = qRound(spaceBefore(format) * 20);
    para.afterTwips = qRound(spaceAfter(format) * 20);
    para.rightTwips = qRound(rightIndent(format) * 20);
    para.tabs = tabStops(format);
    // Converts tab positions in place, so ParaState holds twips while the block format keeps
    // points.
    for (QTextOption::Tab& tab : para.tabs)
        tab.position = qRound(tab.position * 20);
    para.list = block.textList();
    para.numbering = para.list ? numbering(para.list->format().style()) : NumberingNone;
    if (para.numbering == NumberingNone)
        para.list = nullptr;
    return para;
}

// Fonts and colours are numbered in the order they first appear, the document's default font being font 0.
void Writer::useDefaultFont()
{
    // Registering the default family before any run makes it font 0, the font \deff0 names in the
    // header.
    const QFont font = m_doc.defaultFont();
    m_defaultFamily = font.family();
    if (font.pointSizeF() > 0)
        m_defaultPoints = font.pointSizeF();
    else if (font.pixelSize() > 0)
        m_defaultPoints = font.pixelSize() / PixelsPerPoint;
    fontIndex(m_defaultFamily);
}

void Writer::word(const char* text)
{
    m_out.append(text);
    m_needSpace = true;
}

void Writer::word(const char* text, int value)
{
    m_out.append(text);
    m_out.append(QByteArray::number(value));
    m_needSpace = true;
}

void Writer::text(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x80) {
            if (u == '\\' || u == '{' || u == '}') {
                m_out.append('\\');
                m_out.append(char(u));
                m_needSpace = false;
                continue;
            }
            if (m_needSpace) {
                m_out.append(' ');
                m_needSpace = false;
            }
            m_out.append(char(u));
            continue;
        }
        switch (u) {
        case u'\t':
            word("\\tab");
            continue;
        case 0x2028:
        case u'\n':
            word("\\line");
            continue;
        case 0x00A0:
            m_out.append("\\~");
            m_needSpace = false;
            continue;
        case 0x00AD:
            m_out.append("\\-");
            m_needSpace = false;
            continue;
        case 0x2011:
            m_out.append("\\_");
            m_needSpace = false;
            continue;
        default:
            break;
        }
        // The object replacement character carries no text; image fragments are written by
        // writeImage instead.
        if (u < 0x20 || u == QChar::ObjectReplacementCharacter)
            continue;
        // A negative result means the character has no Windows-1252 byte.
        const int byte = Windows1252::fromUnicode(c);
        if (byte >= 0) {
            m_out.append("\\'");
            m_out.append(hex[byte >> 4]);
            m_out.append(hex[byte & 15]);
            m_needSpace = false;
        } else {
            // \uc1: one '?' follows for readers that do not know \u.
            m_out.append("\\u");
            m_out.append(QByteArray::number(int(static_cast<short>(u))));
            m_out.append('?');
            m_needSpace = false;
        }
    }
}

// Writes only the attributes that differ from m_run, then records the new run as the one in force.
void Writer::writeRun(const RunState& run)
{
    if (run.colour != m_run.colour)
        word("\\cf", run.colour);
    if (run.background != m_run.background)
        word("\\highlight", run.background);
    if (run.font != m_run.font)
        word("\\f", run.font);
    if (run.halfPoints != m_run.halfPoints)
        word("\\fs", run.halfPoints);
    if (run.bold != m_run.bold)
        word(run.bold ? "\\b" : "\\b0");
    if (run.italic != m_run.italic)
        word(run.italic ? "\\i" : "\\i0");
    if (run.underline != m_run.underline)
        word(underlineWord(run.underline));
    if (run.strike != m_run.strike)
        word(run.strike ? "\\strike" : "\\strike0");
    if (run.vertical != m_run.vertical)
        word(run.vertical == VerticalSubscript     ? "\\sub"
             : run.vertical == VerticalSuperscript ? "\\super"
                                                   : "\\nosupersub");
    m_run = run;
}

// \pard resets every paragraph property, so when anything changed, all non-default values are
// written again. \intbl must follow it for a paragraph inside a table cell. The \pntext marker is
// written for every list paragraph; the \pn description is written only when the paragraph words
// are.
void Writer::writeParagraph(const QTextBlock& block, const ParaState& para, bool changed)
{
    if (changed) {
        word("\\pard");
        if (para.inTable)
            word("\\intbl");
    }
    if (para.numbering != NumberingNone) {
        // Falls back to font 0 when no Symbol font has been registered; writeBlock registers one
        // before the first bullet.
        const int symbol = m_symbolFont >= 0 ? m_symbolFont : 0;
        if (para.numbering == NumberingBullet) {
            m_out.append("{\\pntext\\f" + QByteArray::number(symbol) + "\\'B7\\tab}");
        } else {
            // The space after \f0 already ends the word, so no extra space is needed.
            m_out.append("{\\pntext\\f0 ");
            m_needSpace = false;
            text(para.list->itemText(block));
            m_out.append("\\tab}");
        }
        if (changed) {
            if (para.numbering == NumberingBullet) {
                m_out.append("{\\*\\pn\\pnlvlblt\\pnf" + QByteArray::number(symbol) + "\\pnindent0{\\pntxtb\\'B7}}");
            } else {
                m_out.append("{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1");
                m_out.append(numberingWord(para.numbering));
                m_out.append("{\\pntxta.}}");
            }
        }
        m_needSpace = false;
    }
    if (changed) {
        if (para.firstTwips != 0)
            word("\\fi", para.firstTwips);
        if (para.leftTwips != 0)
            word("\\li", para.leftTwips);
        if (para.alignment == 1)
            word("\\qr");
        else if (para.alignment == 2)
            word("\\qc");
        else if (para.alignment == 3)
            word("\\qj");
        // With \slmult1, \sl counts in 240ths of a line, so 360 means one and a half lines and 480
        // means two.
        if (para.spacing == SpacingOneAndHalf)
            word("\\sl360\\slmult1");
        else if (para.spacing == SpacingDouble)
            word("\\sl480\\slmult1");
        writeSpacingAndTabs(para);
    }
}

// Only non-zero values are written, since \pard has already reset each of them to zero. Tab kinds
// other than right and centre are written as plain left stops.
void Writer::writeSpacingAndTabs(const ParaState& para)
{
    if (para.beforeTwips != 0)
        word("\\sb", para.beforeTwips);
    if (para.afterTwips != 0)
        word("\\sa", para.afterTwips);
    if (para.rightTwips != 0)
        word("\\ri", para.rightTwips);
    for (const QTextOption::Tab& tab : para.tabs) {
        if (tab.type == QTextOption::RightTab)
            word("\\tqr");
        else if (tab.type == QTextOption::CenterTab)
            word("\\tqc");
        word("\\tx", int(tab.position));
    }
}

// PNG or JPEG bytes stored as a resource are embedded unchanged after a check of their signature.
// Any other resource is decoded and written again as PNG. Nothing is written if the image cannot
// be decoded or encoded.
void Writer::writeImage(const QTextImageFormat& format)
{
    const QVariant resource = m_doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QByteArray data;
    const char* kind = "\\pngblip";
    QImage image;
    if (resource.userType() == QMetaType::QByteArray) {
        data = resource.toByteArray();
        if (data.startsWith("\x89PNG")) {
            image.loadFromData(data, "png");
        } else if (data.startsWith("\xFF\xD8")) {
            kind = "\\jpegblip";
            image.loadFromData(data, "jpeg");
        } else {
            image.loadFromData(data);
            // Clearing the bytes forces the PNG encoding below, because they are in a format the
            // header cannot name.
            data.clear();
        }
    } else if (resource.userType() == QMetaType::QImage) {
        image = qvariant_cast<QImage>(resource);
    } else if (resource.userType() == QMetaType::QPixmap) {
        image = qvariant_cast<QPixmap>(resource).toImage();
    }
    if (image.isNull())
        return;
    if (data.isEmpty()) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return;
    }
    // The goal size takes pixels to twips at 15 per pixel; for example, a 200-pixel width gives
    // \picwgoal3000.
    const qreal width = format.width() > 0 ? format.width() : image.width();
    const qreal height = format.height() > 0 ? format.height() : image.height();
    m_out.append("{\\pict");
    m_out.append(kind);
    m_out.append("\\picw" + QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height()));
    m_out.append("\\picwgoal" + QByteArray::number(qRound(width * 15)) + "\\pichgoal" +
                 QByteArray::number(qRound(height * 15)) + "\r\n");
    const QByteArray hexData = data.toHex();
    // Splits the hex data into lines of 128 characters, that is, 64 bytes per line.
    for (qsizetype i = 0; i < hexData.size(); i += 128) {
        m_out.append(hexData.constData() + i, qMin<qsizetype>(128, hexData.size() - i));
        m_out.append("\r\n");
    }
    m_out.append('}');
    m_needSpace = false;
}

// Fonts and colours are numbered in the order they first appear, the document's default font being font 0. The
// body is written first so that one pass over the document finds them all.
QByteArray Writer::header()
{
    // The body is moved aside so that text() can append the font names to m_out. The second swap
    // leaves the body in m_out and returns the header.
    QByteArray body;
    body.swap(m_out);
    m_out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        // The Symbol font is declared with charset 2, so its \'B7 bullet is read as a symbol code
        // rather than a Windows-1252 character.
        m_out.append("{\\f" + QByteArray::number(i) +
                     (i == m_symbolFont ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 "));
        // The charset word already ends with a space.
        m_needSpace = false;
        QString name = m_fonts.at(i);
        // A semicolon ends a font table entry, so a semicolon inside a name would cut it short.
        name.remove(QLatin1Char(';'));
        text(name);
        m_out.append(";}");
    }
    m_out.append("}\r\n");
    if (!m_colours.empty()) {
        // The leading empty entry is colour 0, the automatic colour, which makes the indices
        // returned by colourIndex line up with the table.
        m_out.append("{\\colortbl ;");
        for (const QRgb rgb : m_colours) {
            m_out.append("\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
                         "\\blue" + QByteArray::number(qBlue(rgb)) + ";");
        }
        m_out.append("}\r\n");
    }
    m_out.append("\\viewkind4\\uc1");
    body.swap(m_out);
    return body;
}

// Writes one paragraph and ends it with `end`, which is \par or \cell. The Symbol font must be
// registered before writeParagraph, which reads m_symbolFont for the bullet.
void Writer::writeBlock(const QTextBlock& block, bool inTable, const char* end)
{
    ParaState para = paraOf(block);
    para.inTable = inTable;
    if (para.numbering == NumberingBullet && m_symbolFont < 0)
        m_symbolFont = fontIndex(QStringLiteral("Symbol"));
    writeParagraph(block, para, m_firstParagraph || !(para == m_para));
    m_para = para;
    m_firstParagraph = false;

    bool wroteText = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const RunState& run = runOf(fragment);
        writeRun(run);
        // One image fragment can hold several adjacent images that share a format, one per
        // character, so each of them is written.
        if (run.image) {
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            for (int i = 0; i < fragment.length(); ++i)
                writeImage(format);
        } else {
            text(fragment.text());
        }
        wroteText = true;
    }
    // An empty paragraph still writes the block's character format, so its paragraph mark gets its
    // own font and size.
    if (!wroteText)
        writeRun(runOf(block.charFormat()));
    m_out.append(end);
    m_needSpace = false;
}

// Tables inside a table cell are written as the outer cell's paragraphs.
QTextTable* Writer::outermostTable(const QTextBlock& block) const
{
    QTextTable* outermost = nullptr;
    const QTextFrame* root = m_doc.rootFrame();
    // Walks up from the block's frame to the root and keeps the last table seen, which is the
    // outermost one.
    for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame && frame != root; frame = frame->parentFrame()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            outermost = table;
    }
    return outermost;
}

// Every row lists one cell per column, so readers that place cells by their order see the same grid. A cell
// that spans others is written where it starts; the cells it covers are empty and marked as merged into it.
void Writer::writeTable(const QTextTable& table)
{
    const std::vector<int> rights = cellRights(table.format(), table.columns());
    for (int row = 0; row < table.rows(); ++row) {
        writeRowDefinition(table, row, rights);
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // A cell is written only at its top-left position. For example, for a cell spanning
            // columns 0 and 1, cellAt at column 1 returns column 0, so column 1 gets an empty
            // \cell.
            if (cell.row() == row && cell.column() == column) {
                writeCell(cell);
            } else {
                m_out.append("\\cell ");
                m_needSpace = false;
            }
        }
        m_out.append("\\row\r\n");
        m_needSpace = false;
    }
}

void Writer::writeRowDefinition(const QTextTable& table, int row, const std::vector<int>& rights)
{
    // Each cell gets a single border 10 twips wide on all four sides and a right edge taken from
    // cellRights.
    m_out.append("\\trowd\\trgaph60");
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        // Covered by a cell to its left gives a horizontal merge. Covered by a cell above gives a
        // vertical merge, which also starts a horizontal merge when the spanning cell is wider
        // than one column. The first cell of a span marks where each merge begins.
        if (cell.column() < column)
            m_out.append("\\clmrg");
        else if (cell.row() < row)
            m_out.append(cell.columnSpan() > 1 ? "\\clvmrg\\clmgf" : "\\clvmrg");
        else if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
            m_out.append(QByteArray(cell.rowSpan() > 1 ? "\\clvmgf" : "") + (cell.columnSpan() > 1 ? "\\clmgf" : ""));
        m_out.append(
            "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10");
        m_out.append("\\cellx" + QByteArray::number(rights[size_t(column)]));
    }
    m_out.append("\r\n");
    m_needSpace = false;
}

// Every block between the cell's first and last positions is written as a table paragraph,
// including blocks of tables nested inside it. Only the last block ends with \cell.
void Writer::writeCell(const QTextTableCell& cell)
{
    const int last = cell.lastPosition();
    for (QTextBlock block = m_doc.findBlock(cell.firstPosition()); block.isValid() && block.position() <= last;
         block = block.next()) {
        const bool lastInCell = !block.next().isValid() || block.next().position() > last;
        writeBlock(block, true, lastInCell ? "\\cell\r\n" : "\\par\r\n");
    }
}

QByteArray Writer::write()
{
    useDefaultFont();
    m_out.reserve(m_doc.characterCount() + 1024);
    // When the root frame has no child frames, there can be no table, so the frame walk is skipped
    // for every block.
    const bool hasFrames = !m_doc.rootFrame()->childFrames().isEmpty();
    QTextBlock block = m_doc.begin();
    while (block.isValid()) {
        if (QTextTable* table = hasFrames ? outermostTable(block) : nullptr) {
            writeTable(*table);
            // Continues with the first block after the table, since writeTable has already written
            // all of the table's blocks.
            block = m_doc.findBlock(table->lastPosition() + 1);
            continue;
        }
        // A table cannot open a document: the empty paragraph before it is the editor's, and a reader makes it
        // again.
        const bool emptyBeforeTable = hasFrames && block == m_doc.begin() && block.length() == 1 &&
                                      block.next().isValid() && outermostTable(block.next());
        if (!emptyBeforeTable)
            writeBlock(block, false, "\\par\r\n");
        block = block.next();
    }
    // Closes the document group; header() then runs after the body has registered every font and
    // colour.
    m_out.append("}\r\n");
    const QByteArray head = header();
    return head + m_out;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument& doc)
{
    return Writer(doc).write();
}

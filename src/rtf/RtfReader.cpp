/*
 * Reads RTF bytes into a QTextDocument in a single forward pass. RtfReader::read checks the
 * header, clears the document and runs a Parser inside one edit block with undo turned off. The
 * Parser keeps a stack of group states, each a copy of its parent's character, paragraph and
 * destination state. Control words are looked up in a static keyword table, while literal bytes
 * are buffered and decoded with the code page of the font in force. Body text collects in a run
 * that is inserted with one format whenever the format changes or a paragraph needs its own block
 * format. Tables, lists, pictures, group depth and tab stops are all bounded so that large input
 * stays near linear in cost.
 */
#include "RtfReader.h"

#include "RichTextAttributes.h"
#include "Windows1252.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

using namespace RichText;

// Deeper groups are skipped whole; real documents nest a few dozen levels at most.
constexpr int MaxGroupDepth = 256;
constexpr int MaxTabStops = 64;
// Longer control words are read past, parameter included, and ignored.
constexpr int MaxKeywordLength = 32;
// Largest list a bullet paragraph may join before a new list starts; bullets look the same either
// way.
constexpr int MaxBulletRun = 16;
// Largest list a numbered paragraph may join while the document's list work budget lasts.
constexpr int MaxNumberedRun = 1000;
// Total list items Qt may revisit across the document before numbered lists also get short runs.
constexpr qint64 MaxListWork = 2000000;
// RTF gives sizes in half-points, so 24 is 12 pt.
constexpr int DefaultHalfPoints = 24;
// Qt rebuilds a table's cell index after every change, so the work of filling a table grows with rows times
// cells. Longer tables continue as a new table; past the document's cell budget, cells become tab-separated text.
constexpr int MaxTableColumns = 64;
constexpr int MaxTableRows = 500;
constexpr int MaxTableCells = 100000;
// Two cell edges this close (in twips) are the same column edge.
constexpr int EdgeTolerance = 30;
// Splitting a column merges a cell in every row; past this many, new edges join the nearest column.
constexpr int MaxGridWork = 20000;

// Where the current group's text and control words go. A group starts with its parent's
// destination, and a destination word changes it for that group only.
enum class Destination {
    Text,              // body text
    Skip,              // ignored, with everything nested in it
    FontTable,         // \fonttbl and its entries
    ColorTable,        // \colortbl
    Picture,           // \pict
    OldNumbering,      // \pn: rich-edit paragraph numbering
    ListTable,         // \listtable
    ListOverrideTable, // \listoverridetable
};

enum class PictureKind { Other, Png, Jpeg };

// Character attributes in force, which each nested group inherits and may change. This state keys
// the format cache; hidden is left out of the ordering because hidden text is never inserted and
// never shapes a format.
struct CharState {
    // Font number from the font table; −1 means none given, so the document's default font
    // applies.
    int font = -1;
    int halfPoints = DefaultHalfPoints;
    // Index into the colour table; 0, or an index past the table, leaves Qt's default.
    int colour = 0;
    int background = 0;
    int underline = 0;
    int vertical = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false; // \v: text that readers do not show, such as a field's code

    bool operator<(const CharState& o) const
    {
        return std::tie(font, halfPoints, colour, background, underline, vertical, bold, italic, strike) <
               std::tie(o.font, o.halfPoints, o.colour, o.background, o.underline, o.vertical, o.bold, o.italic,
                        o.strike);
    }
};

// Paragraph attributes in force, in RTF units. \pard resets them, and finishBlock turns them into
// a block format when a paragraph ends.
struct ParaState {
    int alignment = 0; // 0 left, 1 right, 2 centre, 3 justified
    int leftTwips = 0;
    int firstTwips = 0;
    // \sl value. It only takes effect together with \slmult, as a proportion.
    int spaceTwips = 0;
    bool spaceMultiple = false;
    int beforeTwips = 0;          // \sb
    int afterTwips = 0;           // \sa
    int rightTwips = 0;           // \ri
    QList<QTextOption::Tab> tabs; // \tx, positions in twips
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    int oldNumbering = 0; // rich-edit \pn numbering, as a numbering code
    int listOverride = 0; // word-processor \ls
    int listLevel = 0;
    bool inTable = false; // \intbl, \itap
};

struct GroupState {
    CharState ch;
    ParaState para;
    Destination dest = Destination::Text;
    int unicodeSkip = 1;
    bool ignorable = false; // seen \*: an unknown destination word skips the group
    // Set by the group's first control word; \* only counts before it.
    bool sawKeyword = false;
};

struct FontEntry {
    QString name;
    int charset = 0;
};

struct ListLevel {
    int format = 0; // \levelnfc
};

// One cell of a table row definition (\trowd ... \cellx).
struct CellDefinition {
    int right = 0;           // \cellx, twips
    bool mergesLeft = false; // \clmrg: covered by the cell to its left
    bool mergesUp = false;   // \clvmrg: covered by the cell above
};

// Picture bytes collected from hex or \bin data, along with the size and scale words read in the
// \pict group.
struct PictureState {
    PictureKind kind = PictureKind::Other;
    QByteArray data;
    // A high hex digit waiting for its partner, or −1. It carries across byte flushes, so a pair
    // split by a line break still forms one byte.
    int nibble = -1;
    // Goals are in twips and scales in percent.
    int widthGoal = 0;
    int heightGoal = 0;
    int scaleX = 100;
    int scaleY = 100;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Maps \levelnfc codes onto the editor's numbering; any code the switch does not list reads as
// arabic.
int numberingFromLevelFormat(int nfc)
{
    switch (nfc) {
    case 0:
        return NumberingArabic;
    case 1:
        return NumberingUpperRoman;
    case 2:
        return NumberingLowerRoman;
    case 3:
        return NumberingUpperLetters;
    case 4:
        return NumberingLowerLetters;
    case 23:
        return NumberingBullet;
    case 255:
        return NumberingNone;
    default:
        return NumberingArabic;
    }
}

// The code page used to decode a font's bytes, chosen by the font's \fcharset. Charsets the switch
// does not list, 0 included, decode with the document's code page.
int codePageForCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0; // the document's code page
    }
}

// Codec name handed to QStringDecoder. Code pages without a special name use the "windows-N" form,
// so 1251 gives "windows-1251".
QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "EUC-KR";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

// Shared by every reader in the process so that picture resource names never repeat; atomic so
// concurrent increments each get their own number.
std::atomic<int> imageCounter{0};

// Every control word the reader knows, looked up once per word.
enum class Kw {
    Unknown,
    // destinations read as they are
    FontTable,
    ColorTable,
    Picture,
    OldNumbering,
    ListTable,
    ListOverrideTable,
    SkippedDestination,
    TransparentDestination,
    // tables
    Font,
    FontCharset,
    Red,
    Green,
    Blue,
    PngBlip,
    JpegBlip,
    OtherPicture,
    PicWidthGoal,
    PicHeightGoal,
    PicScaleX,
    PicScaleY,
    PnBullet,
    PnDecimal,
    PnLowerLetter,
    PnUpperLetter,
    PnLowerRoman,
    PnUpperRoman,
    PnContinue,
    List,
    ListLevel,
    LevelFormat,
    ListId,
    ListOverride,
    ListOverrideNumber,
    // characters
    Bold,
    Hidden,
    Italic,
    Strike,
    UnderlineNone,
    Underline,
    Sub,
    Super,
    NoSuperSub,
    Up,
    Down,
    FontSize,
    Colour,
    Background,
    Plain,
    // paragraphs
    Pard,
    AlignLeft,
    AlignRight,
    AlignCentre,
    AlignJustify,
    LeftIndent,
    FirstIndent,
    LineSpace,
    LineSpaceMultiple,
    ListLevelNumber,
    SpaceBefore,
    SpaceAfter,
    RightIndent,
    TabStop,
    TabRight,
    TabCentre,
    // tables
    NestedRowEnd,
    RowDefaults,
    CellRight,
    MergeLeft,
    MergeUp,
    InTable,
    TableDepth,
    CellEnd,
    RowEnd,
    // text
    Symbol,
    Paragraph,
    Unicode,
    UnicodeSkip,
    AnsiCodePage,
    Mac,
    Pc,
    Pca,
    DefaultFont,
};

// The result of one keyword lookup; a word not in the table gives Kw::Unknown.
struct KeywordInfo {
    Kw kind = Kw::Unknown;
    int value = 0; // the character of a symbol word, the underline code of an underline word
};

// A standard hash map: Qt's string hash costs more than the rest of handling a control word.
class KeywordTable {
public:
    // Every key is a string literal, so the string_view keys stay valid for the life of the
    // program.
    void insert(std::string_view word, KeywordInfo info) { m_map.emplace(word, info); }
    KeywordInfo value(std::string_view word) const
    {
        const auto it = m_map.find(word);
        return it == m_map.end() ? KeywordInfo() : it->second;
    }

private:
    std::unordered_map<std::string_view, KeywordInfo> m_map;
};

// Built once, on first use, as a function-local static.
const KeywordTable& keywords()
{
    static const KeywordTable table = [] {
        KeywordTable t;
        // Destinations whose whole contents, nested groups included, are skipped.
        for (const char* w :
             {"stylesheet",   "info",      "header",      "headerl",      "headerr",      "headerf",
              "footer",       "footerl",   "footerr",     "footerf",      "footnote",     "annotation",
              "pntext",       "pntxta",    "pntxtb",      "listtext",     "fldinst",      "xe",
              "tc",           "txe",       "nonshppict",  "nonesttables", "themedata",    "colorschememapping",
              "latentstyles", "datastore", "xmlnstbl",    "rsidtbl",      "generator",    "revtbl",
              "filetbl",      "pgdsctbl",  "listpicture", "template",     "private",      "comment",
              "ftnsep",       "ftnsepc",   "aftnsep",     "aftnsepc",     "objdata",      "objclass",
              "bkmkstart",    "bkmkend",   "shpinst",     "leveltext",    "levelnumbers", "listname",
              "falt",         "panose",    "mmathPr",     "userprops",    "docvar",       "atnid",
              "atnauthor",    "pgdsc",     "fname",       "blipuid"})
            t.insert(w, {Kw::SkippedDestination});
        // Groups whose contents are read as ordinary text.
        for (const char* w : {"shppict", "field", "fldrslt", "object", "result", "shp", "shprslt"})
            t.insert(w, {Kw::TransparentDestination});
        t.insert("fonttbl", {Kw::FontTable});
        t.insert("colortbl", {Kw::ColorTable});
        t.insert("pict", {Kw::Picture});
        t.insert("pn", {Kw::OldNumbering});
        t.insert("listtable", {Kw::ListTable});
        t.insert("listoverridetable", {Kw::ListOverrideTable});

        t.insert("f", {Kw::Font});
        t.insert("fcharset", {Kw::FontCharset});
        t.insert("red", {Kw::Red});
        t.insert("green", {Kw::Green});
        t.insert("blue", {Kw::Blue});
        t.insert("pngblip", {Kw::PngBlip});
        t.insert("jpegblip", {Kw::JpegBlip});
        for (const char* w : {"emfblip", "wmetafile", "macpict", "pmmetafile", "dibitmap", "wbitmap"})
            t.insert(w, {Kw::OtherPicture});
        t.insert("picwgoal", {Kw::PicWidthGoal});
        t.insert("pichgoal", {Kw::PicHeightGoal});
        t.insert("picscalex", {Kw::PicScaleX});
        t.insert("picscaley", {Kw::PicScaleY});
        t.insert("pnlvlblt", {Kw::PnBullet});
        t.insert("pndec", {Kw::PnDecimal});
        t.insert("pnlcltr", {Kw::PnLowerLetter});
        t.insert("pnucltr", {Kw::PnUpperLetter});
        t.insert("pnlcrm", {Kw::PnLowerRoman});
        t.insert("pnucrm", {Kw::PnUpperRoman});
        t.insert("pnlvlcont", {Kw::PnContinue});
        t.insert("list", {Kw::List});
        t.insert("listlevel", {Kw::ListLevel});
        t.insert("levelnfc", {Kw::LevelFormat});
        t.insert("levelnfcn", {Kw::LevelFormat});
        t.insert("listid", {Kw::ListId});
        t.insert("listoverride", {Kw::ListOverride});

        t.insert("b", {Kw::Bold});
        t.insert("i", {Kw::Italic});
        t.insert("strike", {Kw::Strike});
        t.insert("v", {Kw::Hidden});
        t.insert("striked", {Kw::Strike});
        t.insert("ulnone", {Kw::UnderlineNone});
        // Word-processor underline variants Qt cannot draw map to the nearest rich-edit code. For
        // example, thick dotted becomes dotted and the long dashes become dash.
        const std::pair<const char*, int> underlines[] = {
            {"ul", UnderlineSingle},
            {"ulw", UnderlineWords},
            {"uldb", UnderlineDouble},
            {"uld", UnderlineDotted},
            {"uldash", UnderlineDash},
            {"uldashd", UnderlineDashDot},
            {"uldashdd", UnderlineDashDotDot},
            {"ulwave", UnderlineWave},
            {"ulhwave", UnderlineWave},
            {"ululdbwave", UnderlineWave},
            {"ulth", UnderlineThick},
            {"ulhair", UnderlineHairline},
            {"ulthd", UnderlineDotted},
            {"ulthdash", UnderlineDash},
            {"ulldash", UnderlineDash},
            {"ulthdashd", UnderlineDashDot},
            {"ulthdashdd", UnderlineDashDotDot},
            {"ulthldash", UnderlineDash},
        };
        for (const auto& u : underlines)
            t.insert(u.first, {Kw::Underline, u.second});
        t.insert("sub", {Kw::Sub});
        t.insert("super", {Kw::Super});
        t.insert("nosupersub", {Kw::NoSuperSub});
        t.insert("up", {Kw::Up});
        t.insert("dn", {Kw::Down});
        t.insert("fs", {Kw::FontSize});
        t.insert("cf", {Kw::Colour});
        t.insert("highlight", {Kw::Background});
        t.insert("cb", {Kw::Background});
        t.insert("chcbpat", {Kw::Background});
        t.insert("plain", {Kw::Plain});

        t.insert("pard", {Kw::Pard});
        t.insert("ql", {Kw::AlignLeft});
        t.insert("qr", {Kw::AlignRight});
        t.insert("qc", {Kw::AlignCentre});
        t.insert("qj", {Kw::AlignJustify});
        t.insert("qd", {Kw::AlignJustify});
        t.insert("li", {Kw::LeftIndent});
        t.insert("fi", {Kw::FirstIndent});
        t.insert("sl", {Kw::LineSpace});
        t.insert("slmult", {Kw::LineSpaceMultiple});
        t.insert("ls", {Kw::ListOverrideNumber});
        t.insert("ilvl", {Kw::ListLevelNumber});
        t.insert("sb", {Kw::SpaceBefore});
        t.insert("sa", {Kw::SpaceAfter});
        t.insert("ri", {Kw::RightIndent});
        t.insert("tx", {Kw::TabStop});
        t.insert("tb", {Kw::TabStop});
        t.insert("tqr", {Kw::TabRight});
        t.insert("tqc", {Kw::TabCentre});

        t.insert("nesttableprops", {Kw::NestedRowEnd});
        t.insert("trowd", {Kw::RowDefaults});
        t.insert("cellx", {Kw::CellRight});
        t.insert("clmrg", {Kw::MergeLeft});
        t.insert("clvmrg", {Kw::MergeUp});
        t.insert("intbl", {Kw::InTable});
        t.insert("itap", {Kw::TableDepth});
        t.insert("cell", {Kw::CellEnd});
        t.insert("row", {Kw::RowEnd});

        // \line becomes a Unicode line separator, which breaks the line without ending the
        // paragraph.
        const std::pair<const char*, char16_t> symbols[] = {
            {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005},
            {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
            {"zwj", 0x200D},    {"zwnj", 0x200C},   {"ltrmark", 0x200E}, {"rtlmark", 0x200F},   {"zwbo", 0x200B},
            {"tab", u'\t'},     {"line", 0x2028},   {"nestcell", u'\t'},
        };
        for (const auto& sym : symbols)
            t.insert(sym.first, {Kw::Symbol, sym.second});
        // A nested table's cells and rows read as tabs and paragraphs inside the outer cell.
        for (const char* w : {"par", "page", "sect", "nestrow"})
            t.insert(w, {Kw::Paragraph});
        t.insert("u", {Kw::Unicode});
        t.insert("uc", {Kw::UnicodeSkip});
        t.insert("ansicpg", {Kw::AnsiCodePage});
        t.insert("mac", {Kw::Mac});
        t.insert("pc", {Kw::Pc});
        t.insert("pca", {Kw::Pca});
        t.insert("deff", {Kw::DefaultFont});
        return t;
    }();
    return table;
}

// Holds all state for reading one input into one document. Output goes through m_cursor, which the
// table code moves between cells.
class Parser {
public:
    Parser(const QByteArray& input, QTextDocument* doc)
        : m_data(input.constData())
        , m_size(input.size())
        , m_doc(doc)
        , m_cursor(doc)
    {}

    // Returns false when the input ended before the outermost group closed.
    bool run(qsizetype start);

private:
    GroupState& state() { return m_stack.back(); }
    // True inside groups opened past the depth limit or inside a skipped destination; text and
    // words there are dropped.
    bool skipping() const { return m_overflow > 0 || m_stack.back().dest == Destination::Skip; }

    void openGroup();
    void closeGroup();
    void controlWord(const QByteArray& word, bool hasParam, int param);
    void controlSymbol(char c);
    bool destinationWord(Kw kind);

    void addByte(char c) { m_bytes.append(c); }
    void flushBytes();
    void addText(const QString& text);
    void addChar(QChar c) { addText(QString(c)); }
    QStringDecoder* decoderFor(int codePage);

    QTextCharFormat charFormat() const;
    QTextCharFormat buildCharFormat(const CharState& ch) const;
    void updateRunFormat();
    void commitRun();
    void finish();
    void startPendingBlock();
    void appendBodyText(const QString& text);
    bool paragraphIsPlain() const;
    void closeParagraph();
    void endParagraph();
    void finishBlock();
    void insertPicture();

    void syncTable();
    bool spendCells(int cells);
    void startTable();
    void startRow();
    void openRow();
    void nextCell();
    void enterCell();
    void mergeCell(const CellDefinition& definition);
    void fitGrid();
    void splitColumn(int column, int edge);
    int spanOfCell() const;
    void endCell();
    void endRow();
    void endTable();

    const char* m_data;
    qsizetype m_size;
    QTextDocument* m_doc;
    QTextCursor m_cursor;

    std::vector<GroupState> m_stack;
    // Groups opened past MaxGroupDepth are counted so that their closing braces match and the real
    // stack stays put.
    int m_overflow = 0;
    int m_pendingSkip = 0;
    // Literal bytes waiting to be decoded together with the code page in force.
    QByteArray m_bytes;

    int m_codePage = 1252;
    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
    std::map<int, FontEntry> m_fonts;
    int m_defaultFont = 0;
    int m_fontNumber = -1;
    QString m_fontName;
    std::vector<QColor> m_colours;
    // mutable so the const charFormat can fill the cache.
    mutable std::map<CharState, QTextCharFormat> m_formats;
    // −1 marks a component not given for the colour table entry being read.
    int m_red = -1, m_green = -1, m_blue = -1;

    std::map<int, std::vector<ListLevel>> m_lists; // \listid -> levels
    std::vector<ListLevel> m_listLevels;
    int m_listId = 0;
    std::map<int, int> m_overrides; // \ls -> \listid
    int m_overrideListId = 0;
    int m_overrideNumber = 0;
    int m_pnNumbering = 0;

    PictureState m_picture;

    std::vector<CellDefinition> m_rowDefinition;
    // Only a rising definition sets column widths and guides spans and grid splits.
    bool m_definitionRises = false; // its edges are positive and strictly rising
    CellDefinition m_nextCell;
    QTextTable* m_table = nullptr;
    std::vector<int> m_columnRights; // the table's column edges; empty: cells are placed by their order
    int m_gridWork = 0;
    int m_tableRow = 0;
    int m_tableColumn = 0; // the grid column the current cell starts at
    int m_rowCell = 0;     // the current cell's place in the row definition
    bool m_rowOpen = false;
    bool m_cellClosed = false;  // \cell seen; the next cell opens with its first content
    bool m_cellCovered = false; // the current cell is part of a cell merged from an earlier one
    int m_tableCells = 0;
    bool m_tablesExhausted = false;

    // Text read but not yet inserted. It all takes m_runFormat and may hold paragraph separators
    // for plain paragraphs.
    QString m_run;
    QTextCharFormat m_runFormat;
    // The character state may have changed since m_runFormat was last compared with it.
    bool m_formatDirty = true;
    // A paragraph mark was seen but the next block has not started. Deferring the start means a
    // final \par, \cell or \row leaves no empty paragraph behind.
    bool m_pendingParagraph = false;
    bool m_lastBlockPlain = true; // the last paragraph started, committed or not, has the default format
    bool m_blockHasContent = false;

    // One QTextList per (\ls, \ilvl) pair, so items of one list separated by other paragraphs keep
    // counting on.
    std::map<std::pair<int, int>, QTextList*> m_wordLists;
    QTextList* m_previousList = nullptr;
    qint64 m_listWork = 0; // list items Qt has revisited so far
    int m_previousNumbering = 0;
    bool m_previousWasOld = false;
};

bool Parser::run(qsizetype i)
{
    // openGroup never lets the stack grow past MaxGroupDepth entries, so it never reallocates.
    m_stack.reserve(MaxGroupDepth + 1);
    while (i < m_size) {
        const char c = m_data[i];
        if (c == '{') {
            ++i;
            // Buffered bytes belong to the group being left or entered, so they are decoded with
            // the state in force before the brace.
            flushBytes();
            m_pendingSkip = 0;
            openGroup();
        } else if (c == '}') {
            ++i;
            flushBytes();
            m_pendingSkip = 0;
            closeGroup();
            // Only the outermost group closing ends the read; anything after it is ignored.
            if (m_stack.empty())
                return true;
        } else if (c == '\\') {
            ++i;
            if (i >= m_size)
                break;
            const char n = m_data[i];
            if (isLetter(n)) {
                const qsizetype wordStart = i;
                while (i < m_size && isLetter(m_data[i]))
                    ++i;
                const qsizetype wordLength = i - wordStart;
                bool hasParam = false;
                bool negative = false;
                long long value = 0;
                // A minus sign only belongs to the word when a digit follows it.
                if (i + 1 < m_size && m_data[i] == '-' && m_data[i + 1] >= '0' && m_data[i + 1] <= '9') {
                    negative = true;
                    ++i;
                }
                while (i < m_size && m_data[i] >= '0' && m_data[i] <= '9') {
                    hasParam = true;
                    // Digits are still consumed once the value passes INT_MAX, so an oversized
                    // parameter clamps instead of wrapping. \fs99999999999 gives INT_MAX, which
                    // \fs then caps at 3276.
                    if (value <= INT_MAX)
                        value = value * 10 + (m_data[i] - '0');
                    ++i;
                }
                // One space after a control word is its delimiter and is not text.
                if (i < m_size && m_data[i] == ' ')
                    ++i;
                value = qMin<long long>(value, INT_MAX);
                const int param = negative ? -int(value) : int(value);
                if (wordLength > MaxKeywordLength)
                    continue;
                const QByteArray word = QByteArray::fromRawData(m_data + wordStart, wordLength);
                // \bin is followed by its parameter's count of raw bytes. They are taken verbatim,
                // bounded by what is left of the input, and stepped over even outside a picture so
                // that they never read as text.
                if (word == "bin") {
                    flushBytes();
                    const qsizetype count = qBound(qsizetype(0), qsizetype(hasParam ? param : 0), m_size - i);
                    if (!skipping() && state().dest == Destination::Picture)
                        m_picture.data.append(m_data + i, count);
                    i += count;
                    continue;
                }
                if (m_pendingSkip > 0) {
                    --m_pendingSkip;
                    continue;
                }
                flushBytes();
                controlWord(word, hasParam, param);
            } else if (n == '\'') {
                ++i;
                int value = 0;
                int digits = 0;
                while (digits < 2 && i < m_size && hexValue(m_data[i]) >= 0) {
                    value = value * 16 + hexValue(m_data[i]);
                    ++digits;
                    ++i;
                }
                if (m_pendingSkip > 0) {
                    --m_pendingSkip;
                    continue;
                }
                // An \' escape without two hex digits adds nothing.
                if (digits == 2)
                    addByte(char(value));
            } else {
                ++i;
                if (m_pendingSkip > 0) {
                    --m_pendingSkip;
                    continue;
                }
                flushBytes();
                controlSymbol(n);
            }
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (m_pendingSkip > 0) {
            ++i;
            --m_pendingSkip;
        } else if (c == '\t') {
            ++i;
            flushBytes();
            addChar(QLatin1Char('\t'));
        } else if (c == 0) {
            ++i;
        } else {
            // Plain text: take the whole run at once.
            const qsizetype start = i;
            // The run stops at any character that the branches above handle.
            while (i < m_size) {
                const char d = m_data[i];
                if (d == '\\' || d == '{' || d == '}' || d == '\r' || d == '\n' || d == '\t' || d == 0)
                    break;
                ++i;
            }
            m_bytes.append(m_data + start, i - start);
        }
    }
    // The input ended with the outer group still open. What was read stays in the document, finish
    // ends the last paragraph, and false reports the truncation.
    flushBytes();
    if (!m_stack.empty())
        finish();
    return false;
}

// Ends the last paragraph. A final \par has already ended it: rich edit writes one after every paragraph.
void Parser::finish()
{
    // At the end of the document an open table is closed, and the pending run goes after it.
    if (m_table) {
        endTable();
        commitRun();
        return;
    }
    // If a paragraph mark is pending, the last paragraph has already been ended.
    if (!m_pendingParagraph)
        endParagraph();
    commitRun();
}

void Parser::openGroup()
{
    // The first brace creates the root state with every default.
    if (m_stack.empty()) {
        m_stack.emplace_back();
        return;
    }
    // Past the limit, groups are only counted; their contents are skipped through skipping().
    if (m_overflow > 0 || int(m_stack.size()) >= MaxGroupDepth) {
        ++m_overflow;
        return;
    }
    GroupState copy = m_stack.back();
    // \* and the first-word flag belong to each group alone and are not inherited.
    copy.ignorable = false;
    copy.sawKeyword = false;
    m_stack.push_back(copy);
}

void Parser::closeGroup()
{
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    // Closing the outermost group ends the document while its state still exists.
    if (m_stack.size() == 1)
        finish();
    const GroupState closed = m_stack.back();
    m_stack.pop_back();
    // The restored parent state may differ from the one the current run's format was built from.
    m_formatDirty = true;
    // A new font or colour table can change what a cached state means, so the cache is emptied.
    if (closed.dest == Destination::FontTable || closed.dest == Destination::ColorTable)
        m_formats.clear();
    switch (closed.dest) {
    case Destination::FontTable:
        // A last font entry without a closing ';' is still recorded.
        if (m_fontNumber >= 0 && !m_fontName.trimmed().isEmpty()) {
            m_fonts[m_fontNumber].name = m_fontName.trimmed();
            m_fontNumber = -1;
        }
        m_fontName.clear();
        break;
    case Destination::Picture:
        // Only the outermost \pict group inserts the picture; nested groups inside it just collect
        // data.
        if (m_stack.empty() || m_stack.back().dest != Destination::Picture)
            insertPicture();
        break;
    case Destination::OldNumbering:
        // A \pn group sets the numbering of the paragraph state of the group around it.
        if (!m_stack.empty() && m_stack.back().dest != Destination::OldNumbering)
            m_stack.back().para.oldNumbering = m_pnNumbering;
        break;
    case Destination::ListTable:
        // A \list group closing inside \listtable records its levels under its \listid.
        if (!m_stack.empty() && m_stack.back().dest == Destination::ListTable && m_listId != 0)
            m_lists[m_listId] = m_listLevels;
        break;
    case Destination::ListOverrideTable:
        // Each \listoverride group's close records its \ls to \listid mapping; the same pair is
        // written again when the table itself closes.
        if (m_overrideNumber != 0 && m_overrideListId != 0)
            m_overrides[m_overrideNumber] = m_overrideListId;
        break;
    default:
        break;
    }
}

// Starts the destination `kind` names in the current group. Returns false when the word starts none.
bool Parser::destinationWord(Kw kind)
{
    GroupState& s = state();
    switch (kind) {
    case Kw::FontTable:
        s.dest = Destination::FontTable;
        return true;
    case Kw::ColorTable:
        s.dest = Destination::ColorTable;
        // A new colour table replaces any earlier one.
        m_colours.clear();
        m_red = m_green = m_blue = -1;
        return true;
    case Kw::Picture:
        s.dest = Destination::Picture;
        m_picture = PictureState();
        return true;
    case Kw::OldNumbering:
        s.dest = Destination::OldNumbering;
        // \pn reads as arabic numbering until a type word says otherwise.
        m_pnNumbering = NumberingArabic;
        return true;
    case Kw::ListTable:
        s.dest = Destination::ListTable;
        return true;
    case Kw::ListOverrideTable:
        s.dest = Destination::ListOverrideTable;
        return true;
    case Kw::SkippedDestination:
        s.dest = Destination::Skip;
        return true;
    case Kw::TransparentDestination:
        // The group keeps its destination, so its contents read as ordinary text.
        return true;
    case Kw::NestedRowEnd:
        // A nested table's row properties close its row: what follows is a new line of the outer cell.
        endParagraph();
        state().dest = Destination::Skip;
        return true;
    default:
        return false;
    }
}

void Parser::controlWord(const QByteArray& word, bool hasParam, int param)
{
    if (m_overflow > 0)
        return;
    GroupState& s = state();
    // Whether this word is the first in its group, which is what lets \* act on it.
    const bool first = !s.sawKeyword;
    s.sawKeyword = true;
    // Words in a skipped group still mark the group as having seen a keyword.
    if (s.dest == Destination::Skip)
        return;
    const KeywordInfo info = keywords().value(std::string_view(word.constData(), size_t(word.size())));
    const Kw kind = info.kind;
    if (s.ignorable && first) {
        // \* before a word this reader does not take as a destination: skip the group.
        s.ignorable = false;
        // After \*, a destination this reader knows is kept. A transparent one is kept only in
        // body text, where it leaves the group reading text; anywhere else the group is skipped.
        if (!destinationWord(kind) || (s.dest != Destination::Text && kind == Kw::TransparentDestination))
            s.dest = Destination::Skip;
        return;
    }

    switch (s.dest) {
    case Destination::FontTable:
        if (kind == Kw::Font) {
            m_fontNumber = param;
            m_fontName.clear();
            // Each \f in the font table starts a new entry; a later \fcharset sets its charset.
            m_fonts[m_fontNumber].charset = 0;
        } else if (kind == Kw::FontCharset && m_fontNumber >= 0) {
            m_fonts[m_fontNumber].charset = param;
        } else if (kind == Kw::SkippedDestination) {
            s.dest = Destination::Skip;
        }
        return;
    case Destination::ColorTable:
        // Colour components are clamped to 0 to 255.
        if (kind == Kw::Red)
            m_red = qBound(0, param, 255);
        else if (kind == Kw::Green)
            m_green = qBound(0, param, 255);
        else if (kind == Kw::Blue)
            m_blue = qBound(0, param, 255);
        return;
    case Destination::Picture:
        if (kind == Kw::PngBlip)
            m_picture.kind = PictureKind::Png;
        else if (kind == Kw::JpegBlip)
            m_picture.kind = PictureKind::Jpeg;
        else if (kind == Kw::OtherPicture)
            m_picture.kind = PictureKind::Other;
        else if (kind == Kw::PicWidthGoal)
            m_picture.widthGoal = param;
        else if (kind == Kw::PicHeightGoal)
            m_picture.heightGoal = param;
        else if (kind == Kw::PicScaleX)
            m_picture.scaleX = param;
        else if (kind == Kw::PicScaleY)
            m_picture.scaleY = param;
        else if (kind == Kw::SkippedDestination)
            s.dest = Destination::Skip;
        return;
    case Destination::OldNumbering:
        if (kind == Kw::PnBullet)
            m_pnNumbering = NumberingBullet;
        else if (kind == Kw::PnDecimal)
            m_pnNumbering = NumberingArabic;
        else if (kind == Kw::PnLowerLetter)
            m_pnNumbering = NumberingLowerLetters;
        else if (kind == Kw::PnUpperLetter)
            m_pnNumbering = NumberingUpperLetters;
        else if (kind == Kw::PnLowerRoman)
            m_pnNumbering = NumberingLowerRoman;
        else if (kind == Kw::PnUpperRoman)
            m_pnNumbering = NumberingUpperRoman;
        else if (kind == Kw::PnContinue)
            m_pnNumbering = NumberingNone;
        else if (kind == Kw::SkippedDestination)
            s.dest = Destination::Skip;
        return;
    case Destination::ListTable:
        if (kind == Kw::List) {
            m_listLevels.clear();
            m_listId = 0;
        } else if (kind == Kw::ListLevel) {
            // A list keeps at most nine levels, the same range \ilvl is clamped to.
            if (m_listLevels.size() < 9)
                m_listLevels.push_back(ListLevel());
        } else if (kind == Kw::LevelFormat && !m_listLevels.empty()) {
            m_listLevels.back().format = param;
        } else if (kind == Kw::ListId) {
            m_listId = param;
        } else if (kind == Kw::SkippedDestination) {
            s.dest = Destination::Skip;
        }
        return;
    case Destination::ListOverrideTable:
        if (kind == Kw::ListOverride) {
            m_overrideListId = 0;
            m_overrideNumber = 0;
        } else if (kind == Kw::ListId) {
            m_overrideListId = param;
        } else if (kind == Kw::ListOverrideNumber) {
            m_overrideNumber = param;
        } else if (kind == Kw::SkippedDestination) {
            s.dest = Destination::Skip;
        }
        return;
    default:
        break;
    }

    if (destinationWord(kind))
        return;
    CharState& ch = s.ch;
    ParaState& p = s.para;
    // A word with no parameter or a nonzero one turns its attribute on, so \b turns bold on and
    // \b0 turns it off.
    const bool on = !hasParam || param != 0;
    switch (kind) {
    case Kw::Bold:
        ch.bold = on;
        break;
    case Kw::Italic:
        ch.italic = on;
        break;
    case Kw::Strike:
        ch.strike = on;
        break;
    case Kw::Hidden:
        ch.hidden = on;
        // Hidden is not part of the built format, so the format need not be rebuilt; addText drops
        // hidden text instead.
        return;
    case Kw::UnderlineNone:
        ch.underline = UnderlineNone;
        break;
    case Kw::Underline:
        ch.underline = on ? info.value : UnderlineNone;
        break;
    case Kw::Sub:
        ch.vertical = on ? VerticalSubscript : VerticalNormal;
        break;
    case Kw::Super:
        ch.vertical = on ? VerticalSuperscript : VerticalNormal;
        break;
    case Kw::NoSuperSub:
        ch.vertical = VerticalNormal;
        break;
    case Kw::Up:
        ch.vertical = (!hasParam || param > 0) ? VerticalSuperscript : VerticalNormal;
        break;
    case Kw::Down:
        ch.vertical = (!hasParam || param > 0) ? VerticalSubscript : VerticalNormal;
        break;
    case Kw::Font:
        ch.font = param;
        break;
    case Kw::FontSize:
        // A zero or negative size falls back to 12 pt; sizes are capped at 3276 half-points.
        ch.halfPoints = param > 0 ? qMin(param, 3276) : DefaultHalfPoints;
        break;
    case Kw::Colour:
        ch.colour = param;
        break;
    case Kw::Background:
        ch.background = param;
        break;
    case Kw::Plain:
        // \plain resets to the defaults, font −1 included, so the default font applies again.
        ch = CharState();
        break;

    case Kw::Pard:
        // Paragraph words return without marking the format dirty, since character formats do not
        // depend on them.
        p = ParaState();
        return;
    case Kw::AlignLeft:
        p.alignment = 0;
        return;
    case Kw::AlignRight:
        p.alignment = 1;
        return;
    case Kw::AlignCentre:
        p.alignment = 2;
        return;
    case Kw::AlignJustify:
        p.alignment = 3;
        return;
    case Kw::LeftIndent:
        p.leftTwips = qBound(-31680, param, 31680);
        return;
    case Kw::FirstIndent:
        p.firstTwips = qBound(-31680, param, 31680);
        return;
    case Kw::LineSpace:
        p.spaceTwips = param;
        return;
    case Kw::LineSpaceMultiple:
        p.spaceMultiple = param != 0;
        return;
    case Kw::ListOverrideNumber:
        p.listOverride = param;
        return;
    case Kw::ListLevelNumber:
        // Levels beyond the nine a list can hold are clamped.
        p.listLevel = qBound(0, param, 8);
        return;
    case Kw::SpaceBefore:
        p.beforeTwips = qBound(0, param, 31680);
        return;
    case Kw::SpaceAfter:
        p.afterTwips = qBound(0, param, 31680);
        return;
    case Kw::RightIndent:
        p.rightTwips = qBound(-31680, param, 31680);
        return;
    case Kw::TabRight:
        p.nextTabType = QTextOption::RightTab;
        return;
    case Kw::TabCentre:
        p.nextTabType = QTextOption::CenterTab;
        return;
    case Kw::RowDefaults:
        m_rowDefinition.clear();
        m_definitionRises = false;
        m_nextCell = CellDefinition();
        return;
    case Kw::CellRight:
        // Edges past MaxTableColumns cells are ignored. The definition stops counting as rising at
        // the first edge not right of the one before: 2000, 4000, 3500 does not rise.
        m_nextCell.right = qBound(-31680 * 4, param, 31680 * 4);
        if (int(m_rowDefinition.size()) < MaxTableColumns) {
            const int previous = m_rowDefinition.empty() ? 0 : m_rowDefinition.back().right;
            m_definitionRises = (m_rowDefinition.empty() || m_definitionRises) && m_nextCell.right > previous;
            m_rowDefinition.push_back(m_nextCell);
        }
        m_nextCell = CellDefinition();
        return;
    case Kw::MergeLeft:
        m_nextCell.mergesLeft = true;
        return;
    case Kw::MergeUp:
        m_nextCell.mergesUp = true;
        return;
    case Kw::InTable:
        p.inTable = true;
        return;
    case Kw::TableDepth:
        p.inTable = !hasParam || param > 0;
        return;
    case Kw::CellEnd:
        endCell();
        return;
    case Kw::RowEnd:
        endRow();
        return;
    case Kw::TabStop:
        // Real documents set a few dozen at most; the bound keeps hostile input from growing
        // every paragraph's format.
        if (p.tabs.size() < MaxTabStops)
            p.tabs.append(QTextOption::Tab(qBound(0, param, 31680), p.nextTabType));
        p.nextTabType = QTextOption::LeftTab;
        return;

    case Kw::Symbol:
        addChar(QChar(char16_t(info.value)));
        return;
    case Kw::Paragraph:
        endParagraph();
        return;
    case Kw::Unicode: {
        // RTF writes code units above 32767 as negatives, so −4064 becomes 61472. Anything still
        // outside 0 to 0xFFFF gives the replacement character.
        int code = param;
        if (code < 0)
            code += 65536;
        addChar(code >= 0 && code <= 0xFFFF ? QChar(char16_t(code)) : QChar(QChar::ReplacementCharacter));
        m_pendingSkip = s.unicodeSkip;
        return;
    }
    case Kw::UnicodeSkip:
        s.unicodeSkip = qMax(0, param);
        return;
    case Kw::AnsiCodePage:
        // A code page is accepted only when a decoder for it exists; 1252 needs none because a
        // built-in table decodes it.
        if (param > 0 && (param == 1252 || decoderFor(param)))
            m_codePage = param;
        return;
    case Kw::Mac:
        m_codePage = 10000;
        return;
    case Kw::Pc:
        m_codePage = 437;
        return;
    case Kw::Pca:
        m_codePage = 850;
        return;
    case Kw::DefaultFont:
        m_defaultFont = param;
        return;
    default:
        return;
    }
    m_formatDirty = true;
}

void Parser::controlSymbol(char c)
{
    if (m_overflow > 0)
        return;
    GroupState& s = state();
    switch (c) {
    case '*':
        // \* only marks the group when it comes before the group's first control word.
        if (!s.sawKeyword)
            s.ignorable = true;
        return;
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are literal bytes, decoded with their neighbours.
        addByte(c);
        return;
    case '~':
        // \~ is a non-breaking space, \- an optional hyphen, and \_ a non-breaking hyphen.
        addChar(QChar(0x00A0));
        return;
    case '-':
        addChar(QChar(0x00AD));
        return;
    case '_':
        addChar(QChar(0x2011));
        return;
    case '\r':
    case '\n':
        // A backslash before a line break acts as \par in body text.
        s.sawKeyword = true;
        if (s.dest == Destination::Text)
            endParagraph();
        return;
    default:
        return;
    }
}

QStringDecoder* Parser::decoderFor(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        // Each new name costs a codec lookup; hostile input could name millions.
        if (m_decoders.size() >= 32)
            return nullptr;
        auto decoder =
            std::make_unique<QStringDecoder>(codecName(codePage).constData(), QStringConverter::Flag::Stateless);
        // An invalid codec is stored as null so the lookup is not repeated. flushBytes then falls
        // back to the built-in 1252 table.
        if (!decoder->isValid())
            decoder.reset();
        it = m_decoders.emplace(codePage, std::move(decoder)).first;
    }
    return it->second.get();
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    if (skipping()) {
        m_bytes.clear();
        return;
    }
    const GroupState& s = state();
    // In a picture, each pair of hex digits makes one byte; any other character, such as
    // whitespace, is passed over.
    if (s.dest == Destination::Picture) {
        for (const char c : std::as_const(m_bytes)) {
            const int v = hexValue(c);
            if (v < 0)
                continue;
            if (m_picture.nibble < 0) {
                m_picture.nibble = v;
            } else {
                m_picture.data.append(char(m_picture.nibble * 16 + v));
                m_picture.nibble = -1;
            }
        }
        m_bytes.clear();
        return;
    }
    // Other destinations, such as \pn, have no text to keep.
    if (s.dest != Destination::Text && s.dest != Destination::FontTable && s.dest != Destination::ColorTable) {
        m_bytes.clear();
        return;
    }

    int codePage = m_codePage;
    // Font table text is decoded with the charset of the font being defined. Body text uses the
    // group's font, or the \deff font when the group set none.
    const int fontNumber = s.dest == Destination::FontTable ? m_fontNumber : s.ch.font >= 0 ? s.ch.font : m_defaultFont;
    const auto font = m_fonts.find(fontNumber);
    if (font != m_fonts.end() && codePageForCharset(font->second.charset) != 0)
        codePage = codePageForCharset(font->second.charset);

    QString text;
    // Code page 1252, and any code page without a decoder, go through the byte table one character
    // at a time.
    QStringDecoder* decoder = codePage == 1252 ? nullptr : decoderFor(codePage);
    if (decoder) {
        text = decoder->decode(m_bytes);
    } else {
        text.resize(m_bytes.size());
        QChar* out = text.data();
        for (const char c : std::as_const(m_bytes))
            *out++ = Windows1252::toUnicode(static_cast<unsigned char>(c));
    }
    m_bytes.clear();
    addText(text);
}

void Parser::addText(const QString& text)
{
    if (skipping())
        return;
    GroupState& s = state();
    switch (s.dest) {
    case Destination::Text:
        // Hidden text, such as a field's code, is dropped.
        if (s.ch.hidden)
            return;
        // Order matters here. The cursor first moves to its cell, then any run in the old format
        // is committed where it belongs, and only then does a pending paragraph start.
        syncTable();
        updateRunFormat();
        startPendingBlock();
        appendBodyText(text);
        m_blockHasContent = true;
        return;
    case Destination::FontTable:
        for (const QChar c : text) {
            // Font names accumulate until ';', which records the name under the current \f number.
            if (c == QLatin1Char(';')) {
                if (m_fontNumber >= 0)
                    m_fonts[m_fontNumber].name = m_fontName.trimmed();
                m_fontNumber = -1;
                m_fontName.clear();
            } else if (m_fontNumber >= 0) {
                m_fontName += c;
            }
        }
        return;
    case Destination::ColorTable:
        for (const QChar c : text) {
            if (c != QLatin1Char(';'))
                continue;
            // An entry without components, such as a bare ';', is an invalid colour that leaves
            // text at its default. "\red255;" gives (255, 0, 0).
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_colours.push_back(QColor());
            else
                m_colours.push_back(QColor(qMax(m_red, 0), qMax(m_green, 0), qMax(m_blue, 0)));
            m_red = m_green = m_blue = -1;
        }
        return;
    default:
        return;
    }
}

// Formats are cached by state: building and comparing them costs more than inserting the text they format.
QTextCharFormat Parser::charFormat() const
{
    const CharState& ch = m_stack.back().ch;
    const auto cached = m_formats.find(ch);
    if (cached != m_formats.end())
        return cached->second;
    const QTextCharFormat format = buildCharFormat(ch);
    // The cache stops growing at 4096 states; later states are built each time they are needed.
    if (m_formats.size() < 4096)
        m_formats.emplace(ch, format);
    return format;
}

QTextCharFormat Parser::buildCharFormat(const CharState& ch) const
{
    QTextCharFormat format;
    auto font = m_fonts.find(ch.font);
    // A font number not in the table falls back to the \deff font.
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        format.setFontFamilies(QStringList{font->second.name});
    format.setFontPointSize(ch.halfPoints / 2.0);
    // Colour index 0 and indices past the table leave Qt's default colours.
    if (ch.colour > 0 && size_t(ch.colour) < m_colours.size() && m_colours[ch.colour].isValid())
        format.setForeground(m_colours[ch.colour]);
    if (ch.background > 0 && size_t(ch.background) < m_colours.size() && m_colours[ch.background].isValid())
        format.setBackground(m_colours[ch.background]);
    format.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(ch.italic);
    format.setFontStrikeOut(ch.strike);
    setUnderlineType(format, ch.underline);
    setVerticalPosition(format, ch.vertical);
    return format;
}

// Starts the paragraph that a paragraph mark left pending. After a paragraph with the default format the new one
// is a separator in the pending run, so plain paragraphs cost one insertion per run rather than several each.
void Parser::startPendingBlock()
{
    if (!m_pendingParagraph)
        return;
    m_pendingParagraph = false;
    m_blockHasContent = false;
    if (m_lastBlockPlain) {
        m_run += QChar(QChar::ParagraphSeparator);
    } else {
        commitRun();
        // The previous block carries its own format, so the new block is inserted with an explicit
        // default format rather than taking on that one.
        m_cursor.insertBlock(QTextBlockFormat(), m_runFormat);
        m_lastBlockPlain = true;
    }
}

// Text from the input never carries what Qt would take for structure: paragraph, frame or object marks, controls.
void Parser::appendBodyText(const QString& text)
{
    const auto structural = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t') || u == QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter ||
               u == 0xFDD0 || u == 0xFDD1;
    };
    // Most text has no structural characters and is appended whole.
    if (std::none_of(text.begin(), text.end(), structural)) {
        m_run += text;
        return;
    }
    for (const QChar c : text) {
        if (!structural(c))
            m_run += c;
    }
}

void Parser::commitRun()
{
    if (m_run.isEmpty())
        return;
    // The run's paragraph separators become real blocks, all with the default block format.
    m_cursor.insertText(m_run, m_runFormat);
    m_run.clear();
    m_blockHasContent = true;
}

void Parser::updateRunFormat()
{
    if (!m_formatDirty)
        return;
    const QTextCharFormat format = charFormat();
    // States that build equal formats keep adding to one run.
    if (format != m_runFormat) {
        commitRun();
        m_runFormat = format;
    }
    m_formatDirty = false;
}

// Gives the paragraph being read its format, leaving the cursor in it.
void Parser::closeParagraph()
{
    syncTable();
    updateRunFormat();
    startPendingBlock();
    // A plain paragraph stays in the run with nothing applied, and it breaks any list sequence.
    if (paragraphIsPlain()) {
        m_previousList = nullptr;
    } else {
        // A formatted paragraph's text must be in the document before its block format is set.
        commitRun();
        finishBlock();
        m_lastBlockPlain = false;
    }
}

void Parser::endParagraph()
{
    closeParagraph();
    m_pendingParagraph = true;
}

bool Parser::paragraphIsPlain() const
{
    const ParaState& p = m_stack.back().para;
    return p.alignment == 0 && p.leftTwips == 0 && p.firstTwips == 0 && !(p.spaceMultiple && p.spaceTwips > 0) &&
           p.beforeTwips == 0 && p.afterTwips == 0 && p.rightTwips == 0 && p.tabs.isEmpty() && p.listOverride <= 0 &&
           p.oldNumbering == NumberingNone;
}

// Gives the cursor's block the paragraph attributes in force now, including its place in a list.
void Parser::finishBlock()
{
    const ParaState& p = state().para;
    QTextBlockFormat format;
    switch (p.alignment) {
    case 1:
        format.setAlignment(Qt::AlignRight);
        break;
    case 2:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case 3:
        format.setAlignment(Qt::AlignJustify);
        break;
    default:
        break;
    }
    if (p.spaceMultiple && p.spaceTwips > 0)
        setLineSpacing(format, p.spaceTwips >= 420 ? SpacingDouble : p.spaceTwips >= 300 ? SpacingOneAndHalf : 0);
    // 20 twips make a point, and zero values stay unset.
    setParagraphSpacing(format, p.beforeTwips / 20.0, p.afterTwips / 20.0, p.rightTwips / 20.0);
    if (!p.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs = p.tabs;
        for (QTextOption::Tab& tab : tabs)
            tab.position = tab.position / 20.0;
        // Qt takes the first stop in list order past the text, so the stops must be in position
        // order whatever order the file gave them in.
        std::stable_sort(tabs.begin(), tabs.end(),
                         [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
        setTabStops(format, tabs);
    }

    int number = NumberingNone;
    bool wordList = false;
    // \ls resolves through the override table to a \listid, and through that to the format of the
    // level. An \ls with no definition reads as bullets.
    if (p.listOverride > 0) {
        wordList = true;
        number = NumberingBullet;
        const auto over = m_overrides.find(p.listOverride);
        if (over != m_overrides.end()) {
            const auto list = m_lists.find(over->second);
            if (list != m_lists.end() && size_t(p.listLevel) < list->second.size())
                number = numberingFromLevelFormat(list->second[p.listLevel].format);
        }
    } else {
        number = p.oldNumbering;
    }

    // RTF's \li is the left edge of the lines after the first, and \fi is the first line's offset
    // from it. \li720\fi-360 gives a first line at 18 pt and an 18 pt hanging indent, for a 36 pt
    // margin.
    if (p.leftTwips != 0 || p.firstTwips != 0 || number != NumberingNone) {
        const qreal first = (p.leftTwips + p.firstTwips) / 20.0;
        const qreal left = -p.firstTwips / 20.0;
        setIndents(format, first, left, number != NumberingNone);
    }
    // Blocks are created with the default format, so only paragraphs with attributes need one.
    static const QTextBlockFormat plain;
    if (format != plain)
        m_cursor.setBlockFormat(format);
    // An empty paragraph takes the run's character format, so its height and list marker match the
    // text around it.
    if (!m_blockHasContent)
        m_cursor.setBlockCharFormat(m_runFormat);

    if (number == NumberingNone) {
        m_previousList = nullptr;
        return;
    }
    QTextList* list = nullptr;
    if (wordList) {
        const auto key = std::make_pair(p.listOverride, p.listLevel);
        const auto known = m_wordLists.find(key);
        if (known != m_wordLists.end())
            list = known->second;
    } else if (m_previousList && !m_previousWasOld) {
        // fall through: a rich-edit list never continues a word-processor list
    } else if (m_previousList && m_previousNumbering == number) {
        // A rich-edit paragraph continues the previous list only when that list also came from
        // rich-edit numbering and has the same numbering.
        list = m_previousList;
    }
    // Qt revisits every item of a list each time one joins it, so long lists are split into runs. Bullets look the
    // same either way; numbers restart only after a thousand items, which keeps the cost linear.
    // Once a document has spent that work, numbered lists get short runs too, so no input takes much longer than
    // its plain text would.
    const bool longRuns = number != NumberingBullet && m_listWork < MaxListWork;
    if (list && list->count() >= (longRuns ? MaxNumberedRun : MaxBulletRun))
        list = nullptr;
    // Each join counts the items Qt revisits toward the document's budget.
    if (list)
        m_listWork += list->count();
    if (list) {
        list->add(m_cursor.block());
    } else {
        QTextListFormat listFormat;
        listFormat.setStyle(listStyle(number));
        listFormat.setIndent(0);
        list = m_cursor.createList(listFormat);
        if (wordList)
            m_wordLists[std::make_pair(p.listOverride, p.listLevel)] = list;
    }
    m_previousList = list;
    m_previousNumbering = number;
    m_previousWasOld = !wordList;
}

void Parser::insertPicture()
{
    // Pictures outside body text, or in groups past the depth limit, are dropped.
    if (m_stack.empty() || m_overflow > 0 || m_stack.back().dest != Destination::Text)
        return;
    // Only PNG and JPEG data whose first bytes match its declared format is considered.
    const bool png = m_picture.kind == PictureKind::Png && m_picture.data.startsWith("\x89PNG");
    const bool jpeg = m_picture.kind == PictureKind::Jpeg && m_picture.data.startsWith("\xFF\xD8");
    if (!png && !jpeg)
        return;
    QBuffer buffer(&m_picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png ? "png" : "jpeg");
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.isEmpty())
        return;
    // A picture whose data is cut short would show, then be lost at the next save: only whole
    // pictures enter the note.
    if (pixels.width() > 16384 || pixels.height() > 16384 || reader.read().isNull())
        return;
    syncTable();

    // Each picture gets a resource name unique in the process, so several documents read in one
    // run never share an image.
    const QString name = QStringLiteral("rtf-image-%1").arg(++imageCounter);
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), m_picture.data);
    QTextImageFormat image;
    image.setName(name);
    const int scaleX = m_picture.scaleX > 0 ? m_picture.scaleX : 100;
    const int scaleY = m_picture.scaleY > 0 ? m_picture.scaleY : 100;
    // Goals are in twips and 15 twips make a pixel at 96 per inch. \picwgoal1440 gives 96 px, and
    // \picscalex50 halves that to 48.
    const qreal width = m_picture.widthGoal > 0 ? m_picture.widthGoal / 15.0 : pixels.width();
    const qreal height = m_picture.heightGoal > 0 ? m_picture.heightGoal / 15.0 : pixels.height();
    image.setWidth(qMin(width * scaleX / 100.0, 100000.0));
    image.setHeight(qMin(height * scaleY / 100.0, 100000.0));

    // Text before the picture is committed in its own format, and any pending paragraph starts,
    // before the image goes in at the cursor.
    updateRunFormat();
    startPendingBlock();
    commitRun();
    m_cursor.insertImage(image);
    m_blockHasContent = true;
}

// Tables. RTF marks each paragraph of a table with \intbl, ends a cell with \cell and a row with \row; the
// row definition (\trowd, one \cellx per cell) comes before the row's cells. Cells are placed by their order
// in the row: the first row's edges give the column widths, merge marks (\clmrg, \clvmrg) join a cell to the
// one left of or above it. A cell opens only when content reaches it, so a row ends without an empty cell after
// its last \cell.

// Puts the cursor where the coming content belongs: in the current cell, or after a table that has ended.
void Parser::syncTable()
{
    if (m_tablesExhausted)
        return;
    // Outside a table paragraph and an open row, any table in progress ends.
    if (!state().para.inTable && !m_rowOpen) {
        if (m_table)
            endTable();
        return;
    }
    // The first table content creates the table, the first content after \row appends a row, and
    // the first content after \cell moves to the next cell.
    if (!m_table)
        startTable();
    else if (!m_rowOpen)
        startRow();
    else if (m_cellClosed)
        nextCell();
}

// Returns false, and ends the current table, once the document has used its budget of table cells.
bool Parser::spendCells(int cells)
{
    // Every cell counts against one budget for the whole document, whether it comes from a new
    // table, a new row or a new column.
    if (m_tableCells + cells <= MaxTableCells) {
        m_tableCells += cells;
        return true;
    }
    m_tablesExhausted = true;
    if (m_table)
        endTable();
    return false;
}

void Parser::startTable()
{
    commitRun();
    m_columnRights.clear();
    // Column widths come only from a rising definition; otherwise the layout sizes the columns.
    if (m_definitionRises) {
        for (const CellDefinition& cell : m_rowDefinition)
            m_columnRights.push_back(cell.right);
    }
    // At least one column, even for a row with no \cellx.
    const int columns = qBound(1, int(m_rowDefinition.size()), MaxTableColumns);
    if (!spendCells(columns))
        return;
    // The table takes the place of the paragraph that was about to start.
    m_pendingParagraph = false;
    m_table = m_cursor.insertTable(1, columns, tableFormat(m_columnRights));
    m_tableRow = 0;
    openRow();
}

void Parser::startRow()
{
    commitRun();
    // A table that reaches MaxTableRows ends, and the row starts a new table with the current
    // definition.
    if (m_tableRow + 1 >= MaxTableRows) {
        endTable();
        startTable();
        return;
    }
    // The grid gains any edges the new row needs before the row is appended.
    fitGrid();
    if (!m_table || !spendCells(m_table->columns()))
        return;
    m_table->appendRows(1);
    ++m_tableRow;
    openRow();
}

void Parser::openRow()
{
    m_rowOpen = true;
    m_cellClosed = false;
    m_tableColumn = 0;
    m_rowCell = 0;
    enterCell();
}

void Parser::nextCell()
{
    commitRun();
    m_cellClosed = false;
    // A defined cell ends at its own edge, even when it lies under a wider merged cell; a cell
    // without a definition ends where the cell holding it does.
    const QTextTableCell current = m_table->cellAt(m_tableRow, m_tableColumn);
    const int next = m_rowCell < int(m_rowDefinition.size()) ? m_tableColumn + spanOfCell()
                                                             : current.column() + current.columnSpan();
    // The next cell always starts at least one column to the right, even when the span gives
    // nothing.
    m_tableColumn = qMax(m_tableColumn + 1, next);
    ++m_rowCell;
    enterCell();
}

void Parser::enterCell()
{
    // A cell past the last column adds a column, spending one cell per row, with an edge 1440
    // twips past the last one. At the column limit it shares the last column instead.
    if (m_tableColumn >= m_table->columns()) {
        const bool room = m_table->columns() < MaxTableColumns;
        if (room && !spendCells(m_table->rows()))
            return;
        if (room) {
            m_table->appendColumns(1);
            if (!m_columnRights.empty())
                m_columnRights.push_back(m_columnRights.back() + 1440);
        } else {
            m_tableColumn = m_table->columns() - 1; // further cells share the last one
        }
    }
    if (m_rowCell < int(m_rowDefinition.size()))
        mergeCell(m_rowDefinition[size_t(m_rowCell)]);
    const int span = spanOfCell();
    const QTextTableCell start = m_table->cellAt(m_tableRow, m_tableColumn);
    // Columns are merged only from a lone cell, so an existing merge is never merged over.
    if (span > 1 && start.row() == m_tableRow && start.column() == m_tableColumn && start.columnSpan() == 1 &&
        start.rowSpan() == 1)
        m_table->mergeCells(m_tableRow, m_tableColumn, 1, span);
    const QTextTableCell cell = m_table->cellAt(m_tableRow, m_tableColumn);
    // A covered cell lies inside a merge that starts elsewhere; its content goes into that merged
    // cell.
    m_cellCovered = cell.row() != m_tableRow || cell.column() != m_tableColumn;
    m_cursor = cell.lastCursorPosition();
    m_pendingParagraph = false;
    // Block length counts the block separator, so a length of 1 means the block is empty.
    m_blockHasContent = m_cursor.block().length() > 1;
    m_lastBlockPlain = true;
    m_previousList = nullptr;
}

void Parser::mergeCell(const CellDefinition& definition)
{
    const QTextTableCell here = m_table->cellAt(m_tableRow, m_tableColumn);
    if (here.row() != m_tableRow || here.column() != m_tableColumn)
        return; // already covered
    if (definition.mergesUp && m_tableRow > 0) {
        const QTextTableCell above = m_table->cellAt(m_tableRow - 1, m_tableColumn);
        // Merging up extends the cell above down to this row, across its whole column span, when
        // it starts at this column.
        if (above.column() == m_tableColumn)
            m_table->mergeCells(above.row(), above.column(), m_tableRow - above.row() + 1, above.columnSpan());
    } else if (definition.mergesLeft && m_tableColumn > 0) {
        const QTextTableCell left = m_table->cellAt(m_tableRow, m_tableColumn - 1);
        // Merging left widens a one-row cell on the left to reach this column.
        if (left.row() == m_tableRow && left.rowSpan() == 1)
            m_table->mergeCells(m_tableRow, left.column(), 1, m_tableColumn - left.column() + 1);
    }
}

// Gives the table a column edge for every cell edge of the coming row, so a cell as wide as two of
// another row's spans both.
void Parser::fitGrid()
{
    if (m_columnRights.empty() || !m_definitionRises)
        return;
    bool changed = false;
    for (const CellDefinition& cell : m_rowDefinition) {
        // An edge within EdgeTolerance of an existing one matches it. With edges 2000 and 4000,
        // 3990 matches 4000, while 3000 splits the column that ends at 4000.
        const auto at = std::lower_bound(m_columnRights.begin(), m_columnRights.end(), cell.right - EdgeTolerance);
        if (at != m_columnRights.end() && *at <= cell.right + EdgeTolerance)
            continue;
        // No edge is added at the column limit, or once the grid or cell budget would be exceeded;
        // cells then span the nearest columns.
        if (m_table->columns() >= MaxTableColumns || m_gridWork + m_table->rows() > MaxGridWork ||
            !spendCells(m_table->rows()))
            break;
        m_gridWork += m_table->rows();
        if (at == m_columnRights.end()) {
            m_table->appendColumns(1);
            m_columnRights.push_back(cell.right);
        } else {
            splitColumn(int(at - m_columnRights.begin()), cell.right);
        }
        changed = true;
    }
    if (changed && m_table) {
        QTextTableFormat format = m_table->format();
        format.setColumnWidthConstraints(columnWidths(m_columnRights));
        m_table->setFormat(format);
    }
}

// Cuts `column` at `edge`: the left part keeps the column's cells, which now span the right part too.
void Parser::splitColumn(int column, int edge)
{
    m_table->insertColumns(column + 1, 1);
    // The new edge goes in before the split column's old edge, so the left part keeps the column's
    // index.
    m_columnRights.insert(m_columnRights.begin() + column, edge);
    for (int row = 0; row < m_table->rows(); ++row) {
        const QTextTableCell cell = m_table->cellAt(row, column);
        const QTextTableCell added = m_table->cellAt(row, column + 1);
        // Qt has already widened a cell that spanned the cut; a cell merged from above is widened at its top row.
        if (cell.row() != row || added.column() != column + 1)
            continue;
        m_table->mergeCells(cell.row(), cell.column(), cell.rowSpan(), cell.columnSpan() + 1);
    }
}

// How many columns the current cell covers, by where its right edge falls among the table's edges.
int Parser::spanOfCell() const
{
    if (m_columnRights.empty() || m_rowCell >= int(m_rowDefinition.size()) || !m_definitionRises)
        return 1;
    const int edge = m_rowDefinition[size_t(m_rowCell)].right;
    int last = m_tableColumn;
    // With edges 2000, 3000 and 4000, a cell at column 0 whose edge is 4000 moves past each edge
    // under 3970 and so spans 3 columns.
    while (last + 1 < int(m_columnRights.size()) && m_columnRights[size_t(last)] < edge - EdgeTolerance)
        ++last;
    return qMin(last, m_table->columns() - 1) - m_tableColumn + 1;
}

void Parser::endCell()
{
    // A \cell mark outside any table, or after the cell budget is spent, reads as a tab.
    if (m_tablesExhausted || (!state().para.inTable && !m_rowOpen)) {
        addChar(QLatin1Char('\t'));
        return;
    }
    syncTable();
    // A covered cell holds no paragraph of its own: the format in force belongs to another cell. A
    // paragraph mark just before the cell mark ends the cell's last paragraph, not one more.
    if (!m_cellCovered && !m_pendingParagraph)
        closeParagraph();
    m_pendingParagraph = false;
    commitRun();
    m_cellClosed = true;
}

void Parser::endRow()
{
    if (m_tablesExhausted) {
        endParagraph();
        return;
    }
    if (!m_table && !state().para.inTable) {
        endParagraph(); // a row mark outside any table still ends its line
        return;
    }
    // \row with no open row, such as a second \row in a row, does nothing.
    if (!m_table || !m_rowOpen)
        return;
    // An open cell the row ends without \cell still gets its paragraph format.
    if (!m_cellClosed && !m_cellCovered && !m_pendingParagraph)
        closeParagraph();
    m_pendingParagraph = false;
    commitRun();
    m_rowOpen = false;
    m_cellClosed = false;
}

void Parser::endTable()
{
    commitRun();
    // The position just past the table is the first block after it.
    m_cursor.setPosition(m_table->lastPosition() + 1);
    // The paragraph after a table starts plain, whatever the one before the table was.
    const QTextBlock after = m_cursor.block();
    if (QTextList* list = after.textList())
        list->remove(after);
    m_cursor.setBlockFormat(QTextBlockFormat());
    m_table = nullptr;
    m_rowOpen = false;
    m_cellClosed = false;
    m_pendingParagraph = false;
    // That block may already hold text inserted before the table was built.
    m_blockHasContent = after.length() > 1;
    m_lastBlockPlain = true;
    m_previousList = nullptr;
}

} // namespace

bool RtfReader::read(const QByteArray& rtf, QTextDocument* doc)
{
    m_error.clear();
    if (!doc) {
        m_error = QStringLiteral("No document to read into.");
        return false;
    }
    qsizetype start = 0;
    // A UTF-8 byte-order mark and leading whitespace are allowed before "{\rtf".
    if (rtf.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\r' || rtf[start] == '\n' || rtf[start] == '\t'))
        ++start;
    if (rtf.mid(start, 5) != "{\\rtf") {
        m_error = QStringLiteral("The text is not RTF.");
        return false;
    }

    // Undo is restored afterwards, so the read never leaves steps in the document's undo history.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    // One edit block: otherwise every insertion lays out its paragraph again, which is quadratic in its length.
    QTextCursor batch(doc);
    batch.beginEditBlock();
    Parser parser(rtf, doc);
    const bool complete = parser.run(start);
    batch.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    if (!complete)
        m_error = QStringLiteral("The RTF ends before its last group is closed.");
    // A read that stops before its last group closes still returns true with the document filled;
    // the error text records the truncation for hasError.
    return true;
}

bool RtfReader::hasError() const
{
    return !m_error.isEmpty();
}

QString RtfReader::errorString() const
{
    return m_error;
}

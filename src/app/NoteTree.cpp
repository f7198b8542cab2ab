/*
 * Builds and reads the note list's tree lines, keeping each line's kind in its note-number column
 * and its state in its font. makeLine creates every line as a collator-sorted subclass, and the
 * add methods hang books under the one stored root and notes under a book, so addRoot must come
 * first. The static helpers classify a line, find its book and set its look without needing a
 * NoteTree instance. The selection and background calls pass straight through to the wrapped
 * QTreeWidget.
 */
#include "app/NoteTree.h"

#include "store/LocalPath.h"

#include "store/BgrColor.h"

#include <QCollator>
#include <QTreeWidget>

namespace {

// Lines sort the way people read titles: "apple" before "Zebra".
class NoteTreeLine final : public QTreeWidgetItem {
public:
    // Compares the two lines' texts in the tree's current sort column, or column 0 when the line
    // is not in a tree; with case ignored, "apple" sorts before "Zebra".
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return collator().compare(text(column), other.text(column)) < 0;
    }

private:
    static const QCollator& collator()
    {
        // Built once on first use and shared by every line, so sorting a large tree does not set
        // up a collator per comparison.
        static const QCollator instance = [] {
            QCollator c;
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        return instance;
    }
};

// Every line goes through here, so every line gets the case-insensitive ordering.
QTreeWidgetItem* makeLine(const QString& text, const QString& noteNum)
{
    auto* line = new NoteTreeLine;
    line->setText(NoteTree::TitleColumn, text);
    line->setText(NoteTree::NoteNumColumn, noteNum);
    return line;
}

} // namespace

NoteTree::NoteTree(QTreeWidget* tree)
    : m_tree(tree)
{}

NoteTree::Kind NoteTree::kindOf(const QTreeWidgetItem* line)
{
    if (!line)
        return Kind::None;
    // toInt yields 0 for empty or non-numeric text, so a line whose number column holds anything
    // unreadable is taken for a book.
    const int number = line->text(NoteNumColumn).toInt();
    if (number == -1)
        return Kind::Root;
    if (number == 0)
        return Kind::Book;
    if (number == -2)
        return Kind::ClosedNote;
    // Any other number is a slot, with no range check here: text "7" makes a note line for slot 7.
    return Kind::Note;
}

int NoteTree::slotOf(const QTreeWidgetItem* line)
{
    // Anything but an open note yields 0, the same "no slot" value NoteTable uses.
    return kindOf(line) == Kind::Note ? line->text(NoteNumColumn).toInt() : 0;
}

QTreeWidgetItem* NoteTree::bookOf(QTreeWidgetItem* line)
{
    switch (kindOf(line)) {
    case Kind::Book:
        return line;
    case Kind::Note:
    case Kind::ClosedNote:
        return line->parent();
    default:
        return nullptr;
    }
}

void NoteTree::setLook(QTreeWidgetItem* line, Look look)
{
    QFont font = line->font(TitleColumn);
    QColor color;
    // The font carries state: isHiddenLook reads the italic back, so HiddenNote must be the only
    // italic look.
    font.setBold(look == Look::BookLine);
    font.setItalic(look == Look::HiddenNote);
    switch (look) {
    case Look::BookLine:
        color = BgrColor::toQColor(0xFF0000);
        break;
    case Look::ShownNote:
        color = Qt::black;
        break;
    case Look::HiddenNote:
        color = BgrColor::toQColor(0x808080);
        break;
    case Look::ClosedNote:
        color = BgrColor::toQColor(0x0000FF);
        break;
    }
    // Only the Title and Alarm columns are styled; the note-number and closed-file columns keep
    // their defaults.
    for (int column = TitleColumn; column <= AlarmColumn; ++column) {
        line->setFont(column, font);
        line->setForeground(column, color);
    }
}

bool NoteTree::isHiddenLook(const QTreeWidgetItem* line)
{
    // A book or closed-note line never counts as hidden, even if its font were italic.
    return line && line->font(TitleColumn).italic() && kindOf(line) == Kind::Note;
}

QTreeWidgetItem* NoteTree::addRoot(const QString& name)
{
    // addBook and every book lookup go through the root stored here, so this must run before any
    // book is added.
    m_root = makeLine(name, QStringLiteral("-1"));
    setLook(m_root, Look::BookLine);
    m_tree->addTopLevelItem(m_root);
    return m_root;
}

QTreeWidgetItem* NoteTree::addBook(const QString& name)
{
    // The shown text is the display form of the directory name, while the raw name rides along in
    // the title column's UserRole data.
    QTreeWidgetItem* book = makeLine(LocalPath::forDisplay(name), QStringLiteral("0"));
    // The line's text is what the user sees and edits; the directory name stays with the line
    // until a rename of the directory succeeds.
    book->setData(TitleColumn, Qt::UserRole, name);
    book->setFlags(book->flags() | Qt::ItemIsEditable);
    setLook(book, Look::BookLine);
    m_root->addChild(book);
    return book;
}

QTreeWidgetItem* NoteTree::addNoteLine(QTreeWidgetItem* book, int slot, const QString& text)
{
    QTreeWidgetItem* line = makeLine(text, QString::number(slot));
    setLook(line, Look::ShownNote);
    book->addChild(line);
    return line;
}

QTreeWidgetItem* NoteTree::addClosedLine(QTreeWidgetItem* book, const QString& text, const QString& path)
{
    QTreeWidgetItem* line = makeLine(text, QStringLiteral("-2"));
    line->setText(ClosedFileColumn, path);
    setLook(line, Look::ClosedNote);
    book->addChild(line);
    return line;
}

QTreeWidgetItem* NoteTree::findBook(const QString& name) const
{
    // Matches on the shown title text, not the stored directory name; without a root it finds
    // nothing.
    for (int i = 0; m_root && i < m_root->childCount(); ++i) {
        if (m_root->child(i)->text(TitleColumn) == name)
            return m_root->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* NoteTree::firstBook() const
{
    return m_root && m_root->childCount() > 0 ? m_root->child(0) : nullptr;
}

int NoteTree::bookCount() const
{
    return m_root ? m_root->childCount() : 0;
}

QTreeWidgetItem* NoteTree::selected() const
{
    return m_tree->currentItem();
}

void NoteTree::select(QTreeWidgetItem* line)
{
    m_tree->setCurrentItem(line);
}

void NoteTree::setBackground(int bgrColor)
{
    m_background = bgrColor;
    QPalette palette = m_tree->palette();
    // The palette's Base colour fills the area behind the lines; the BGR value is kept as given
    // for background() to return.
    palette.setColor(QPalette::Base, BgrColor::toQColor(bgrColor));
    m_tree->setPalette(palette);
}

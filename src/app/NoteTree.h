#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The note list's tree: one root line, one line per book, one per open note and, on demand,
// one per closed note. A line's kind is told by its hidden note-number column: "-1" the root,
// "0" a book, 1..100 a note's slot, "-2" a closed note.
class NoteTree final {
public:
    enum Column { TitleColumn = 0, AlarmColumn = 1, NoteNumColumn = 2, ClosedFileColumn = 3 };
    enum class Kind { None, Root, Book, Note, ClosedNote };
    enum class Look { BookLine, ShownNote, HiddenNote, ClosedNote };

    explicit NoteTree(QTreeWidget* tree);

    QTreeWidget* widget() const { return m_tree; }

    static Kind kindOf(const QTreeWidgetItem* line);
    static int slotOf(const QTreeWidgetItem* line);
    // The book a line belongs to: the line itself for a book, its parent for a note.
    static QTreeWidgetItem* bookOf(QTreeWidgetItem* line);
    static void setLook(QTreeWidgetItem* line, Look look);
    static bool isHiddenLook(const QTreeWidgetItem* line);

    QTreeWidgetItem* root() const { return m_root; }
    QTreeWidgetItem* addRoot(const QString& name);
    QTreeWidgetItem* addBook(const QString& name);
    QTreeWidgetItem* addNoteLine(QTreeWidgetItem* book, int slot, const QString& text);
    QTreeWidgetItem* addClosedLine(QTreeWidgetItem* book, const QString& text, const QString& path);
    QTreeWidgetItem* findBook(const QString& name) const;
    QTreeWidgetItem* firstBook() const;
    int bookCount() const;

    QTreeWidgetItem* selected() const;
    void select(QTreeWidgetItem* line);

    void setBackground(int bgrColor);
    int background() const { return m_background; }

private:
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_root = nullptr;
    int m_background = 0xFFFFFF;
};

#pragma once

#include "platform/Prompter.h"

class QWidget;

// The desktop's dialogs: QMessageBox, QInputDialog, QFileDialog, QColorDialog, QFontDialog.
class DialogPrompter final : public Prompter {
public:
    explicit DialogPrompter(QWidget* owner = nullptr)
        : m_owner(owner)
    {}

    void message(const QString& caption, const QString& text) override;
    bool question(const QString& caption, const QString& text, Answer defaultAnswer = Answer::Yes) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& defaultText) override;
    std::optional<QString> inputPassword(const QString& caption, const QString& prompt) override;
    QString openFileName(const QString& caption, const QString& directory, const QStringList& filters,
                         int initialFilter) override;
    QString saveFileName(const QString& caption, const QString& directory, const QString& proposedName,
                         const QStringList& filters, int initialFilter) override;
    std::optional<int> chooseColor(int initial, QList<int>& customColors) override;
    std::optional<QFont> chooseFont(const QFont& initial, QColor& color) override;
    void beep() override;

    // "Description|pattern" pairs to Qt filter strings: the description, then the patterns in
    // parentheses, which the file dialog keeps out of sight.
    static QStringList qtFilters(const QStringList& filters);

private:
    // The window the dialog belongs to: the given owner, else the modal window that is open, else
    // the active window.
    QWidget* owner() const;

    QWidget* m_owner = nullptr;
};

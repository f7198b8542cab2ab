/*
 * Shows the desktop's dialogs for the program's questions. Each call finds its parent through
 * owner(), turns "\r\n" texts into Qt line breaks, runs the dialog modally, and maps a cancel to
 * nullopt or an empty string. The file dialogs share makeFileDialog, which converts
 * "Description|pattern" filters with qtFilters. Colours cross the interface as 0x00BBGGRR ints
 * through BgrColor, and the font dialog gets a colour button added.
 */
#include "platform/DialogPrompter.h"

#include "rtf/RichTextAttributes.h"
#include "store/BgrColor.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The order matters: pairs are replaced first, so "a\r\nb" gives one break, and only then is a
// lone "\r" made a break of its own.
QString screenText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The caller owns the returned dialog and deletes it after exec.
QFileDialog* makeFileDialog(QWidget* owner, const QString& caption, const QString& directory,
                            const QStringList& filters, int initialFilter)
{
    auto* dialog = new QFileDialog(owner, caption, directory);
    // Each filter shows the program's own description; the patterns Qt matches ride along hidden.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList qtFilters = DialogPrompter::qtFilters(filters);
    dialog->setNameFilters(qtFilters);
    // initialFilter counts from 1: with three filters, 2 selects the second, while 0 or 4 leaves
    // Qt's default, the first.
    if (initialFilter >= 1 && initialFilter <= qtFilters.size())
        dialog->selectNameFilter(qtFilters.at(initialFilter - 1));
    return dialog;
}

} // namespace

QWidget* DialogPrompter::owner() const
{
    if (m_owner)
        return m_owner;
    // A dialog without a parent is a window of its own, which the window manager may put under the
    // modal window that asked (a borderless or stay-on-top one especially), where it cannot be
    // seen nor answered while it blocks that window. Parented, it stays above it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Example: "Text file (*.TXT)|*.TXT" gives "Text file (*.TXT) (*.TXT)", and the dialog hides the
// last parentheses; "Notes", which has no bar, gives "Notes (*)"; "A|*.a;;*.b" drops the empty
// pattern and gives "A (*.a *.b)".
QStringList DialogPrompter::qtFilters(const QStringList& filters)
{
    QStringList result;
    for (const QString& filter : filters) {
        const int bar = filter.indexOf(QLatin1Char('|'));
        const QString description = bar < 0 ? filter : filter.left(bar);
        QStringList patterns =
            (bar < 0 ? QStringLiteral("*") : filter.mid(bar + 1)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file, as it does where these filters come from; Qt would want a dot.
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        result.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return result;
}

void DialogPrompter::message(const QString& caption, const QString& text)
{
    QMessageBox::information(owner(), caption, screenText(text));
}

bool DialogPrompter::question(const QString& caption, const QString& text, Answer defaultAnswer)
{
    const QMessageBox::StandardButton defaultButton = defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes;
    return QMessageBox::question(owner(), caption, screenText(text), QMessageBox::Yes | QMessageBox::No,
                                 defaultButton) == QMessageBox::Yes;
}

std::optional<QString> DialogPrompter::inputText(const QString& caption, const QString& prompt,
                                                 const QString& defaultText)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(owner(), caption, screenText(prompt), QLineEdit::Normal, defaultText, &ok);
    // OK with an empty field gives an empty string, which is told apart from a cancel.
    if (!ok)
        return std::nullopt;
    return answer;
}

std::optional<QString> DialogPrompter::inputPassword(const QString& caption, const QString& prompt)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(owner(), caption, screenText(prompt), QLineEdit::Password, {}, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

QString DialogPrompter::openFileName(const QString& caption, const QString& directory, const QStringList& filters,
                                     int initialFilter)
{
    QFileDialog* dialog = makeFileDialog(owner(), caption, directory, filters, initialFilter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // value(0) gives an empty string when nothing was selected, the same as a cancel.
    const QString chosen = dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    // Deleted at once, since otherwise the dialog would live as long as its parent, or for good
    // without one.
    delete dialog;
    return chosen;
}

QString DialogPrompter::saveFileName(const QString& caption, const QString& directory, const QString& proposedName,
                                     const QStringList& filters, int initialFilter)
{
    QFileDialog* dialog = makeFileDialog(owner(), caption, directory, filters, initialFilter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(proposedName);
    const QString chosen = dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    delete dialog;
    return chosen;
}

std::optional<int> DialogPrompter::chooseColor(int initial, QList<int>& customColors)
{
    // Only as many slots as both the list and Qt's custom colours have are copied in, and later
    // back out.
    for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, BgrColor::toQColor(customColors.at(i)));
    const QColor chosen = QColorDialog::getColor(BgrColor::toQColor(initial), owner());
    // The colours are read back before the cancel check, so custom colours the user edited are
    // kept even when the dialog is cancelled.
    for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i)
        customColors[i] = BgrColor::fromQColor(QColorDialog::customColor(i));
    if (!chosen.isValid())
        return std::nullopt;
    return BgrColor::fromQColor(chosen);
}

// Qt's font dialog has no colour of its own, as the Windows one has: a "Color..." button beside OK
// and Cancel picks it, and the sample shows it.
std::optional<QFont> DialogPrompter::chooseFont(const QFont& initial, QColor& color)
{
    QFontDialog dialog(initial, owner());
    // Qt's own dialog, not the platform's, so that its widgets can be searched and a button added
    // to them.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // An invalid colour starts as black, which the caller then gets back on OK.
    QColor chosen = color.isValid() ? color : QColor(Qt::black);
    QLineEdit* sample = nullptr;
    // The sample is the line edit showing that text; when none does, the colour can still be
    // picked but is not shown.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (edit->text() == QLatin1String("AaBbYyZz"))
            sample = edit;
    }
    const auto showColor = [sample, &chosen] {
        if (!sample)
            return;
        QPalette palette = sample->palette();
        palette.setColor(QPalette::Text, chosen);
        sample->setPalette(palette);
    };
    // Without a button box no colour button is added, and OK returns the starting colour.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* colorButton = buttons->addButton(QStringLiteral("Color..."), QDialogButtonBox::ActionRole);
        colorButton->setObjectName(QStringLiteral("FontColorBut"));
        // The references stay valid because the dialog, and with it this connection, ends before
        // the function returns.
        QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&dialog, &chosen, showColor] {
            const QColor picked = QColorDialog::getColor(chosen, &dialog);
            if (picked.isValid()) {
                chosen = picked;
                showColor();
            }
        });
    }
    showColor();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The caller's colour changes only on OK.
    color = chosen;
    QFont font = dialog.selectedFont();
    font.setFamily(fontFamilyName(font.family()));
    return font;
}

void DialogPrompter::beep()
{
    QApplication::beep();
}

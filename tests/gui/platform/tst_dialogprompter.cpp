/*
 * Drives DialogPrompter against real Qt dialogs. Most tests queue a zero-delay timer before making
 * a blocking prompt call, so the timer fires inside the dialog's own event loop, finds the dialog
 * as the active modal widget and answers it. Nested timers are used where one dialog opens a
 * second, or where the check must run inside a prompt raised from another modal loop. The filter
 * test alone calls a static conversion without opening any window.
 */
#include "platform/DialogPrompter.h"

#include <QColorDialog>
#include <QDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPushButton>
#include <QtTest>

// Registers the answer enum with Qt's metatype system, which QTest::addColumn and QFETCH need
// before they can carry it in a data row.
Q_DECLARE_METATYPE(Prompter::Answer)

// File filters arrive as "Description|pattern" pairs written for a platform where "*.*" is every
// file and the description may carry text after its pattern.
class TestDialogPrompter : public QObject {
    Q_OBJECT
private slots:
    void filtersKeepTheDescriptionAndMatchThePattern_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qtFilter");
        // The patterns are appended in parentheses even when the description already shows them,
        // so this row's pattern appears twice.
        QTest::addRow("plain") << "Rich text (*.RTF)|*.RTF"
                               << "Rich text (*.RTF) (*.RTF)";
        // The every-file pattern *.* becomes * in the Qt form, while the description's own text is
        // left as written.
        QTest::addRow("every file") << "All files (*.*)|*.*"
                                    << "All files (*.*) (*)";
        QTest::addRow("words after the pattern") << "All files (*.*)   USE CAUTION!|*.*"
                                                 << "All files (*.*)   USE CAUTION! (*)";
        // Patterns separated by semicolons are joined by spaces inside a single pair of
        // parentheses.
        QTest::addRow("several patterns") << "Pictures|*.BMP;*.JPG"
                                          << "Pictures (*.BMP *.JPG)";
        // A filter with no bar has no pattern and is given (*), which matches every file.
        QTest::addRow("no pattern") << "Anything"
                                    << "Anything (*)";
    }
    void filtersKeepTheDescriptionAndMatchThePattern()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qtFilter);
        QCOMPARE(DialogPrompter::qtFilters({filter}), QStringList{qtFilter});
    }

    // Enter answers with the button the caller made the default.
    void questionDefaultButton_data()
    {
        QTest::addColumn<Prompter::Answer>("defaultAnswer");
        QTest::addColumn<bool>("answer");
        QTest::addRow("yes") << Prompter::Answer::Yes << true;
        QTest::addRow("no") << Prompter::Answer::No << false;
    }
    void questionDefaultButton()
    {
        QFETCH(Prompter::Answer, defaultAnswer);
        QFETCH(bool, answer);
        DialogPrompter prompter(nullptr);
        // question blocks in its own event loop; this timer runs inside that loop, once the
        // message box is the active modal widget.
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(prompter.question(QStringLiteral("Caption"), QStringLiteral("Text"), defaultAnswer), answer);
    }

    // Every dialog belongs to the modal window that asked for it, so the window manager keeps it
    // above that window, where it can be answered.
    void dialogsOpenOverTheModalWindow_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"message", "question", "input", "colour", "file"})
            QTest::addRow("%s", kind) << QString::fromLatin1(kind);
    }
    void dialogsOpenOverTheModalWindow()
    {
        QFETCH(QString, kind);
        DialogPrompter prompter;
        QDialog window;
        QWidget* owner = nullptr;
        // The outer timer runs once window.exec has started its loop. It arms the inner timer
        // before making the blocking call, so the inner one fires inside the prompt's dialog loop
        // and can find that dialog.
        QTimer::singleShot(0, &window, [&] {
            QTimer::singleShot(0, &window, [&] {
                QWidget* asked = QApplication::activeModalWidget();
                // If the prompt showed nothing, the active modal widget is still window, owner
                // stays null and the comparison below fails. Otherwise the dialog's parent is
                // recorded and the dialog is rejected so the prompt returns.
                if (asked && asked != &window) {
                    owner = asked->parentWidget();
                    qobject_cast<QDialog*>(asked)->reject();
                }
                window.reject();
            });
            QList<int> customColors;
            if (kind == QLatin1String("message"))
                prompter.message(QStringLiteral("Caption"), QStringLiteral("Text"));
            else if (kind == QLatin1String("question"))
                prompter.question(QStringLiteral("Caption"), QStringLiteral("Text"));
            else if (kind == QLatin1String("input"))
                prompter.inputText(QStringLiteral("Caption"), QStringLiteral("Prompt"), QString());
            else if (kind == QLatin1String("colour"))
                prompter.chooseColor(0, customColors);
            else
                prompter.openFileName(QStringLiteral("Caption"), QString(), {}, 1);
        });
        window.exec();
        QCOMPARE(owner, &window);
    }

    // The font dialog picks a colour too, as the commands that use it expect.
    void fontDialogChoosesAColour()
    {
        DialogPrompter prompter(nullptr);
        // The colour dialog is opened by a button inside the font dialog, so a second timer is
        // armed before the click. It fires within the colour dialog's loop, sets the colour and
        // accepts; only after that does the click return and the font dialog get accepted.
        QTimer::singleShot(0, [] {
            QWidget* fontDialog = QApplication::activeModalWidget();
            QVERIFY(fontDialog);
            QTimer::singleShot(0, [] {
                auto* colors = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                QVERIFY(colors);
                colors->setCurrentColor(QColor(0x12, 0x34, 0x56));
                colors->accept();
            });
            QTest::mouseClick(fontDialog->findChild<QPushButton*>(QStringLiteral("FontColorBut")), Qt::LeftButton);
            qobject_cast<QDialog*>(fontDialog)->accept();
        });
        QColor color(Qt::black);
        // color is passed by reference and comes back holding the colour picked in the inner
        // dialog.
        const std::optional<QFont> font = prompter.chooseFont(QFont(QStringLiteral("DejaVu Sans"), 12), color);
        QVERIFY(font);
        QCOMPARE(color, QColor(0x12, 0x34, 0x56));
    }

    // Where two foundries make one family (the URW fonts come as OpenType and as Type 1), the dialog names the
    // family "P052 [urw]"; the font it gives back names the family alone.
    void fontDialogGivesTheFamilyName()
    {
        QString qualified;
        // The last family that starts with the bracketed prefix is kept. The test cannot run
        // unless those fonts are installed, which the check below reports.
        for (const QString& family : QFontDatabase::families()) {
            if (family.startsWith(QLatin1String("P052 [")))
                qualified = family;
        }
        QVERIFY2(!qualified.isEmpty(), "fonts-urw-base35 is not installed");
        DialogPrompter prompter(nullptr);
        QString shown;
        QTimer::singleShot(0, [&shown] {
            auto* fontDialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            QVERIFY(fontDialog);
            // Records the family the dialog itself shows, so it can be told apart from the family
            // of the font that is returned.
            shown = fontDialog->currentFont().family();
            fontDialog->accept();
        });
        QColor color(Qt::black);
        const std::optional<QFont> font = prompter.chooseFont(QFont(qualified, 12), color);
        QVERIFY(font);
        QCOMPARE(shown, qualified);
        // Both family() and families() must drop the bracketed part, so neither the single name
        // nor the list keeps the qualified form.
        QCOMPARE(font->family(), QStringLiteral("P052"));
        QCOMPARE(font->families(), QStringList{QStringLiteral("P052")});
    }
};

QTEST_MAIN(TestDialogPrompter)
#include "tst_dialogprompter.moc"

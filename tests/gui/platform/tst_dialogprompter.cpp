#include "platform/DialogPrompter.h"

#include <QtTest>

// File filters arrive as "Description|pattern" pairs written for a platform where "*.*" is every
// file and the description may carry text after its pattern.
class TestDialogPrompter : public QObject {
    Q_OBJECT
private slots:
    void filtersKeepTheDescriptionAndMatchThePattern_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qtFilter");
        QTest::addRow("plain") << "Rich text (*.RTF)|*.RTF"
                               << "Rich text (*.RTF) (*.RTF)";
        QTest::addRow("every file") << "All files (*.*)|*.*"
                                    << "All files (*.*) (*)";
        QTest::addRow("words after the pattern") << "All files (*.*)   USE CAUTION!|*.*"
                                                 << "All files (*.*)   USE CAUTION! (*)";
        QTest::addRow("several patterns") << "Pictures|*.BMP;*.JPG"
                                          << "Pictures (*.BMP *.JPG)";
        QTest::addRow("no pattern") << "Anything"
                                    << "Anything (*)";
    }
    void filtersKeepTheDescriptionAndMatchThePattern()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qtFilter);
        QCOMPARE(DialogPrompter::qtFilters({filter}), QStringList{qtFilter});
    }
};

QTEST_MAIN(TestDialogPrompter)
#include "tst_dialogprompter.moc"

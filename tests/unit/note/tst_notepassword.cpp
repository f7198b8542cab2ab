#include "note/NotePassword.h"

#include <QTest>

class NotePasswordTest : public QObject {
    Q_OBJECT
private slots:
    void storedForm_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::addRow("three letters") << QStringLiteral("abc") << QStringLiteral("bdf");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("case kept") << QStringLiteral("aA") << QStringLiteral("bC");
    }
    void storedForm()
    {
        QFETCH(QString, password);
        QFETCH(QString, stored);
        QCOMPARE(NotePassword::storedForm(password), stored);
        QCOMPARE(NotePassword::readBack(stored), password);
    }

    void storedFormWrapsAt256()
    {
        // 'z' (122) at position 135 is stored as code 257 mod 256.
        const QString stored = NotePassword::storedForm(QString(135, QLatin1Char('z')));
        QCOMPARE(stored.back(), QChar(1));
        QCOMPARE(NotePassword::readBack(stored), QString(135, QLatin1Char('z')));
    }

    // Character codes above one byte must survive the modulo, or the right password is refused.
    void anyCharacterReadsBack_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addRow("latin-1") << QStringLiteral("\u00e9t\u00e9\u00ff");
        QTest::addRow("euro") << QStringLiteral("\u20ac5");
        QTest::addRow("long") << QString(300, QLatin1Char('\xff'));
    }
    void anyCharacterReadsBack()
    {
        QFETCH(QString, password);
        NotePassword lock;
        lock.set(password);
        QVERIFY(lock.accepts(password));
        // "€" and "¬" share their low byte: one must not open the other's lock.
        QVERIFY(!lock.accepts(password + QLatin1Char('x')));
        QVERIFY(!lock.accepts(QStringLiteral("\u00ac5")));
    }
};

QTEST_GUILESS_MAIN(NotePasswordTest)
#include "tst_notepassword.moc"

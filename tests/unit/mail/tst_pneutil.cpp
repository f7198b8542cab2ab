/*
 * Table-driven tests of the PNeUtil helpers: IP address checks, time zone and mail date text,
 * address cleaning and splitting, generated names, temporary file names and percent rounding. Each
 * _data slot defines rows, and its partner slot fetches them with QFETCH and compares the result
 * of one call. Time zones are given as a bias in minutes, whose sign is the opposite of the UTC
 * offset, so -330 stands for 5 hours 30 ahead.
 */
#include "mail/PNeUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using namespace PNeUtil;
using namespace Qt::Literals::StringLiterals;

class TestPNeUtil : public QObject {
    Q_OBJECT
private slots:
    void ipAddress_data();
    void ipAddress();
    void timeZoneText_data();
    void timeZoneText();
    void timeZoneFollowsLocalOffset();
    void mailDate_data();
    void mailDate();
    void cleanAddress_data();
    void cleanAddress();
    void splitAddresses_data();
    void splitAddresses();
    void randomNames();
    void tempFileName();
    void roundedPercentHalvesToEven_data();
    void roundedPercentHalvesToEven();
};

void TestPNeUtil::ipAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isAddress");
    QTest::addRow("plain") << u"192.168.0.1"_s << true;
    QTest::addRow("zeros and max") << u"0.0.0.255"_s << true;
    // Each of the four parts must lie between 0 and 255, so 256 fails.
    QTest::addRow("part above 255") << u"1.2.3.256"_s << false;
    QTest::addRow("three parts") << u"10.0.1"_s << false;
    QTest::addRow("five parts") << u"1.2.3.4.5"_s << false;
    QTest::addRow("empty part") << u"1..3.4"_s << false;
    QTest::addRow("host name") << u"mail.example.com"_s << false;
    QTest::addRow("negative") << u"1.2.-3.4"_s << false;
    QTest::addRow("empty") << u""_s << false;
}

void TestPNeUtil::ipAddress() {
    QFETCH(QString, text);
    QFETCH(bool, isAddress);
    QCOMPARE(IsIPAddress(text), isAddress);
}

void TestPNeUtil::timeZoneText_data() {
    QTest::addColumn<int>("bias");
    QTest::addColumn<QString>("text");
    // A zero bias gives "GMT" rather than "+0000".
    QTest::addRow("UTC") << 0 << u"GMT"_s;
    QTest::addRow("India, 330 minutes ahead") << -330 << u"+0530"_s;
    QTest::addRow("New York winter, 300 minutes behind") << 300 << u"-0500"_s;
    // 765 minutes is 12 × 60 + 45, shown as hours and minutes: +1245.
    QTest::addRow("Chatham, 765 minutes ahead") << -765 << u"+1245"_s;
    QTest::addRow("Newfoundland") << 210 << u"-0330"_s;
}

void TestPNeUtil::timeZoneText() {
    QFETCH(int, bias);
    QFETCH(QString, text);
    QCOMPARE(TimeZoneText(bias), text);
}

void TestPNeUtil::timeZoneFollowsLocalOffset() {
    // offsetFromUtc is in seconds east of UTC; dividing by 60 and negating gives the bias, so an
    // offset of 3600 gives -60.
    QCOMPARE(TimeZoneBias(), -QDateTime::currentDateTime().offsetFromUtc() / 60);
    // 5 × 3600 + 1800 = 19800 seconds, +0530; without a bias, MailDate uses the time's own offset.
    const QDateTime zoned(QDate(2024, 7, 1), QTime(12, 0), Qt::OffsetFromUTC, 5 * 3600 + 1800);
    QVERIFY(MailDate(zoned).endsWith(QLatin1String(" +0530")));
}

void TestPNeUtil::mailDate_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<int>("bias");
    QTest::addColumn<QString>("text");
    QTest::addRow("single-digit day, padded time")
        << QDateTime(QDate(2024, 3, 5), QTime(9, 5, 3)) << -60 << u"Tue, 5 Mar 2024 09:05:03 +0100"_s;
    QTest::addRow("Sunday, December, midnight")
        << QDateTime(QDate(2023, 12, 31), QTime(0, 0, 0)) << 0 << u"Sun, 31 Dec 2023 00:00:00 GMT"_s;
    // The time is printed as given and only labelled with the bias, not shifted by it.
    QTest::addRow("24-hour clock") << QDateTime(QDate(2025, 1, 18), QTime(23, 59, 59)) << 300
                                   << u"Sat, 18 Jan 2025 23:59:59 -0500"_s;
}

void TestPNeUtil::mailDate() {
    QFETCH(QDateTime, when);
    QFETCH(int, bias);
    QFETCH(QString, text);
    // Day and month names stay English whatever the user's language.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString date = MailDate(when, bias);
    QLocale::setDefault(previous);
    QCOMPARE(date, text);
}

void TestPNeUtil::cleanAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("address");
    QTest::addRow("bare") << u" joe@example.com "_s << false << u"joe@example.com"_s;
    // wrap puts angle brackets around the cleaned address.
    QTest::addRow("wrapped") << u"joe@example.com"_s << true << u"<joe@example.com>"_s;
    // Only the text between the angle brackets is kept.
    QTest::addRow("angle brackets") << u"Joe <joe@example.com> x"_s << false << u"joe@example.com"_s;
    QTest::addRow("comment") << u"joe@example.com (Joe Bloggs)"_s << false << u"joe@example.com"_s;
    // Every comment in parentheses is removed, wherever it stands.
    QTest::addRow("two comments") << u"(a) joe@example.com (b)"_s << false << u"joe@example.com"_s;
    // When ")" comes before every "(", nothing counts as a comment and the text stays as it is.
    QTest::addRow(") before every (") << u")x( joe"_s << false << u")x( joe"_s;
    // A ">" before the "<" gives an empty address.
    QTest::addRow("> before <") << u"a>b<c"_s << false << u""_s;
}

void TestPNeUtil::cleanAddress() {
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(QString, address);
    QCOMPARE(CleanAddress(text, wrap), address);
}

void TestPNeUtil::splitAddresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("addresses");
    QTest::addRow("quoted name, brackets, comment")
        << u"\"Bloggs, Joe\" <Joe@Example.com>, ann@x.org (Ann)"_s << QStringList{u"joe@example.com"_s, u"ann@x.org"_s};
    // A trailing comma yields an empty last entry, while text of spaces only yields no entries at
    // all.
    QTest::addRow("trailing comma") << u"a@b.c,"_s << QStringList{u"a@b.c"_s, u""_s};
    QTest::addRow("empty") << u"   "_s << QStringList{};
    // An unmatched quote is dropped from the address.
    QTest::addRow("unmatched quote") << u"\"joe@x.org"_s << QStringList{u"joe@x.org"_s};
}

void TestPNeUtil::splitAddresses() {
    QFETCH(QString, text);
    QFETCH(QStringList, addresses);
    QCOMPARE(SplitAddresses(text), addresses);
}

void TestPNeUtil::randomNames() {
    const QDate today = QDate::currentDate();
    const QString id = MakeMessageId(QStringLiteral("myhost"));
    // Today's date with dots, then 8 letters from a to t, then the host given.
    const QRegularExpression idForm(
        QStringLiteral("^<PNe\\.%1\\.[a-t]{8}@myhost>$").arg(today.toString(QStringLiteral("yyyy\\.MM\\.dd"))));
    QVERIFY2(idForm.match(id).hasMatch(), qPrintable(id));
    // Boundaries are 12 letters from a to y, and two calls must give different ones.
    QVERIFY(QRegularExpression(QStringLiteral("^--_PNe_bound_[a-y]{12}$")).match(MakeBoundary()).hasMatch());
    QVERIFY(MakeBoundary() != MakeBoundary());
}

void TestPNeUtil::tempFileName() {
    const QString name = MakeTempFileName();
    const QFileInfo info(name);
    QVERIFY(info.fileName().startsWith(QLatin1String("PNe")));
    // Both sides are absolute, so the name lies directly in the temporary directory.
    QCOMPARE(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // Only a name is made; no file is created.
    QVERIFY(!info.exists());
    QVERIFY(MakeTempFileName() != name);
}

void TestPNeUtil::roundedPercentHalvesToEven_data() {
    QTest::addColumn<qint64>("part");
    QTest::addColumn<qint64>("whole");
    QTest::addColumn<int>("percent");
    // Exact halves round to the even neighbour: 12.5 becomes 12 and 37.5 becomes 38.
    QTest::addRow("12.5 down") << qint64(1) << qint64(8) << 12;
    QTest::addRow("37.5 up") << qint64(3) << qint64(8) << 38;
    QTest::addRow("33.3") << qint64(1) << qint64(3) << 33;
    QTest::addRow("66.7") << qint64(2) << qint64(3) << 67;
    // Zero of zero counts as 100.
    QTest::addRow("empty whole") << qint64(0) << qint64(0) << 100;
    // Both values exceed the 32-bit range; 3 of 4 billion must still give 75.
    QTest::addRow("large file") << qint64(3'000'000'000) << qint64(4'000'000'000) << 75;
}

void TestPNeUtil::roundedPercentHalvesToEven() {
    QFETCH(qint64, part);
    QFETCH(qint64, whole);
    QFETCH(int, percent);
    QCOMPARE(int(roundedPercent(part, whole)), percent);
}

QTEST_GUILESS_MAIN(TestPNeUtil)
#include "tst_pneutil.moc"

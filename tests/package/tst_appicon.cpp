// The application icon compiled into the program: every size is there and draws, and the
// scalable one renders, so the windows and the tray never fall back to a blank icon.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest>

class TestAppIcon : public QObject {
    Q_OBJECT

private slots:
    void pngSizes_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }

    void pngSizes()
    {
        QFETCH(int, size);
        const QImage image(QStringLiteral(":/icons/plimnotes-%1.png").arg(size));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // The note sits in the middle of a transparent square: the corners stay clear.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY(qAlpha(image.pixel(size / 2, size / 2)) > 200);
    }

    void scalableRenders()
    {
        const QIcon icon(QStringLiteral(":/icons/plimnotes.svg"));
        const QImage image = icon.pixmap(QSize(96, 96)).toImage();
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(96, 96));
        QVERIFY(qAlpha(image.pixel(48, 48)) > 200);
    }
};

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"

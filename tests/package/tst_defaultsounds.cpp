// The default sounds made by the build: each must be a WAV file the sound layer plays (16-bit
// PCM mono), short, audible without clipping, and free of clicks at its ends.

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// What readWav found: the fmt fields, the 16-bit samples scaled to -1..1, or a message in error
// when the file cannot be used.
struct Wav {
    QString error;
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QVector<double> samples; // -1 .. 1
};

// RIFF stores numbers little-endian; callers make sure the bytes at the offset are there.
quint32 u32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

Wav readWav(const QString& path)
{
    Wav wav;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        wav.error = QStringLiteral("cannot open ") + path;
        return wav;
    }
    const QByteArray bytes = file.readAll();
    // The size check comes first so the read at offset 4 stays in range; the RIFF length must
    // equal the file size less its 8-byte header.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE" ||
        u32(bytes, 4) != quint32(bytes.size() - 8)) {
        wav.error = QStringLiteral("not a RIFF WAVE file of the stated size");
        return wav;
    }
    bool haveFormat = false;
    // Walks the chunks after the 12-byte header; each starts with a 4-byte id and a 4-byte length.
    for (int at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const int size = int(u32(bytes, at + 4));
        const int body = at + 8;
        // A length above INT_MAX turns negative in the cast and is rejected, like one running past
        // the end.
        if (size < 0 || body + size > bytes.size()) {
            wav.error = QStringLiteral("chunk runs past the end");
            return wav;
        }
        if (id == "fmt " && size >= 16) {
            wav.format = u16(bytes, body);
            wav.channels = u16(bytes, body + 2);
            wav.rate = int(u32(bytes, body + 4));
            wav.bits = u16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data" && haveFormat && wav.bits == 16) {
            for (int i = 0; i + 1 < size; i += 2)
                wav.samples.append(qFromLittleEndian<qint16>(bytes.constData() + body + i) / 32768.0);
        }
        // RIFF pads odd-length chunks with one byte, so a length of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    if (!haveFormat || wav.samples.isEmpty())
        wav.error = QStringLiteral("no format or no samples");
    return wav;
}

} // namespace

class TestDefaultSounds : public QObject {
    Q_OBJECT

private slots:
    void soundIsShortCleanPcm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("maxSeconds");
        QTest::addRow("hint drip") << QStringLiteral("Drip1.wav") << 1.0;
        QTest::addRow("new note pop") << QStringLiteral("pop.wav") << 1.0;
        QTest::addRow("delete buzz") << QStringLiteral("VRRRT.wav") << 1.0;
        QTest::addRow("typing click") << QStringLiteral("TYPING.wav") << 0.2;
        QTest::addRow("alarm chime") << QStringLiteral("ALARM.WAV") << 2.0;
    }

    void soundIsShortCleanPcm()
    {
        QFETCH(QString, name);
        QFETCH(double, maxSeconds);
        const Wav wav = readWav(QDir(QStringLiteral(PLIM_SOUND_DIR)).filePath(name));
        QVERIFY2(wav.error.isEmpty(), qPrintable(wav.error));
        QCOMPARE(wav.format, 1);
        QCOMPARE(wav.channels, 1);
        QCOMPARE(wav.bits, 16);
        QVERIFY(wav.rate >= 22050);

        // Samples equal frames because mono was required above; 11025 samples at 22050 Hz give 0.5
        // s.
        const double seconds = double(wav.samples.size()) / wav.rate;
        QVERIFY2(seconds > 0.02 && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

        double peak = 0;
        for (double s : wav.samples)
            peak = std::max(peak, std::fabs(s));
        QVERIFY2(peak > 0.2, "too quiet to hear");
        QVERIFY2(peak < 0.95, "clipped");

        // A sound that starts or stops away from zero clicks in the speakers.
        QVERIFY(std::fabs(wav.samples.first()) < 0.01);
        QVERIFY(std::fabs(wav.samples.last()) < 0.01);
    }
};

QTEST_GUILESS_MAIN(TestDefaultSounds)
#include "tst_defaultsounds.moc"

#pragma once

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// Server certificates made by openssl for the test: a certificate authority of the test's own,
// which the test adds to the trusted ones, and two certificates it signed: one for this machine
// (localhost and 127.0.0.1) and one for another host.
struct TestCertificates {
    QString ca;
    QString goodCertificate, goodKey;
    QString wrongCertificate, wrongKey;

    // Makes them in dir; false when openssl fails.
    bool make(const QString& dir)
    {
        const auto path = [&dir](const char* name) { return QDir(dir).filePath(QLatin1String(name)); };
        ca = path("ca.pem");
        goodCertificate = path("good.pem");
        goodKey = path("good.key");
        wrongCertificate = path("wrong.pem");
        wrongKey = path("wrong.key");
        const QStringList key{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
                     QStringList{QStringLiteral("-keyout"), path("ca.key"), QStringLiteral("-out"), ca,
                                 QStringLiteral("-subj"), QStringLiteral("/CN=Plim Notes test authority"),
                                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-addext"),
                                 QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                 QStringLiteral("keyUsage=critical,keyCertSign")}))
            return false;
        return sign(dir, QStringLiteral("good"), QStringLiteral("DNS:localhost,IP:127.0.0.1")) &&
               sign(dir, QStringLiteral("wrong"), QStringLiteral("DNS:wrong.example.net"));
    }

private:
    static bool openssl(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("openssl"), arguments);
        process.closeWriteChannel();
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    bool sign(const QString& dir, const QString& name, const QString& names) const
    {
        const QString base = QDir(dir).filePath(name);
        QFile extensions(base + QStringLiteral(".ext"));
        if (!extensions.open(QIODevice::WriteOnly))
            return false;
        extensions.write("subjectAltName=" + names.toLatin1() + "\nextendedKeyUsage=serverAuth\n");
        extensions.close();
        return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), base + QStringLiteral(".key"),
                                   QStringLiteral("-out"), base + QStringLiteral(".csr"), QStringLiteral("-subj"),
                                   QStringLiteral("/CN=") + name}) &&
               openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                        base + QStringLiteral(".csr"), QStringLiteral("-CA"), ca, QStringLiteral("-CAkey"),
                        QDir(dir).filePath(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"),
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), extensions.fileName(),
                        QStringLiteral("-out"), base + QStringLiteral(".pem")});
    }
};

// Debian's aiosmtpd on a free loopback port, through smtp_sink.py, for tests that send to a real
// server; what it accepted is read back with read_mail.py (Python's email package). The test's
// target defines MAIL_TEST_DIR, the folder of both scripts.
class AiosmtpdServer final {
public:
    // Starts the server with smtp_sink.py's options; isReady() tells whether it came up.
    explicit AiosmtpdServer(const QStringList& options = {})
    {
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("out")))
            return;
        {
            QTcpServer probe; // a free loopback port, given back at once for the server to take
            if (!probe.listen(QHostAddress::LocalHost))
                return;
            m_port = probe.serverPort();
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{script("smtp_sink.py"), QString::number(m_port), outDir()} + options);
        m_ready = m_process.waitForStarted() && m_process.waitForReadyRead(30000) &&
                  m_process.readLine().trimmed() == "ready";
    }
    ~AiosmtpdServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    AiosmtpdServer(const AiosmtpdServer&) = delete;
    AiosmtpdServer& operator=(const AiosmtpdServer&) = delete;

    bool isReady() const { return m_ready; }
    quint16 port() const { return m_port; }
    QString outDir() const { return m_dir.filePath(QStringLiteral("out")); }

    int messageCount() const { return int(QDir(outDir()).entryList({QStringLiteral("*.eml")}).size()); }
    // Waits until `count` messages have arrived; false after the deadline.
    bool waitForMessages(int count) const
    {
        return QTest::qWaitFor([&] { return messageCount() >= count; }, 20000);
    }

    // Message n (from 1) as received, and its sender and recipients, one a line.
    QByteArray raw(int n) const { return fileBytes(QStringLiteral("%1.eml").arg(n)); }
    QByteArray envelope(int n) const { return fileBytes(QStringLiteral("%1.env").arg(n)); }

    // Message n as a mail reader sees it (see read_mail.py); empty when it cannot be read.
    QJsonObject read(int n) const
    {
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {script("read_mail.py"), QDir(outDir()).filePath(QStringLiteral("%1.eml").arg(n))});
        if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
            return {};
        return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    }

    static QString script(const char* name) { return QStringLiteral(MAIL_TEST_DIR "/") + QLatin1String(name); }

private:
    QByteArray fileBytes(const QString& name) const
    {
        QFile file(QDir(outDir()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_ready = false;
};

#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// A mount made for one test and undone when it ends, whatever happens in between. Tests use it to
// make a directory read-only or small enough to fill; mount() is false where the sandbox forbids
// mounting, and the test should then skip.
class ScopedMount {
public:
    ScopedMount() = default;
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    ~ScopedMount()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_point});
    }

    bool mount(const QStringList& arguments, const QString& point)
    {
        m_point = point;
        m_mounted = run(QStringLiteral("mount"), arguments);
        return m_mounted;
    }
    bool remount(const QStringList& arguments) { return run(QStringLiteral("mount"), arguments); }

    // A tmpfs of `size` (as mount takes it, "256k") over `point`.
    bool mountSmallTmpfs(const QString& point, const QString& size)
    {
        return mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                      QStringLiteral("size=") + size, QStringLiteral("tmpfs"), point},
                     point);
    }

    // Writes `path` until the file system has no page left; false if the file cannot be made.
    static bool fillWith(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (file.write(block) == block.size()) {
        }
        return true;
    }

private:
    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString m_point;
    bool m_mounted = false;
};

#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <memory>

class QThread;

// Writes note files away from the thread that asks, so that a slow disk (a flush that takes
// seconds on a network or failing drive) never holds up the windows. Writes run one at a time in
// the order they were asked for, each with the safety of SafeFile: the old file stays until the
// new one is complete and flushed. A write still waiting when a newer one for the same file
// arrives is replaced by it. `finished` reports each write in the asking thread.
class BackgroundWriter final : public QObject {
    Q_OBJECT
public:
    // What a write does to the disk; tests and benchmarks put a slow or failing one in its place.
    class Disk {
    public:
        virtual ~Disk() = default;
        // Moves `from` to `to` in one step where it can; false when it cannot.
        virtual bool move(const QString& from, const QString& to) = 0;
        // Moves `from` to `to` by writing `bytes` there, for a `to` on another file system.
        virtual bool moveByWriting(const QString& from, const QString& to, const QByteArray& bytes, QString* error) = 0;
        virtual bool write(const QString& path, const QByteArray& bytes, QString* error) = 0;
    };

    struct Request {
        quint64 ticket = 0;
        QString from;   // the file's present name when the write also renames it; empty otherwise
        QString target; // where the bytes go
        QByteArray bytes;
    };

    explicit BackgroundWriter(std::unique_ptr<Disk> disk = nullptr, QObject* parent = nullptr);
    ~BackgroundWriter() override;

    // Queues a write and returns its ticket, which `finished` names.
    quint64 write(const QString& from, const QString& target, const QByteArray& bytes);
    // Blocks until every queued write is done; for the exit, which must not end before them.
    void waitForAll();
    bool isIdle() const;

    // The disk that writes for the program: SafeFile and the interrupted-save record.
    static std::unique_ptr<Disk> systemDisk();

signals:
    // A write is done; `file` is where the note's file is now: the target after a success, and
    // after a failure whichever name holds the note's old text.
    void finished(quint64 ticket, bool ok, const QString& error, const QString& file);
    // A newer write took this one's place before it ran: nothing was written for it, and the
    // newer one's `finished` tells how that went.
    void superseded(quint64 ticket);

private:
    void run();
    bool perform(const Request& request, QString* error, QString* file);

    std::unique_ptr<Disk> m_disk;
    QThread* m_thread = nullptr;
    mutable QMutex m_mutex;
    QWaitCondition m_wakeWorker;
    QWaitCondition m_allDone;
    std::deque<Request> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    quint64 m_nextTicket = 1;
};

#include "store/BackgroundWriter.h"

#include "store/InterruptedSaves.h"
#include "store/SafeFile.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

namespace {

class SystemDisk final : public BackgroundWriter::Disk {
public:
    bool move(const QString& from, const QString& to) override { return SafeFile::moveAtomically(from, to); }
    bool moveByWriting(const QString& from, const QString& to, const QByteArray& bytes, QString* error) override
    {
        return InterruptedSaves::moveByWriting(from, to, bytes, error);
    }
    bool write(const QString& path, const QByteArray& bytes, QString* error) override
    {
        return SafeFile::write(path, bytes, error);
    }
};

} // namespace

std::unique_ptr<BackgroundWriter::Disk> BackgroundWriter::systemDisk()
{
    return std::make_unique<SystemDisk>();
}

BackgroundWriter::BackgroundWriter(std::unique_ptr<Disk> disk, QObject* parent)
    : QObject(parent)
    , m_disk(disk ? std::move(disk) : systemDisk())
{
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("note writer"));
    m_thread->start();
}

BackgroundWriter::~BackgroundWriter()
{
    waitForAll();
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_wakeWorker.wakeAll();
    }
    m_thread->wait();
    delete m_thread;
}

quint64 BackgroundWriter::write(const QString& from, const QString& target, const QByteArray& bytes)
{
    QMutexLocker lock(&m_mutex);
    const quint64 ticket = m_nextTicket++;
    // A waiting write of the same file is out of date: this one takes its place, and its own
    // move (if it had one) with it, since that move has not happened yet either.
    QString pendingFrom = from;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->target == target || (!from.isEmpty() && it->target == from)) {
            if (pendingFrom.isEmpty() || it->target == from)
                pendingFrom = it->from.isEmpty() ? pendingFrom : it->from;
            const quint64 replaced = it->ticket;
            QMetaObject::invokeMethod(
                this, [this, replaced] { emit superseded(replaced); }, Qt::QueuedConnection);
            it = m_queue.erase(it);
        } else {
            ++it;
        }
    }
    m_queue.push_back(Request{ticket, pendingFrom == target ? QString() : pendingFrom, target, bytes});
    m_wakeWorker.wakeAll();
    return ticket;
}

void BackgroundWriter::waitForAll()
{
    QMutexLocker lock(&m_mutex);
    while (!m_queue.empty() || m_busy)
        m_allDone.wait(&m_mutex);
}

bool BackgroundWriter::isIdle() const
{
    QMutexLocker lock(&m_mutex);
    return m_queue.empty() && !m_busy;
}

void BackgroundWriter::run()
{
    for (;;) {
        Request request;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.empty() && !m_stopping)
                m_wakeWorker.wait(&m_mutex);
            if (m_queue.empty())
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
        }
        QString error;
        QString file;
        const bool ok = perform(request, &error, &file);
        // Emitted before the queue counts as done, so that whoever waits for all writes also sees
        // every report queued to its thread.
        emit finished(request.ticket, ok, error, file);
        QMutexLocker lock(&m_mutex);
        m_busy = false;
        if (m_queue.empty())
            m_allDone.wakeAll();
    }
}

bool BackgroundWriter::perform(const Request& request, QString* error, QString* file)
{
    *file = request.target;
    if (!request.from.isEmpty() && !m_disk->move(request.from, request.target)) {
        // Another file system: the new file is written there and the old one goes only then.
        const bool moved = m_disk->moveByWriting(request.from, request.target, request.bytes, error);
        if (!moved)
            *file = request.from;
        return moved;
    }
    return m_disk->write(request.target, request.bytes, error);
}

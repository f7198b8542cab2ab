#pragma once

#include "store/NoteFileIO.h"
#include "store/NoteRecord.h"
#include "store/NotebookStore.h"
#include "tool/ToolCommandLine.h"
#include "tool/ToolContext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>

// A note store in a temporary directory, filled with real note files, and a way to run the tool's
// commands on it and see what they printed.
class ToolTestStore {
public:
    ToolTestStore()
        : m_store(m_dir.path())
    {
        context.programDirectory = m_dir.path();
        context.now = QDateTime(QDate(2026, 12, 12), QTime(14, 0)); // a Saturday
        m_store.ensureRoot();
    }

    const NotebookStore& store() const { return m_store; }
    QString home() const { return m_dir.path(); }

    // Writes a note file as the program writes it; `fileName` may end in ".PND" for a closed note.
    QString addNote(const QString& book, const QString& fileName, const NoteRecord& record, const QString& text)
    {
        QDir().mkpath(m_store.bookDirectory(book));
        QTextDocument body;
        body.setPlainText(text);
        const QString path = m_store.bookDirectory(book) + QLatin1Char('/') + fileName;
        NoteFileIO::save(path, record, body);
        return path;
    }

    QString addRawFile(const QString& book, const QString& fileName, const QByteArray& bytes)
    {
        QDir().mkpath(m_store.bookDirectory(book));
        const QString path = m_store.bookDirectory(book) + QLatin1Char('/') + fileName;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    static NoteRecord record(const QString& title)
    {
        NoteRecord record;
        record.MyTitle = title;
        return record;
    }

    // Every file under the program directory with its bytes: a store that a command left alone
    // compares equal before and after.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            files.insert(QDir(m_dir.path()).relativeFilePath(path),
                         file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<dir>"));
        }
        return files;
    }

    struct Result {
        int status = -1;
        QString out;
        QString err;
    };
    Result run(const QStringList& arguments)
    {
        Result result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        ToolCommandLine tool(context);
        result.status = tool.run(QStringList{QStringLiteral("plimnotes-tool")} + arguments, out, err);
        out.flush();
        err.flush();
        return result;
    }

    ToolContext context;

private:
    QTemporaryDir m_dir;
    NotebookStore m_store;
};

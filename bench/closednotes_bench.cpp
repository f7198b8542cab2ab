// "Show closed notes" with 10,000 closed-note files in 10 books: the time from the command until
// the note list has listed them all and handled the events that followed.
#include "support/NoteListFixture.h"

#include "store/NoteFileIO.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int linesShown(TNL& list)
{
    int lines = 0;
    QTreeWidgetItem* root = list.tree().root();
    for (int i = 0; root && i < root->childCount(); ++i)
        lines += root->child(i)->childCount();
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    const int files = args.size() > 2 ? std::max(10, args[2].toInt()) : 10000;
    constexpr int kBooks = 10;

    NoteListFixture fixture;
    // One real closed note, copied under every name: listing reads the names, not the files.
    NoteRecord record;
    record.MyTitle = QStringLiteral("Closed");
    QTextDocument body;
    body.setPlainText(QStringLiteral("A closed note\nwith two lines"));
    QDir().mkpath(fixture.bookPath(QStringLiteral("Book 1")));
    const QString model = fixture.bookPath(QStringLiteral("Book 1")) + QStringLiteral("/model.PND");
    if (!NoteFileIO::save(model, record, body))
        return 1;
    QFile modelFile(model);
    modelFile.open(QIODevice::ReadOnly);
    const QByteArray bytes = modelFile.readAll();
    modelFile.close();
    modelFile.remove();
    for (int i = 0; i < files; ++i) {
        const QString book = fixture.bookPath(QStringLiteral("Book %1").arg(i % kBooks + 1));
        QDir().mkpath(book);
        QFile file(QStringLiteral("%1/Closed note %2__%3_121226_090000.PND").arg(book).arg(i + 1).arg(i % 100 + 1));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }

    TNL& list = fixture.start();
    QCoreApplication::processEvents();
    QAction* command = list.findChild<QAction*>(QStringLiteral("tvmShowClosed"));
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) { // the first run warms the caches and is not counted
        QElapsedTimer timer;
        timer.start();
        command->trigger();
        QCoreApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (run > 0)
            times.push_back(ms);
        if (run == 0 && linesShown(list) < files) {
            std::fprintf(stderr, "only %d of %d closed notes were listed\n", linesShown(list), files);
            return 1;
        }
        command->trigger(); // hides them again for the next run
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    std::printf("closed_notes=%d runs=%d median_ms=%.1f min_ms=%.1f max_ms=%.1f\n", files, runs,
                times[times.size() / 2], times.front(), times.back());
    fixture.quit();
    return 0;
}

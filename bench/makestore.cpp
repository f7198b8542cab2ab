// Writes the stores the start-up comparison runs on: N notes in five books for Plim Notes, the
// same N notes as Xpad pads. Every note is titled "Bench note NNN", which is also its window
// title in both programs, so the window watcher can count them.
#include "BenchText.h"
#include "store/NoteFileIO.h"
#include "store/NoteRecord.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRect>
#include <QTextDocument>
#include <cstdio>

namespace {

constexpr int kBooks = 5;

QString titleOf(int i)
{
    return QStringLiteral("Bench note %1").arg(i + 1, 3, 10, QLatin1Char('0'));
}

// Spread over the screen in a grid, overlapping once it is full, as a user's notes would be.
QRect geometryOf(int i)
{
    return QRect(20 + (i % 11) * 170, 20 + ((i / 11) % 5) * 205, 165, 200);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool makePlim(const QString& home, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString book = QStringLiteral("%1/NoteBooks/Book %2").arg(home).arg(i % kBooks + 1);
        if (!QDir().mkpath(book))
            return false;
        NoteRecord record;
        record.MyTitle = titleOf(i);
        record.geometry = geometryOf(i);
        QTextDocument body;
        body.setHtml(BenchText::noteHtml(record.MyTitle));
        const QString path = QStringLiteral("%1/%2__%3_121226_090000.PN2").arg(book, record.MyTitle).arg(i + 1);
        QString error;
        if (!NoteFileIO::save(path, record, body, &error)) {
            std::fprintf(stderr, "cannot save %s: %s\n", qPrintable(path), qPrintable(error));
            return false;
        }
    }
    return true;
}

// Xpad keeps one "info-" file (geometry, colours) and one "content-" file (the text) per pad.
bool makeXpad(const QString& configHome, int count)
{
    const QString dir = configHome + QStringLiteral("/xpad");
    if (!QDir().mkpath(dir))
        return false;
    // No tray on the test display: Xpad must not wait for one, nor open an extra empty pad.
    const QByteArray style = "decorations 0\nheight 200\nwidth 165\nconfirm_destroy 0\nedit_lock 0\n"
                             "sticky_on_start 0\ntray_enabled 0\ntray_click_configuration 1\n"
                             "back rgb(255,238,153)\nuse_back 1\ntext rgb(0,0,0)\nuse_text 1\n"
                             "fontname Sans 9\ntoolbar 1\nauto_hide_toolbar 1\nscrollbar 1\n"
                             "buttons New, Delete, Separator, Cut, Copy, Paste, Separator, Undo, Redo\n"
                             "autostart_wait_systray 0\nautostart_delay 0\nautostart_new_pad 0\n"
                             "autostart_display_pads 2\nhide_from_taskbar 0\nhide_from_task_switcher 0\n"
                             "line_numbering 0\n";
    if (!writeFile(dir + QStringLiteral("/default-style"), style))
        return false;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("B%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        const QRect g = geometryOf(i);
        const QByteArray info = QStringLiteral("width %1\nheight %2\nx %3\ny %4\nfollow_font 1\nfollow_color 1\n"
                                               "sticky 0\nhidden 0\nback rgb(255,238,153)\ntext rgb(0,0,0)\n"
                                               "fontname Sans 9\ncontent content-%5\n")
                                    .arg(g.width())
                                    .arg(g.height())
                                    .arg(g.x())
                                    .arg(g.y())
                                    .arg(id)
                                    .toUtf8();
        if (!writeFile(dir + QStringLiteral("/info-") + id, info) ||
            !writeFile(dir + QStringLiteral("/content-") + id, BenchText::notePlain(titleOf(i)).toUtf8()))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("plim") && args[1] != QLatin1String("xpad"))) {
        std::fprintf(stderr, "usage: bench_makestore plim PLIMNOTES_HOME N | xpad XDG_CONFIG_HOME N\n");
        return 2;
    }
    const int count = args[3].toInt();
    const bool done = args[1] == QLatin1String("plim") ? makePlim(args[2], count) : makeXpad(args[2], count);
    return done ? 0 : 1;
}

// Loading and saving notes of 1 KB, 100 KB and 8 MB of mixed formatting through the note-file
// code, with Qt's own QTextDocument::setHtml / toHtml of the same document as the reference.
#include "BenchText.h"
#include "store/NoteFileIO.h"
#include "store/NoteRecord.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

QTemporaryDir* workDir = nullptr;

// One prepared note per size: its document, its file and the document as HTML.
struct Sample {
    QTextDocument document;
    QString path;
    QString html;
    qint64 fileBytes = 0;
};

qint64 savedBytes(const QTextDocument& document, const QString& path)
{
    NoteRecord record;
    record.MyTitle = QStringLiteral("Sizes");
    NoteFileIO::save(path, record, document);
    return QFileInfo(path).size();
}

// Grows the document block by block until its note file has about the wanted size.
Sample& sample(qint64 bytes)
{
    static std::map<qint64, std::unique_ptr<Sample>> samples;
    auto& slot = samples[bytes];
    if (slot)
        return *slot;
    slot = std::make_unique<Sample>();
    const QString probe = workDir->filePath(QStringLiteral("probe.PN2"));
    QTextDocument twenty;
    twenty.setHtml(BenchText::mixedHtml(20));
    const double perBlock = double(savedBytes(twenty, probe) - savedBytes(QTextDocument(), probe)) / 20;
    const qint64 overhead = savedBytes(QTextDocument(), probe);
    const int blocks = std::max(1, int((bytes - overhead) / perBlock + 0.5));
    slot->document.setHtml(BenchText::mixedHtml(blocks));
    slot->path = workDir->filePath(QStringLiteral("note%1.PN2").arg(bytes));
    slot->fileBytes = savedBytes(slot->document, slot->path);
    slot->html = slot->document.toHtml();
    return *slot;
}

void reportSize(benchmark::State& state, const Sample& s)
{
    state.counters["file_bytes"] = double(s.fileBytes);
    state.counters["html_bytes"] = double(s.html.toUtf8().size());
}

void NoteLoad(benchmark::State& state)
{
    Sample& s = sample(state.range(0));
    for (auto _ : state) {
        NoteRecord record;
        QTextDocument body;
        benchmark::DoNotOptimize(NoteFileIO::load(s.path, record, &body));
    }
    reportSize(state, s);
}

void NoteSave(benchmark::State& state)
{
    Sample& s = sample(state.range(0));
    const QString path = workDir->filePath(QStringLiteral("saved%1.PN2").arg(state.range(0)));
    NoteRecord record;
    record.MyTitle = QStringLiteral("Sizes");
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteFileIO::save(path, record, s.document));
    reportSize(state, s);
}

void QtSetHtml(benchmark::State& state)
{
    Sample& s = sample(state.range(0));
    for (auto _ : state) {
        QTextDocument body;
        body.setHtml(s.html);
        benchmark::DoNotOptimize(body.blockCount());
    }
    reportSize(state, s);
}

void QtToHtml(benchmark::State& state)
{
    Sample& s = sample(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.document.toHtml());
    reportSize(state, s);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1024)->Arg(100 * 1024)->Arg(8 * 1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(NoteLoad)->Apply(sizes);
BENCHMARK(QtSetHtml)->Apply(sizes);
BENCHMARK(NoteSave)->Apply(sizes);
BENCHMARK(QtToHtml)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    // Documents need fonts, hence a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

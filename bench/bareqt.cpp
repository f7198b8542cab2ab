// The practical limit for start-up: a Qt program that only shows N frameless 165 x 200 windows,
// each a title label over a QTextEdit holding the same text as the benchmark notes.
#include "BenchText.h"

#include <QApplication>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_bareqt N\n");
        return 2;
    }
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < count; ++i) {
        const QString title = QStringLiteral("Bench note %1").arg(i + 1, 3, 10, QLatin1Char('0'));
        auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        window->setWindowTitle(title);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(new QLabel(title));
        auto* edit = new QTextEdit;
        edit->setHtml(BenchText::noteHtml(title));
        layout->addWidget(edit);
        window->setGeometry(20 + (i % 11) * 170, 20 + ((i / 11) % 5) * 205, 165, 200);
        window->show();
        windows.push_back(std::move(window));
    }
    return app.exec();
}

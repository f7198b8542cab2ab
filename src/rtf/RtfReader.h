#pragma once
#include <QByteArray>
#include <QString>
class QTextDocument;
class RtfReader {
public:
    bool read(const QByteArray& rtf, QTextDocument* doc);
    bool hasError() const { return false; }
    QString errorString() const { return {}; }
};

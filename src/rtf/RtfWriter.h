#pragma once
#include <QByteArray>
class QTextDocument;
class RtfWriter {
public:
    static QByteArray write(const QTextDocument& doc);
};

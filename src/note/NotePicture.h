#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

// The background picture of a note: which files it can show and where the copies of a tiled
// picture go.
namespace NotePicture {

struct Loaded {
    QImage image;             // null when the file could not be decoded
    bool alwaysTiled = false; // icons are always tiled
    bool recognised = false;  // the extension names a picture kind
};

// Loads by the upper-cased extension: ".BMP", ".ICO", ".JPG"/".JPEG" (decoded by libjpeg),
// ".WMF" (drawn by our own metafile player).
Loaded load(const QString& path);

// JPEG through libjpeg; a null image for anything it cannot decode.
QImage decodeJpeg(const QByteArray& bytes);

// Top-left corners of the copies of a tiled picture: columns outer, rows inner.
QList<QPoint> tilePositions(const QSize& picture, const QSize& area);

} // namespace NotePicture

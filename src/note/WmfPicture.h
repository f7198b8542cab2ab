#pragma once

#include <QByteArray>
#include <QImage>

// Draws Windows metafiles (.WMF), a picture kind that note files from Windows name as
// backgrounds. The records that clip art and exported drawings use are drawn (lines, shapes,
// polygons, text, bitmaps, pens, brushes, fonts, clipping); the others are skipped. Every count
// and size is checked against the bytes that are really there, so a damaged or hostile file gives
// a partial or null picture, never a crash, a hang or a huge allocation.
namespace WmfPicture {

// The largest side of a drawn picture, in pixels; larger metafiles are drawn scaled down.
constexpr int maxSide = 2048;

// The metafile drawn on a transparent image at its own size (from its placeable header, else its
// window extent); a null image when `bytes` is not a metafile.
QImage render(const QByteArray& bytes);

} // namespace WmfPicture

/*
 * Turns a picture file into the background image of a note, choosing the decoder by the
 * upper-cased extension, and lists where the copies of a tiled picture go. JPEG goes through
 * libjpeg when it is built in, with its errors caught by setjmp and longjmp, and through Qt's
 * reader otherwise. Oversized files and pictures end with a null image.
 */
#include "note/NotePicture.h"

#include "note/WmfPicture.h"
#include "store/NotebookStore.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

#ifdef PLIM_HAVE_LIBJPEG
#include <jpeglib.h>
#endif

namespace NotePicture {

namespace {

// Files larger than 64 MiB are not read at all.
constexpr qint64 kLargestPictureFile = 64 * 1024 * 1024;
// The largest width or height, in pixels, accepted from a JPEG.
constexpr int kLargestSide = 16384;

#ifdef PLIM_HAVE_LIBJPEG
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg reports errors by calling this; leaving through longjmp keeps a bad file from ending the program.
[[noreturn]] void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}
#endif

} // namespace

QImage decodeJpeg(const QByteArray& bytes)
{
#ifdef PLIM_HAVE_LIBJPEG
    if (bytes.isEmpty())
        return {};
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFailed;
    errors.base.emit_message = jpegQuiet;
    QImage image;
    // setjmp returns nonzero when jpegFailed jumps back here from inside any later libjpeg call.
    // The decompressor is then destroyed and a null image is returned.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Asks for three bytes per pixel, which matches Format_RGB888. The component check below
    // refuses anything else.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > kLargestSide ||
        info.output_height > kLargestSide || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
        // Each call writes one row straight into the image's own scanline.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
#else
    return QImage::fromData(bytes, "JPEG");
#endif
}

Loaded load(const QString& path)
{
    Loaded loaded;
    const auto has = [&path](const char* extension) { return path.toUpper().endsWith(QLatin1String(extension)); };
    loaded.recognised = has(".BMP") || has(".ICO") || has(".JPG") || has(".JPEG") || has(".WMF");
    if (!loaded.recognised)
        return loaded;
    loaded.alwaysTiled = has(".ICO");
    QFile file(path);
    // A file that will not open or is too big leaves the picture recognised but its image null.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestPictureFile)
        return loaded;
    const QByteArray bytes = file.readAll();
    if (has(".JPG") || has(".JPEG"))
        loaded.image = decodeJpeg(bytes);
    else if (has(".BMP"))
        loaded.image = QImage::fromData(bytes, "BMP");
    else if (has(".ICO"))
        loaded.image = QImage::fromData(bytes, "ICO");
    else if (has(".WMF"))
        loaded.image = WmfPicture::render(bytes);
    return loaded;
}

QList<QPoint> tilePositions(const QSize& picture, const QSize& area)
{
    QList<QPoint> positions;
    // A picture with zero width or height would never advance the loops below.
    if (picture.width() <= 0 || picture.height() <= 0)
        return positions;
    // For example, a 100x50 picture in a 250x120 area gives x 0, 100, 200 and y 0, 50, 100: nine
    // corners, with the last copies clipped by the area.
    for (int x = 0; x < area.width(); x += picture.width()) {
        for (int y = 0; y < area.height(); y += picture.height())
            positions.append(QPoint(x, y));
    }
    return positions;
}

} // namespace NotePicture

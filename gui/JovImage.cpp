/*
 * Turns picture files into premultiplied ARGB images and works out the rectangle they are drawn
 * in. Both loaders open the file through the same path lookup and report how far they got as a
 * Result. Bitmaps are decoded at their own size, while an SVG needs its destination first, because
 * that rectangle decides how many pixels are rendered.
 */
#include "gui/JovImage.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "gui/JovInterface.h"

namespace JovImage {

namespace {

// A rendered SVG bitmap is at most this many pixels a side; larger
// destinations scale it up (a huge rectangle must not cost gigabytes).
constexpr double LARGEST_RENDER = 4096;

// Tests by really opening the file, so an existing but unreadable one counts as absent; the QFile
// closes itself on return.
bool openable(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    return file.open(QIODevice::ReadOnly);
}

// Opens the resolved file; false when it cannot be read.
bool openFile(const char* path, QFile& file) {
    file.setFileName(QFile::decodeName(ResolvePath(path).c_str()));
    return file.open(QIODevice::ReadOnly);
}

}  // namespace

// A relative path is tried beside the executable first. If that cannot be opened, the path comes
// back unchanged and so refers to the current directory. With the program in /opt/app, "a.png"
// becomes "/opt/app/a.png" when that file opens.
std::string ResolvePath(const char* path) {
    std::string given = path ? path : "";
    if (!given.empty() && given[0] == '/') return given;
    std::string directory = JovInterface::GetApplicationDirectory();
    if (!directory.empty()) {
        std::string beside = directory + "/" + given;
        if (openable(beside)) return beside;
    }
    return given;
}

Result Load(const char* path, QImage& out) {
    QFile file;
    if (!openFile(path, file)) return CannotOpen;
    if (QImageReader::supportedImageFormats().isEmpty()) return NoDecoder;
    QImageReader reader(&file);
    // The format is taken from the file's bytes, so a picture with the wrong extension still
    // decodes.
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return NotDecoded;
    out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out.isNull() ? NoBitmap : Loaded;
}

// A -1 for x2 or y2 means "not given", and that side follows from the proportions. For a 101 by 51
// image, w is 100 and h is 50; from (10, 20) with x2 = 60 and y2 = -1, the lower edge is 20 + 50 *
// 50 / 100 = 45. An image one pixel wide or high makes the divisor 0, hence the tests.
QRectF Destination(double x1, double y1, double x2, double y2, QSizeF size) {
    // The image's bounds as inclusive corners: width - 1 by height - 1.
    double w = size.width() - 1, h = size.height() - 1;
    if (x2 == -1 && y2 == -1) return QRectF(QPointF(x1, y1), QPointF(x1 + w, y1 + h));
    if (y2 == -1) return QRectF(QPointF(x1, y1), QPointF(x2, w > 0 ? y1 + h * (x2 - x1) / w : y1));
    if (x2 == -1) return QRectF(QPointF(x1, y1), QPointF(h > 0 ? x1 + w * (y2 - y1) / h : x1, y2));
    return QRectF(QPointF(x1, y1), QPointF(x2, y2));
}

Result LoadSvg(const char* path, double x1, double y1, double x2, double y2, QImage& out, QRectF& destination) {
    QFile file;
    if (!openFile(path, file)) return CannotOpen;
    QByteArray data = file.readAll();
    QSvgRenderer renderer;
    if (!renderer.load(data) || !renderer.isValid()) return NotDecoded;
    QSizeF natural = renderer.defaultSize();
    // Fallbacks for a drawing without a usable size: first its view box, then a unit square, so
    // the proportions can still be computed.
    if (natural.isEmpty()) natural = renderer.viewBoxF().size();
    if (natural.isEmpty()) natural = QSizeF(1, 1);
    destination = Destination(x1, y1, x2, y2, natural);
    // The corners are inclusive, so 0 to 99 covers 100 pixels; abs allows for corners given in
    // reverse order.
    double width = std::abs(destination.width()) + 1, height = std::abs(destination.height()) + 1;
    QSize pixels(static_cast<int>(std::ceil(std::min(width, LARGEST_RENDER))),
                 static_cast<int>(std::ceil(std::min(height, LARGEST_RENDER))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return NoBitmap;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    out = image;
    return Loaded;
}

}  // namespace JovImage

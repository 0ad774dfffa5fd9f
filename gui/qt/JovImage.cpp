#include "gui/qt/JovImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cmath>

#include "gui/qt/JovInterface.h"

namespace JovImage {

namespace {

// A rendered SVG bitmap is at most this many pixels a side; larger
// destinations scale it up (a huge rectangle must not cost gigabytes).
constexpr double LARGEST_RENDER = 4096;
// Files larger than this are read by the decoders as they go, never whole.
constexpr qint64 LARGEST_FILE = 256 << 20;

bool openable(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    return file.open(QIODevice::ReadOnly);
}

// Opens the resolved file; false when it cannot be read.
bool openFile(const char* path, QFile& file) {
    file.setFileName(QFile::decodeName(ResolvePath(path).c_str()));
    return file.open(QIODevice::ReadOnly);
}

std::uint32_t crc32(const unsigned char* data, size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Whether data, a PNG file, is whole: every chunk within the file with a
// correct checksum, up to the end chunk. The PNG decoder writes its own
// complaints about a damaged file to standard error, which belongs to the
// program: such a file is refused before it gets there.
bool wholePng(const QByteArray& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const size_t size = static_cast<size_t>(data.size());
    size_t at = 8;  // after the signature
    while (at + 12 <= size) {
        const std::uint32_t length = bigEndian(p + at);
        if (length > size - at - 12) return false;
        if (crc32(p + at + 4, length + 4) != bigEndian(p + at + 8 + length)) return false;
        if (std::memcmp(p + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

}  // namespace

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
    // A device or a pipe (which may never end) is left to the decoders,
    // which read only what they need; a file is read once.
    QByteArray data;
    QBuffer buffer(&data);
    QIODevice* source = &file;
    if (!file.isSequential() && file.size() <= LARGEST_FILE) {
        data = file.readAll();
        if (data.startsWith("\x89PNG\r\n\x1a\n") && !wholePng(data)) return NotDecoded;
        buffer.open(QIODevice::ReadOnly);
        source = &buffer;
    }
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return NotDecoded;
    out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out.isNull() ? NoBitmap : Loaded;
}

QRectF Destination(double x1, double y1, double x2, double y2, QSizeF size) {
    // The image's bounds as inclusive corners: width - 1 by height - 1.
    double w = size.width() - 1, h = size.height() - 1;
    // Both -1: the image's own bounds, where they are, whatever x1 and y1 say.
    if (x2 == -1 && y2 == -1) return QRectF(QPointF(0, 0), QPointF(w, h));
    if (y2 == -1) return QRectF(QPointF(x1, y1), QPointF(x2, w > 0 ? y1 + h * (x2 - x1) / w : y1));
    if (x2 == -1) return QRectF(QPointF(x1, y1), QPointF(h > 0 ? x1 + w * (y2 - y1) / h : x1, y2));
    return QRectF(QPointF(x1, y1), QPointF(x2, y2));
}

Result LoadSvg(const char* path, double x1, double y1, double x2, double y2, QImage& out, QRectF& destination) {
    QFile file;
    if (!openFile(path, file)) return CannotOpen;
    if (file.isSequential() || file.size() > LARGEST_FILE) return NotDecoded;
    QByteArray data = file.readAll();
    QSvgRenderer renderer;
    if (!renderer.load(data) || !renderer.isValid()) return NotDecoded;
    QSizeF natural = renderer.defaultSize();
    if (natural.isEmpty()) natural = renderer.viewBoxF().size();
    if (natural.isEmpty()) natural = QSizeF(1, 1);
    destination = Destination(x1, y1, x2, y2, natural);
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

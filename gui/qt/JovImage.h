// Image files for the canvas and for image controls: the decoding of
// bitmaps through Qt's image readers and the rendering of SVG files.
// Either works on any thread (they only make QImages).
#pragma once
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <string>

namespace JovImage {

// Result codes of DRAW IMAGE and SVG.
enum Result : int {
    Loaded = 0,
    CannotOpen = 1,  // missing or unreadable file
    NoDecoder = 2,   // no image decoder (or SVG renderer) available
    NotDecoded = 3,  // not an image of a known format, or a damaged one
    NoBitmap = 4,    // decoded, but no bitmap could be made of it
};

// The file a program's path names: an absolute path as it is; otherwise
// beside the application when such a file exists, else relative to the
// current directory.
std::string ResolvePath(const char* path);

// Decodes the file into out.
Result Load(const char* path, QImage& out);

// The destination of DRAW IMAGE x1, y1 TO x2, y2 for an image of size
// (in pixels): -1 for x2 or y2 keeps the image's aspect, -1 for both keeps
// its own size. Corners are inclusive pixels.
QRectF Destination(double x1, double y1, double x2, double y2, QSizeF size);

// Renders the SVG file scaled into a bitmap for the destination rectangle
// (inclusive corners, the same -1 rules as Destination with the drawing's
// own size); destination receives the rectangle actually used.
Result LoadSvg(const char* path, double x1, double y1, double x2, double y2, QImage& out, QRectF& destination);

}  // namespace JovImage

// The drawing statements and functions of the application object and their
// ji_ wrappers. Each statement appends to its view's drawing list under the
// window's lock and asks for one coalesced repaint: none waits for the GUI
// thread, so a program that draws much stays fast and its windows stay
// responsive (JovDrawing.h).
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "gui/qt/JovDrawing.h"
#include "gui/qt/JovImage.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

namespace {

// Coordinates beyond this are as far as any picture needs: they keep the
// platform's geometry far from overflow. NaN counts as 0.
constexpr double FARTHEST = 1000000;
// Font sizes above this only cost memory for glyphs larger than a screen.
constexpr double LARGEST_FONT = 1000;
// Family and style names are cut to this many characters.
constexpr size_t FONT_NAME_LIMIT = 63;

// NaN is the one value that differs from itself. It is caught before the clamp, which would hand
// it back unchanged because comparisons with it are false. Infinity needs no test: it becomes
// 1000000.
double coordinate(double value) {
    if (!(value == value)) return 0;
    return std::clamp(value, -FARTHEST, FARTHEST);
}

int channel(int value) { return std::clamp(value, 0, 255); }

using DrawOp = JovDrawing::DrawOp;

// Fills op.x from the front and leaves the remaining slots at their defaults. The number of points
// is not checked against the size of op.x; the curve passes the most, eight. Radii go through the
// same clamp as positions.
DrawOp entry(int code, std::initializer_list<double> points) {
    DrawOp op;
    op.code = code;
    int i = 0;
    for (double p : points) op.x[i++] = coordinate(p);
    return op;
}

// The pattern is copied into the entry, so a later DrawSet2 changes only what is drawn afterwards,
// not the shapes already listed.
DrawOp patterned(int code, std::initializer_list<double> points) {
    DrawOp op = entry(code, points);
    const auto& defaults = JovInterface::Drawing();
    std::copy(std::begin(defaults.pattern), std::end(defaults.pattern), op.pattern.begin());
    return op;
}

DrawOp colourEntry(int code, QColor colour) {
    DrawOp op;
    op.code = code;
    op.colour = colour;
    return op;
}

// The payload is shared and const: copying an entry copies a pointer, not the font, and no holder
// can change it for another.
DrawOp fontEntry(const QFont& font) {
    DrawOp op;
    op.code = JovDrawing::Font;
    op.payload = std::make_shared<const JovDrawing::Payload>(JovDrawing::Payload{QString(), QImage(), font});
    return op;
}

std::shared_ptr<const JovDrawing::Payload> bitmapPayload(QImage image) {
    return std::make_shared<const JovDrawing::Payload>(JovDrawing::Payload{QString(), std::move(image), QFont()});
}

// Replaces whatever alpha the colour had by the current one. The alpha is thereby fixed in the
// entry when it is made.
QColor withAlpha(QColor colour) {
    colour.setAlpha(JovInterface::Drawing().alpha);
    return colour;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The parts of a font text: family, style and size, separated by commas.
std::vector<std::string> fontParts(const char* text) {
    std::vector<std::string> parts;
    std::string rest = text ? text : "";
    // Gives at least one part, an empty one for null or empty text; "Sans, Bold, 12" gives "Sans",
    // "Bold" and "12". The break must come before the last line: without a comma, comma + 1 wraps
    // to 0 and rest would never get shorter.
    for (;;) {
        size_t comma = rest.find(',');
        parts.push_back(trimmed(rest.substr(0, comma)));
        if (comma == std::string::npos) break;
        rest = rest.substr(comma + 1);
    }
    return parts;
}

// Cut after decoding, so the limit counts QString characters and cannot split a UTF-8 sequence in
// the middle.
QString fontName(const std::string& part) {
    return QString::fromUtf8(part.c_str()).left(static_cast<int>(FONT_NAME_LIMIT));
}

// The generic family names a program can set, each standing for the
// desktop's font of that kind.
// alias: the desktop's (fontconfig's) name of the kind.
struct GenericFamily {
    const char* name;
    const char* alias;
    QFont::StyleHint hint;
};
constexpr GenericFamily GENERIC_FAMILIES[] = {{"Monospace", "monospace", QFont::TypeWriter},
                                              {"Sans", "sans-serif", QFont::SansSerif},
                                              {"Serif", "serif", QFont::Serif}};

// The installed family a name stands for: a generic name the desktop's
// font of its kind, any other name itself.
QString installedFamily(const QString& name) {
    // The comparison ignores case, so "SANS" is generic too. The hint and fixed pitch guide the
    // matching if the alias alone does not settle it.
    for (const GenericFamily& generic : GENERIC_FAMILIES) {
        if (name.compare(QLatin1String(generic.name), Qt::CaseInsensitive) != 0) continue;
        QFont wanted(QString::fromLatin1(generic.alias));
        wanted.setStyleHint(generic.hint);
        wanted.setFixedPitch(generic.hint == QFont::TypeWriter);
        // What the font matching chose: an installed family.
        return QFontInfo(wanted).family();
    }
    return name;
}

// The font a font text makes of base; parts the platform rejects end the
// parsing and leave the rest of base as it was.
QFont parseFont(const char* text, QFont base) {
    // Works in steps, each kept once it succeeds. Without a comma nothing changes; an unknown
    // family changes nothing either. "Serif,NoSuchStyle,20" switches the family but keeps the old
    // size, because the unknown style returns before the size is read.
    std::vector<std::string> parts = fontParts(text);
    if (parts.size() < 2) return base;
    const QString family = installedFamily(fontName(parts[0]));
    if (family.isEmpty() || !QFontDatabase::hasFamily(family)) return base;
    base.setFamily(family);
    // The old style name, bold and italic belong to the previous family. They are dropped here so
    // that they do not carry over when the new style is refused below.
    base.setStyleName(QString());
    base.setBold(false);
    base.setItalic(false);
    const QString style = fontName(parts[1]);
    if (!QFontDatabase::styles(family).contains(style, Qt::CaseInsensitive)) return base;
    base.setStyleName(style);
    if (parts.size() < 3) return base;
    char* end = nullptr;
    // strtod stops at the first character that does not fit, so "12px" counts as 12. The test
    // below refuses text without a number, zero, negative sizes and NaN. The size is then capped
    // before rounding, which keeps infinity out of lround, and raised to at least 1: 0.3 would
    // round to 0 pixels.
    double size = std::strtod(parts[2].c_str(), &end);
    if (end == parts[2].c_str() || !(size > 0)) return base;
    // Sizes are pixels, as the program lays its texts out in pixels.
    base.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(size, LARGEST_FONT)))));
    return base;
}

// An 8 x 8 pattern given in digits: three characters a byte.
void digitPattern(const char* text, unsigned char (&pattern)[8]) {
    const std::string digits = text ? text : "";
    for (size_t i = 0; i < 8; ++i) {
        // A byte needs all three of its characters; an incomplete or absent group gives 0. "25517"
        // thus sets the first byte to 255 and the other seven to 0.
        if (digits.size() < 3 * i + 3) {
            pattern[i] = 0;
            continue;
        }
        // 48 is the code of the digit 0. The mask below keeps the low eight bits, so "300" becomes
        // 44.
        int value = 100 * (digits[3 * i] - 48) + 10 * (digits[3 * i + 1] - 48) + (digits[3 * i + 2] - 48);
        pattern[i] = static_cast<unsigned char>(value & 0xff);
    }
}

}  // namespace

// ---- shapes and texts

namespace {

// Appends op to view's list and asks for the repaint of what it touches
// (the whole view when all is set).
void appendTo(JovView* view, DrawOp op, bool all = false) {
    JovDrawing& drawing = view->drawing();
    // Held over both the append and the marking, so that whoever takes the lock next finds the
    // entry together with its repaint request. The mutex is not recursive: a caller that already
    // holds it must call drawing.append itself, as DrawClear and DrawSet1 do.
    std::lock_guard<std::mutex> hold(drawing.lock());
    QRectF touched = drawing.append(std::move(op));
    if (all) drawing.markAll();
    else if (!touched.isNull()) drawing.markDirty(touched);
}

}  // namespace

// The text is localised and decoded now, so the entry holds its own copy and no pointer into the
// program's memory. The last argument repaints the whole view instead of the rectangle that append
// returns.
void JovInterface::DrawText(double x, double y, const char* text, const char* view) {
    DrawOp op = entry(JovDrawing::Text, {x, y});
    op.payload = std::make_shared<const JovDrawing::Payload>(
        JovDrawing::Payload{QString::fromUtf8(_L(text ? text : "")), QImage(), QFont()});
    appendTo(RegisteredView(view), std::move(op), true);
}

// A dot is a line whose two ends are the same point, so it takes the current pattern like other
// lines.
void JovInterface::DrawDot(double x, double y, const char* view) {
    appendTo(RegisteredView(view), patterned(JovDrawing::Line, {x, y, x, y}));
}

void JovInterface::DrawLine(double x1, double y1, double x2, double y2, const char* view) {
    appendTo(RegisteredView(view), patterned(JovDrawing::Line, {x1, y1, x2, y2}));
}

// Outline or fill is decided when the statement runs and stored as the entry's code; changing the
// setting later leaves this rectangle as it is.
void JovInterface::DrawRect(double x1, double y1, double x2, double y2, const char* view) {
    int code = Drawing().outline ? JovDrawing::StrokeRect : JovDrawing::FillRect;
    appendTo(RegisteredView(view), patterned(code, {x1, y1, x2, y2}));
}

void JovInterface::DrawCircle(double x, double y, double r, const char* view) { DrawEllipse(x, y, r, r, view); }

void JovInterface::DrawEllipse(double x, double y, double rx, double ry, const char* view) {
    int code = Drawing().outline ? JovDrawing::StrokeEllipse : JovDrawing::FillEllipse;
    appendTo(RegisteredView(view), patterned(code, {x, y, rx, ry}));
}

void JovInterface::DrawCurve(const double (&p)[8], const char* view) {
    int code = Drawing().outline ? JovDrawing::StrokeCurve : JovDrawing::FillCurve;
    appendTo(RegisteredView(view), patterned(code, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]}));
}

// With quiet set, a view that is not found, or is no JovView, is passed over and nothing is
// cleared. Otherwise the lookup goes through RegisteredView, as in the other drawing statements.
void JovInterface::DrawClear(const char* view, bool quiet) {
    JovView* v;
    if (quiet) {
        v = dynamic_cast<JovView*>(m_views->GetView(view));
        if (!v) return;
    } else {
        v = RegisteredView(view);
    }
    JovDrawing& drawing = v->drawing();
    std::lock_guard<std::mutex> hold(drawing.lock());
    // The colours and font in effect stay in effect, with the current alpha.
    QColor low = drawing.low(), high = drawing.high();
    QFont font = drawing.font();
    drawing.clear();
    drawing.append(colourEntry(JovDrawing::LowColour, withAlpha(low)));
    drawing.append(colourEntry(JovDrawing::HighColour, withAlpha(high)));
    drawing.append(fontEntry(font));
    drawing.markAll();
}

// ---- settings

void JovInterface::WindowSet(const char* option, int r, int g, int b, const char* view) {
    enum class Opt { Background, High, Low };
    static const OptionWord<Opt> options[] = {
        {"BGColor", Opt::Background}, {"HighColor", Opt::High}, {"LowColor", Opt::Low},
    };
    JovView* v = RegisteredView(view);
    auto opt = jovFindOption(option, options);
    // The switch below dereferences opt, so ErrorGen must not return here. It is called before the
    // lock is taken, so an error does not leave the drawing locked.
    if (!opt) ErrorGen(JM_UNKNOWN_OPTION);
    const QColor colour = withAlpha(QColor(channel(r), channel(g), channel(b)));
    JovDrawing& drawing = v->drawing();
    std::lock_guard<std::mutex> hold(drawing.lock());
    // The high and low colours are entries in the list and take effect from their place in it
    // onwards. The background is no entry but a property of the drawing, which is why DrawClear
    // does not put it back.
    switch (*opt) {
        case Opt::Background: drawing.setViewColour(colour); break;
        case Opt::High: drawing.append(colourEntry(JovDrawing::HighColour, colour)); break;
        case Opt::Low: drawing.append(colourEntry(JovDrawing::LowColour, colour)); break;
    }
}

// The font in effect is the base for parsing, so a text that is only partly accepted keeps the
// rest of the previous font. Reading the base and appending the result happen under one lock, so
// no other entry can come between them.
void JovInterface::DrawSet1(const char* font, const char* view) {
    JovView* v = RegisteredView(view);
    JovDrawing& drawing = v->drawing();
    std::lock_guard<std::mutex> hold(drawing.lock());
    drawing.append(fontEntry(parseFont(font, drawing.font())));
    drawing.markAll();
}

// These settings belong to the application, not to a view: they apply to the shapes drawn next in
// whichever view. A text with none of the three names is read as digits, so an empty one gives
// eight zero bytes, the same as LowSolidFill.
void JovInterface::DrawSet2(int outline, const char* pattern) {
    DrawingDefaults& d = s_drawing;
    d.outline = outline != 0;
    const std::string words = jovLower(pattern);
    if (jovContains(words, "HighSolidFill")) std::fill(std::begin(d.pattern), std::end(d.pattern), 0xff);
    else if (jovContains(words, "LowSolidFill")) std::fill(std::begin(d.pattern), std::end(d.pattern), 0x00);
    else if (jovContains(words, "CheckeredFill")) {
        // 0xaa is 10101010 and 0x55 is 01010101: each row is the one above shifted by a pixel,
        // which makes the checkerboard.
        for (int i = 0; i < 8; ++i) d.pattern[i] = i % 2 ? 0x55 : 0xaa;
    } else digitPattern(pattern, d.pattern);
}

// Reaches only colours set afterwards, and those that DrawClear puts back; entries already in a
// list keep their alpha. Values outside 0 to 255 are clamped, and an option without the word is
// ignored.
void JovInterface::DrawSet3(const char* option, int value) {
    if (jovContains(option, "alpha")) s_drawing.alpha = channel(value);
}

// ---- queries

double JovInterface::DrawGet(const char* option, const char* text, const char* view) {
    JovView* v = RegisteredView(view);
    const std::string words = jovLower(option);
    // Height wins when the option names both; an option with neither gives 0.
    bool height = jovContains(words, "Max-Text-Height");
    bool width = !height && jovContains(words, "Text-Width");
    if (!height && !width) return 0;
    QFont font;
    {
        // Only the copy of the font needs the lock. Measuring happens after its release, so a long
        // text does not hold up others that need the drawing.
        std::lock_guard<std::mutex> hold(v->drawing().lock());
        font = v->drawing().font();
    }
    QFontMetricsF metrics(font);
    // The height is the font's, whatever the text: ascent plus descent, without the leading
    // between lines.
    if (height) return metrics.ascent() + metrics.descent();
    return metrics.horizontalAdvance(QString::fromUtf8(text ? text : ""));
}

// Returns a list in which each name is followed by a bar, such as "Regular|Bold|"; an empty string
// means no names. The buffer is static, so the result is valid only until the next call.
const char* JovInterface::DrawGet(const char* option) {
    static std::string buffer;
    buffer.clear();
    QStringList names;
    if (jovContains(option, "fontfamily")) {
        names = QFontDatabase::families();
        // Generic names are added so that the program sees every family name parseFont resolves,
        // but not twice when a family of that name is installed.
        for (const GenericFamily& generic : GENERIC_FAMILIES) {
            if (!names.contains(QLatin1String(generic.name), Qt::CaseInsensitive)) names.append(generic.name);
        }
    } else {
        // Any other option is taken as a family name. It is resolved as in parseFont, so the
        // styles listed for "Sans" are those a font text with "Sans" accepts.
        names = QFontDatabase::styles(installedFamily(QString::fromUtf8(option ? option : "")));
    }
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        buffer += name.toUtf8().toStdString();
        buffer += '|';
    }
    return buffer.c_str();
}

// ---- images

int JovInterface::CreateImage(double x, double y, const char* path, const char* view) {
    QImage image;
    // Loading and decoding are done before the view is looked up and its lock taken, so a slow
    // file does not block the drawing. On failure the loader's code is returned and nothing is
    // appended.
    if (int result = JovImage::Load(path, image); result != JovImage::Loaded) return result;
    DrawOp op = entry(JovDrawing::Bitmap, {x, y});
    op.payload = bitmapPayload(std::move(image));
    appendTo(RegisteredView(view), std::move(op), true);
    return JovImage::Loaded;
}

int JovInterface::CreateImage(double x1, double y1, double x2, double y2, const char* path, const char* view) {
    QImage image;
    if (int result = JovImage::Load(path, image); result != JovImage::Loaded) return result;
    // The corners are clamped before the destination is worked out, so that calculation starts
    // from finite numbers. The entry stores left, top, right and bottom, not a width and height;
    // for a QRectF, right is exactly left plus width.
    QRectF to = JovImage::Destination(coordinate(x1), coordinate(y1), coordinate(x2), coordinate(y2),
                                      QSizeF(image.size()));
    DrawOp op = entry(JovDrawing::ScaledBitmap, {to.left(), to.top(), to.right(), to.bottom()});
    op.payload = bitmapPayload(std::move(image));
    appendTo(RegisteredView(view), std::move(op), true);
    return JovImage::Loaded;
}

int JovInterface::CreateSVG(double x1, double y1, double x2, double y2, const char* path, const char* view) {
    QImage image;
    QRectF to;
    // One call yields both the image and the rectangle it belongs in. Both are used only after the
    // result has been checked.
    int result = JovImage::LoadSvg(path, coordinate(x1), coordinate(y1), coordinate(x2), coordinate(y2), image, to);
    if (result != JovImage::Loaded) return result;
    DrawOp op = entry(JovDrawing::ScaledBitmap, {to.left(), to.top(), to.right(), to.bottom()});
    op.payload = bitmapPayload(std::move(image));
    appendTo(RegisteredView(view), std::move(op), true);
    return JovImage::Loaded;
}

// ---- the ji_ wrappers

void ji_DrawText(double x, double y, const char* text, const char* view) {
    JovInterface::forView(view)->DrawText(x, y, text, view);
}
void ji_DrawDot(double x, double y, const char* view) { JovInterface::forView(view)->DrawDot(x, y, view); }
void ji_DrawLine(double x1, double y1, double x2, double y2, const char* view) {
    JovInterface::forView(view)->DrawLine(x1, y1, x2, y2, view);
}
void ji_DrawRect(double x1, double y1, double x2, double y2, const char* view) {
    JovInterface::forView(view)->DrawRect(x1, y1, x2, y2, view);
}
void ji_DrawCircle(double x, double y, double r, const char* view) {
    JovInterface::forView(view)->DrawCircle(x, y, r, view);
}
void ji_DrawEllipse(double x, double y, double rx, double ry, const char* view) {
    JovInterface::forView(view)->DrawEllipse(x, y, rx, ry, view);
}
void ji_DrawCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                  const char* view) {
    const double points[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    JovInterface::forView(view)->DrawCurve(points, view);
}
void ji_DrawClear(const char* view) { JovInterface::forView(view)->DrawClear(view, false); }
void ji_WindowSet2(const char* option, int r, int g, int b, const char* view) {
    JovInterface::forView(view)->WindowSet(option, r, g, b, view);
}
void ji_DrawSet1(const char* font, const char* view) { JovInterface::forView(view)->DrawSet1(font, view); }
// No view is involved, so this and the next wrapper call static methods and need no application
// object.
void ji_DrawSet2(int outline, const char* pattern) { JovInterface::DrawSet2(outline, pattern); }
void ji_DrawSet3(const char* option, int value) { JovInterface::DrawSet3(option, value); }
double ji_DrawGet1(const char* option, const char* text, const char* view) {
    return JovInterface::forView(view)->DrawGet(option, text, view);
}
// The empty text makes a width query return 0; this form is of use for the height, which does not
// depend on the text.
double ji_DrawGet2(const char* option, const char* view) { return JovInterface::forView(view)->DrawGet(option, "", view); }
const char* ji_DrawGet3(const char* option) { return JovInterface::instance()->DrawGet(option); }
int ji_CreateImage(double x, double y, const char* path, const char* view) {
    // The file first: a failed load returns its code even for a wrong view.
    return JovInterface::instance()->CreateImage(x, y, path, view);
}
int ji_CreateImage2(double x1, double y1, double x2, double y2, const char* path, const char* view) {
    return JovInterface::instance()->CreateImage(x1, y1, x2, y2, path, view);
}
int ji_CreateSVG(double x1, double y1, double x2, double y2, const char* path, const char* view) {
    return JovInterface::instance()->CreateSVG(x1, y1, x2, y2, path, view);
}

/*
 * Shows a text label that opens an address when clicked. The two statements prepare their
 * arguments on the calling thread and then touch the widget inside one hop to the GUI thread.
 * Enter, leave, press and release each set one of two flags and call showState, which derives the
 * colour and the underline from both. A left release inside the label sends the stored address
 * through Target, and the desktop gets the URL only when Target returns one.
 */
#include "gui/qt/JovTextURL.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>

#include "gui/qt/JovColourByte.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

namespace {

// TEXTURL COLOR: "mouse-over" beats "click" beats "label"; none of them
// changes nothing.
constexpr OptionWord<JovTextURL::Colour> colourWords[] = {
    {"mouse-over", JovTextURL::HOVERED},
    {"click", JovTextURL::CLICKED},
    {"label", JovTextURL::NORMAL},
};

// Local files of these kinds start a program when a desktop opens them,
// whatever their permission bits say.
constexpr const char* LAUNCHER_SUFFIXES[] = {"desktop", "exe", "msi", "com", "bat", "cmd", "jar", "appimage"};

const QColor LINK_NORMAL(0, 0, 255);
const QColor LINK_CLICKED(255, 0, 0);
const QColor LINK_HOVERED(80, 80, 255);

// The permission test is limited to regular files, because directories normally carry the execute
// bit too and would otherwise be refused. The suffix test looks only at the name after its last
// dot and ignores case, so "Setup.EXE" matches "exe" even without an execute bit.
bool runsWhenOpened(const QString& path) {
    const QFileInfo file(path);
    if (file.isFile() && file.isExecutable()) return true;
    const QString suffix = file.suffix();
    for (const char* launcher : LAUNCHER_SUFFIXES) {
        if (suffix.compare(QLatin1String(launcher), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

// The initialiser of m_colours must follow the order of the enum Colour, since showState and
// setColour index the array with its values.
JovTextURL::JovTextURL(const char* id, const QString& text, const QString& address)
    : QLabel(text), m_address(address), m_colours{LINK_NORMAL, LINK_CLICKED, LINK_HOVERED} {
    setObjectName(QString::fromUtf8(id));
    setTextFormat(Qt::PlainText);  // the program's text as it is, never markup
    setCursor(Qt::PointingHandCursor);
    setToolTip(address);
    showState();
}

std::optional<QUrl> JovTextURL::Target(const QString& address) {
    // fromUserInput completes what a person would type: a bare host name gets a web scheme and an
    // absolute path becomes a file URL. Empty text gives an invalid URL and so no target.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
    if (url.isLocalFile() && runsWhenOpened(url.toLocalFile())) return std::nullopt;
    return url;
}

QRect JovTextURL::FrameFor(const QPoint& at, const QString& text) {
    // The sum is made in double by adding 1.0, so even the largest int width cannot overflow
    // before jovExtent sees it.
    const QFontMetrics metrics(QApplication::font());
    // A text wider than any screen gets a label no wider than any widget.
    return QRect(at, QSize(jovExtent(metrics.horizontalAdvance(text) + 1.0), jovExtent(metrics.height())));
}

// ---- the statements

void JovTextURL::Create(const QPoint& at, const char* id, const QString& text, const char* address,
                        const char* view) {
    JovInterface* app = JovInterface::forView(view);
    JovView* parent = app->RegisteredView(view);
    const QString target = QString::fromUtf8(address);
    // The lambda holds references to locals and parameters, so it must have run before Create
    // returns.
    app->OnGui([&] {
        parent->place(new JovTextURL(id, text, target), FrameFor(at, text), JovView::FOLLOW_RIGHT_BOTTOM);
    });
}

void JovTextURL::SetColour(const char* id, const char* option, int r, int g, int b) {
    const auto which = jovFindOption(option, colourWords);
    const QColor colour = jovByteColour(r, g, b);
    JovInterface::forControl(id, KIND)->OnControl<JovTextURL>(id, KIND, [&](JovTextURL* link) {
        // An unknown option is passed over only here, inside the hop, so the id is still looked up
        // first.
        if (which) link->setColour(*which, colour);
    });
}

// ---- the widget

void JovTextURL::setColour(Colour which, QColor colour) {
    m_colours[which] = colour;
    showState();
}

void JovTextURL::showState() {
    QPalette colours = palette();
    // Pressed wins over hovered. With the mouse held down on the label both flags are true: the
    // text takes the CLICKED colour and stays underlined.
    colours.setColor(QPalette::WindowText, m_colours[m_pressed ? CLICKED : m_hovered ? HOVERED : NORMAL]);
    setPalette(colours);
    QFont underlined = font();
    underlined.setUnderline(m_hovered);
    setFont(underlined);
}

void JovTextURL::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    showState();
    QLabel::enterEvent(event);
}

void JovTextURL::leaveEvent(QEvent* event) {
    m_hovered = false;
    showState();
    QLabel::leaveEvent(event);
}

void JovTextURL::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    // A left press is not passed to QLabel, so the event stays accepted and Qt delivers the
    // matching release here even if the mouse has left the label.
    m_pressed = true;
    showState();
}

void JovTextURL::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) return QLabel::mouseReleaseEvent(event);
    // The flag is cleared before the position is tested, so a release outside the label also ends
    // the pressed colour.
    m_pressed = false;
    showState();
    // Released elsewhere: the user changed their mind.
    if (!rect().contains(event->position().toPoint())) return;
    // The address is judged at each click, so a local file is tested by its permissions at that
    // moment and not by those it had when the label was made.
    if (const auto url = Target(m_address)) QDesktopServices::openUrl(*url);
}

// ---- the ji_ wrappers

void ji_TextURL1(double x, double y, const char* id, const char* text, const char* url, const char* view) {
    // Only the visible text goes through _L; the address is used as given.
    JovTextURL::Create(jovPoint(x, y), id, QString::fromUtf8(_L(text)), url, view);
}
void ji_TextURL2(const char* id, const char* option, int r, int g, int b) {
    JovTextURL::SetColour(id, option, r, g, b);
}

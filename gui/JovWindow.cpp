#include "gui/JovWindow.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "gui/JovView.h"

namespace {

// Coordinates far beyond any screen would overflow Qt's integer geometry.
constexpr double FARTHEST = 1000000;

int coordinate(double value) {
    if (!(value == value)) return 0;  // NaN
    return static_cast<int>(std::floor(std::clamp(value, -FARTHEST, FARTHEST)));
}

int extent(double value) {
    if (!(value > 0)) return 0;  // NaN too
    return static_cast<int>(std::ceil(std::min(value, double(JovWindow::LARGEST))));
}

QSize bounded(QSize size) {
    return size.expandedTo(QSize(0, 0)).boundedTo(QSize(JovWindow::LARGEST, JovWindow::LARGEST));
}

}  // namespace

JovWindow::JovWindow(const QRectF& frame, const QString& title, const char* id)
    : QWidget(nullptr), m_id(id ? id : "") {
    setWindowTitle(title);
    QRect content(coordinate(frame.left()), coordinate(frame.top()), extent(frame.width()), extent(frame.height()));
    content.setSize(content.size().expandedTo(m_minimum).boundedTo(m_maximum));
    m_mainView = new JovView(QRect(QPoint(0, 0), content.size()), id, this, this);
    applyWindowSettings();
    applySizeLimits();
    setGeometry(content);
    m_mainView->setFocus();
}

JovWindow::~JovWindow() {
    // The views lock this window while they go (focus leaves them): delete
    // them while this is still a JovWindow, not in QWidget's destructor.
    delete m_mainView;
    m_mainView = nullptr;
}

void JovWindow::queueEvent(std::string text) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_events.push_back(std::move(text));
}

void JovWindow::setDropReports(std::vector<std::string> reports) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_drops = std::move(reports);
}

bool JovWindow::takeMessages(std::string& out, size_t limit) {
    std::lock_guard<std::mutex> hold(m_lock);
    // An event too long for any result still comes, alone: nothing is lost.
    auto fits = [&](const std::string& event) { return out.empty() || out.size() + event.size() <= limit; };
    while (!m_events.empty()) {
        if (!fits(m_events.front())) return false;
        out += m_events.front();
        m_events.pop_front();
    }
    size_t taken = 0;
    while (taken < m_drops.size() && fits(m_drops[taken])) out += m_drops[taken++];
    m_drops.erase(m_drops.begin(), m_drops.begin() + static_cast<long>(taken));
    return m_drops.empty();
}

void JovWindow::setFlags(unsigned flags) {
    m_flags = flags;
    applyWindowSettings();
    applySizeLimits();
}

void JovWindow::setLook(Look look) {
    m_look = look;
    applyWindowSettings();
}

void JovWindow::setFeel(Feel feel) {
    m_feel = feel;
    applyWindowSettings();
}

void JovWindow::setSizeLimits(QSize minimum, QSize maximum) {
    m_minimum = bounded(minimum);
    m_maximum = bounded(maximum);
    applySizeLimits();
}

void JovWindow::resizeContent(QSize size) {
    // The fixed-size flags stop the user, not the program.
    setMinimumSize(m_minimum);
    setMaximumSize(m_maximum.expandedTo(m_minimum));
    resize(bounded(size));
    applySizeLimits();
}

// Look, feel and the button flags become one set of Qt window flags. What
// Qt cannot express on Linux is kept as a setting only: not-movable,
// accept-first-click and no-workspace-activation.
void JovWindow::applyWindowSettings() {
    Qt::WindowFlags f;
    bool decorated = true;
    switch (m_look) {
        case Look::Titled:
        case Look::Document: f = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint; break;
        case Look::Floating: f = Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint; break;
        case Look::Modal: f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint; break;
        case Look::Bordered: f = Qt::Window; decorated = false; break;
        case Look::NoBorder: f = Qt::Window | Qt::FramelessWindowHint; decorated = false; break;
    }
    f |= Qt::CustomizeWindowHint;
    if (decorated) {
        if (!(m_flags & NotClosable)) f |= Qt::WindowCloseButtonHint;
        if (!(m_flags & NotZoomable)) f |= Qt::WindowMaximizeButtonHint;
        if (!(m_flags & NotMinimizable)) f |= Qt::WindowMinimizeButtonHint;
    }
    if (m_feel == Feel::FloatingApp) f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
    if (m_feel == Feel::FloatingAll) f |= Qt::WindowStaysOnTopHint;

    bool visible = isVisible();
    setWindowFlags(f);  // hides the window
    // Linux has no modality across applications: modal-all is modal to ours.
    setWindowModality(m_feel == Feel::ModalApp || m_feel == Feel::ModalAll ? Qt::ApplicationModal : Qt::NonModal);
    if (visible) show();
}

void JovWindow::applySizeLimits() {
    QSize minimum = m_minimum;
    QSize maximum = m_maximum;
    if (m_flags & NotHResizable) {
        minimum.setWidth(width());
        maximum.setWidth(width());
    }
    if (m_flags & NotVResizable) {
        minimum.setHeight(height());
        maximum.setHeight(height());
    }
    setMinimumSize(minimum);
    setMaximumSize(maximum.expandedTo(minimum));
}

void JovWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    queueEvent(m_id + ":_QuitRequested|");
}

void JovWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_mainView) m_mainView->setGeometry(rect());
}

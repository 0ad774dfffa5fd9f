/*
 * Records mouse, key and focus state for a view, replays its drawing list on paint, turns file
 * drops into report strings, and moves child widgets when the view changes size. The handlers
 * write the recorded state under the window's lock, because another thread reads it. A child's
 * resizing rule is stored as dynamic properties on the child, together with the frame and
 * container size it was measured at, so the same static functions serve any container widget.
 * place() stores them when a child is added and resizeEvent() applies them.
 */
#include "gui/qt/JovView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <cmath>
#include <mutex>
#include <vector>

#include "gui/qt/JovInterface.h"
#include "gui/qt/JovWindow.h"
#include "gui/qt/ji_module.h"

namespace {

const QColor VIEW_COLOUR(216, 216, 216, 255);

// Two codes may share a name. Backtab is also "tab", and the Shift that produced it adds the
// prefix, so the pair reads "shift-tab".
struct KeyName {
    int key;
    const char* name;
};

// The keys that have a name in the key text; every other key reports its
// own bytes.
const KeyName KEY_NAMES[] = {
    {Qt::Key_Home, "home"},       {Qt::Key_End, "end"},           {Qt::Key_Insert, "insert"},
    {Qt::Key_Backspace, "backspace"}, {Qt::Key_Tab, "tab"},       {Qt::Key_Backtab, "tab"},
    {Qt::Key_Return, "enter"},    {Qt::Key_Enter, "enter"},       {Qt::Key_PageUp, "pageup"},
    {Qt::Key_PageDown, "pagedown"}, {Qt::Key_Escape, "esc"},      {Qt::Key_Left, "left"},
    {Qt::Key_Right, "right"},     {Qt::Key_Up, "up"},             {Qt::Key_Down, "down"},
    {Qt::Key_Delete, "del"},      {Qt::Key_F1, "f1"},             {Qt::Key_F2, "f2"},
    {Qt::Key_F3, "f3"},           {Qt::Key_F4, "f4"},             {Qt::Key_F5, "f5"},
    {Qt::Key_F6, "f6"},           {Qt::Key_F7, "f7"},             {Qt::Key_F8, "f8"},
    {Qt::Key_F9, "f9"},           {Qt::Key_F10, "f10"},           {Qt::Key_F11, "f11"},
    {Qt::Key_F12, "f12"},         {Qt::Key_Print, "print"},       {Qt::Key_SysReq, "print"},
    {Qt::Key_ScrollLock, "scroll"}, {Qt::Key_Pause, "pause"},
};

// Keys that only change the modifiers: they leave the key text alone.
bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Meta: case Qt::Key_Alt:
        case Qt::Key_AltGr: case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_Super_L:
        case Qt::Key_Super_R: case Qt::Key_Hyper_L: case Qt::Key_Hyper_R:
            return true;
        default:
            return false;
    }
}

// Rule field of one edge (shift 12 top, 8 left, 4 bottom, 0 right) to the
// distance the edge moves when this view grows by delta.
double edgeShift(int rule, int shift, int delta) {
    // Each edge is one hex digit. For rule 0x1214, shift 0 gives 4, so the right edge moves by
    // delta, and shift 8 gives 2, so the left edge stays.
    switch ((rule >> shift) & 0xF) {
        case 3: case 4: return delta;      // follows the bottom or the right
        case 5: return delta / 2.0;        // follows the centre
        default: return 0;                 // follows the top or the left
    }
}

}  // namespace

JovView::JovView(const QRect& frame, const char* name, JovWindow* window, QWidget* parent)
    : QWidget(parent), m_window(window), m_name(name ? name : ""),
      m_drawing(window ? &window->lock() : nullptr, this) {
    setObjectName(QString::fromUtf8(m_name.c_str()));
    setGeometry(frame);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, VIEW_COLOUR);
    setPalette(colours);
    // Qt fills the background with the Window colour before paintEvent(), which therefore draws
    // nothing but the list.
    setAutoFillBackground(true);
    // Without tracking, Qt sends moves only while a button is down, and the recorded position
    // would go stale.
    setMouseTracking(true);
    // A click or the program gives a view the focus; Tab passes views by
    // and moves through the controls inside them.
    setFocusPolicy(Qt::ClickFocus);
}

JovView::~JovView() = default;

void JovView::setDropZone(bool on) {
    m_dropZone = on;
    setAcceptDrops(on);
}

void JovView::clearDrawing() {
    {
        // The block releases the lock before update(), which only schedules a repaint.
        std::lock_guard<std::mutex> hold(m_drawing.lock());
        m_drawing.clear();
    }
    update();
}

void JovView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    m_drawing.paint(painter, event->rect());
}

void JovView::setResizingRule(QWidget* child, int rule) { SetResizingRule(this, child, rule); }

void JovView::SetResizingRule(QWidget* container, QWidget* child, int rule) {
    if (rule < 0) {
        // An invalid QVariant removes the property. ApplyResizingRules() and ShiftResizingBase()
        // skip a child that has no jovRule.
        child->setProperty("jovRule", QVariant());
        return;
    }
    child->setProperty("jovRule", rule);
    // Later resizes are computed from this snapshot and not from the child's current frame, so
    // rounding does not add up over many resizes.
    child->setProperty("jovBaseFrame", child->geometry());
    child->setProperty("jovBaseSize", container->size());
}

void JovView::place(QWidget* child, const QRect& frame, int defaultRule) {
    // Changing the parent hides a widget, hence the show() at the end. The frame must be set
    // before the rule, which takes a snapshot of it.
    child->setParent(this);
    child->setGeometry(frame);
    const int layout = m_window ? m_window->layoutRule() : -1;
    setResizingRule(child, layout != -1 ? layout : defaultRule);
    child->show();
}

void JovView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ApplyResizingRules(this);
}

void JovView::ApplyResizingRules(QWidget* container) {
    const int width = container->width(), height = container->height();
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || !child->property("jovRule").isValid()) continue;
        int rule = child->property("jovRule").toInt();
        QRect base = child->property("jovBaseFrame").toRect();
        QSize baseSize = child->property("jovBaseSize").toSize();
        int dw = width - baseSize.width(), dh = height - baseSize.height();
        // Example: a child at x 10, 100 wide, with rule 0x1234 in a container that grew by 50. The
        // left edge stays at 10, the right edge goes from 110 to 160, and the child becomes 150
        // wide.
        double left = base.x() + edgeShift(rule, 8, dw);
        double right = base.x() + base.width() + edgeShift(rule, 0, dw);
        double top = base.y() + edgeShift(rule, 12, dh);
        double bottom = base.y() + base.height() + edgeShift(rule, 4, dh);
        // The size is rounded from the distance between the edges. A child centred on both sides
        // with dw 5 moves from 10 to 12.5, is placed at 13, and keeps its width.
        child->setGeometry(QRect(int(std::lround(left)), int(std::lround(top)), int(std::lround(right - left)),
                                 int(std::lround(bottom - top))));
    }
}

// Call this before the container is resized. A base width of 300 shifted by 40 becomes 340, so
// when the container reaches 340 the difference is 0 and the children stay put.
void JovView::ShiftResizingBase(QWidget* container, QSize delta) {
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || !child->property("jovRule").isValid()) continue;
        child->setProperty("jovBaseSize", child->property("jovBaseSize").toSize() + delta);
    }
}

// Ctrl+Shift+Left gives "ctrl-shift-left", with the prefixes in this fixed order whichever key
// went down first. Shift+A has no table entry and gives the typed "A".
std::string JovView::KeyText(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    for (const KeyName& k : KEY_NAMES) {
        if (k.key != key) continue;
        std::string prefixed;
        if (modifiers & Qt::ControlModifier) prefixed += "ctrl-";
        if (modifiers & Qt::AltModifier) prefixed += "command-";
        if (modifiers & Qt::MetaModifier) prefixed += "option-";
        if (modifiers & Qt::ShiftModifier) prefixed += "shift-";
        return prefixed + k.name;
    }
    // An ordinary key: its bytes as typed replace the prefixes.
    return text.toUtf8().toStdString();
}

void JovView::recordMouse(const QPointF& position, Qt::MouseButtons buttons, bool updateOutside) {
    bool outside = !rect().contains(position.toPoint());
    std::lock_guard<std::mutex> hold(m_window->lock());
    m_mouse.x = static_cast<int>(position.x());  // toward zero
    m_mouse.y = static_cast<int>(position.y());
    m_mouse.primary = (buttons & Qt::LeftButton) ? 1 : 0;
    m_mouse.secondary = (buttons & Qt::RightButton) ? 1 : 0;
    m_mouse.tertiary = (buttons & Qt::MiddleButton) ? 1 : 0;
    // Moves set the flag because, with a button held, Qt keeps sending them here after the pointer
    // has left the view.
    if (updateOutside) m_mouse.outside = outside;
}

void JovView::mousePressEvent(QMouseEvent* event) {
    recordMouse(event->position(), event->buttons(), false);
    // The base class ignores the event, so Qt offers it to the parent widget, and an enclosing
    // view records the press too, in its own coordinates.
    QWidget::mousePressEvent(event);
}

void JovView::mouseReleaseEvent(QMouseEvent* event) {
    // buttons() holds what is still down after the release, so the released button is recorded as
    // 0.
    recordMouse(event->position(), event->buttons(), false);
    QWidget::mouseReleaseEvent(event);
}

void JovView::mouseMoveEvent(QMouseEvent* event) {
    recordMouse(event->position(), event->buttons(), true);
    QWidget::mouseMoveEvent(event);
}

void JovView::enterEvent(QEnterEvent* event) {
    {
        // The lock ends with the block, before the base class runs: the mutex is not recursive,
        // and code reached from there may need it.
        std::lock_guard<std::mutex> hold(m_window->lock());
        m_mouse.outside = false;
    }
    QWidget::enterEvent(event);
}

void JovView::leaveEvent(QEvent* event) {
    {
        std::lock_guard<std::mutex> hold(m_window->lock());
        m_mouse.outside = true;
    }
    QWidget::leaveEvent(event);
}

void JovView::keyPressEvent(QKeyEvent* event) {
    if (isModifierKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    std::string text = KeyText(event->key(), event->modifiers(), event->text());
    {
        std::lock_guard<std::mutex> hold(m_window->lock());
        m_keyText = text;
    }
    // Tab is the program's key here: it does not move the focus.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Letting a modifier go keeps the text: after Ctrl+Left, releasing Ctrl still reads "ctrl-left"
// until Left repeats or goes up.
void JovView::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat sends release and press pairs while the key stays down.
    if (!event->isAutoRepeat() && !isModifierKey(event->key())) {
        std::lock_guard<std::mutex> hold(m_window->lock());
        m_keyText.clear();
    }
    QWidget::keyReleaseEvent(event);
}

void JovView::focusInEvent(QFocusEvent* event) {
    {
        std::lock_guard<std::mutex> hold(m_window->lock());
        m_focused = true;
    }
    QWidget::focusInEvent(event);
}

void JovView::focusOutEvent(QFocusEvent* event) {
    {
        // The key going up will not reach this view any more.
        std::lock_guard<std::mutex> hold(m_window->lock());
        m_focused = false;
        // keyText() already hides the text without focus. Clearing it keeps the old key from
        // reappearing when the focus returns.
        m_keyText.clear();
    }
    QWidget::focusOutEvent(event);
}

bool JovView::focusNextPrevChild(bool next) {
    // Qt asks here before it delivers a Tab press. Returning false sends the key on to
    // keyPressEvent(), which records it.
    if (hasFocus()) return false;
    return QWidget::focusNextPrevChild(next);
}

void JovView::dragEnterEvent(QDragEnterEvent* event) {
    if (m_dropZone && event->mimeData()->hasUrls()) {
        // One local file among the URLs is enough to accept the drag; dropEvent() leaves out the
        // others.
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
    QWidget::dragEnterEvent(event);
}

void JovView::dropEvent(QDropEvent* event) {
    if (!m_dropZone || !event->mimeData()->hasUrls()) {
        QWidget::dropEvent(event);
        return;
    }
    std::vector<std::string> reports;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        // The file name's own bytes, as the file system has them.
        QByteArray path = QFile::encodeName(url.toLocalFile());
        // Each file gets its own report, such as "main:_Dropped:/tmp/a.txt|" for a view named
        // main.
        reports.push_back(m_name + ":_Dropped:" + path.toStdString() + "|");
    }
    if (reports.empty()) {
        QWidget::dropEvent(event);
        return;
    }
    // This replaces any reports of an earlier drop that are still waiting, which is why an empty
    // list returns above.
    m_window->setDropReports(std::move(reports));
    event->acceptProposedAction();
}

// ---- VIEW DROPZONE

void JovInterface::DropZone(const char* view) {
    JovView* v = RegisteredView(view);
    // The lambda captures by reference, so it relies on OnGui() returning only after it has run.
    OnGui([&] { v->setDropZone(true); });
}

void ji_DropZone(const char* view) { JovInterface::forView(view)->DropZone(view); }

/*
 * Opens, changes, measures and closes the program's top-level windows, and keeps the event and
 * drop reports waiting in each. A statement typically finds its window through a named view,
 * decodes an option word, and then works on the widget in a lambda passed to OnGui(), with results
 * coming back through captured locals. Flags, look, feel and size limits are kept as the program
 * set them, and the setters derive the Qt window flags and size constraints from them again.
 * Reports are queued under the window's lock and leave through takeMessages(). The ji_ functions
 * at the end forward to the application object.
 */
#include "gui/qt/JovWindow.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QMenuBar>
#include <QGuiApplication>
#include <QScreen>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "gui/qt/JovView.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovList.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/ji_module.h"

namespace {

// Sizes are kept within twice the desktop (but at least 4096 pixels a side,
// and never beyond LARGEST): a window far larger than any screen only costs
// a backing store of gigabytes.
QSize largestWindow() {
    // A 1920x1080 screen doubles to 3840x2160, so both sides stay at 4096. A 3840x2160 screen
    // gives 7680x4320, unless LARGEST is smaller.
    QSize largest(4096, 4096);
    if (QScreen* screen = QGuiApplication::primaryScreen()) largest = largest.expandedTo(screen->size() * 2);
    return largest.boundedTo(QSize(JovWindow::LARGEST, JovWindow::LARGEST));
}

// Negative sides are raised to 0 before the cap is applied.
QSize bounded(QSize size) { return size.expandedTo(QSize(0, 0)).boundedTo(largestWindow()); }

}  // namespace

JovWindow::JovWindow(const QRectF& frame, const QString& title, const char* id)
    : QWidget(nullptr), m_id(id ? id : "") {
    // Opening order, for tools that look at the top-level widgets.
    static qlonglong opened = 0;
    // The counter has no lock of its own; OpenWindow() constructs windows inside OnGui().
    setProperty("jovOrder", ++opened);
    setWindowTitle(title);
    QRect content(jovCoordinate(frame.left()), jovCoordinate(frame.top()), jovExtent(frame.width()), jovExtent(frame.height()));
    // The maximum is applied last, so it wins if the two limits cross.
    content.setSize(content.size().expandedTo(m_minimum).boundedTo(m_maximum));
    // The main view carries the window's own id, so its reports and the window's start with the
    // same name.
    m_mainView = new JovView(QRect(QPoint(0, 0), content.size()), id, this, this);
    applyWindowSettings();
    applySizeLimits();
    // The limits are already in place here, because Qt clamps a new geometry to them.
    setGeometry(content);
    // The main view takes the focus so that key presses are recorded from the start, without a
    // click first.
    m_mainView->setFocus();
}

JovWindow::~JovWindow() {
    // The views lock this window while they go (focus leaves them): delete
    // them while this is still a JovWindow, not in QWidget's destructor.
    delete m_mainView;
    // resizeEvent() tests this pointer, so it must not keep the deleted address.
    m_mainView = nullptr;
}

// takeMessages() joins reports without adding a separator, so text must bring its own closing "|".
void JovWindow::queueEvent(std::string text) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_events.push_back(std::move(text));
}

// A new drop replaces the list: reports of the previous one that were not yet taken are dropped.
void JovWindow::setDropReports(std::vector<std::string> reports) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_drops = std::move(reports);
}

// Appends waiting reports to out, events first and then drops, and returns true when none are
// left. False means that another call is needed. With limit 10, an empty out and events of 6 and 5
// bytes, the first is taken; 6 + 5 exceeds 10, so the second stays queued and the result is false.
bool JovWindow::takeMessages(std::string& out, size_t limit) {
    std::lock_guard<std::mutex> hold(m_lock);
    // An event too long for any result still comes, alone: nothing is lost.
    auto fits = [&](const std::string& event) { return out.empty() || out.size() + event.size() <= limit; };
    while (!m_events.empty()) {
        // Stopping here, before the drops are looked at, keeps a short drop report from overtaking
        // an event that did not fit.
        if (!fits(m_events.front())) return false;
        out += m_events.front();
        m_events.pop_front();
    }
    // The reports are counted while they are copied and then erased in one step, so the vector
    // shifts its remainder once.
    size_t taken = 0;
    while (taken < m_drops.size() && fits(m_drops[taken])) out += m_drops[taken++];
    m_drops.erase(m_drops.begin(), m_drops.begin() + static_cast<long>(taken));
    return m_drops.empty();
}

// The new set replaces the old one as a whole. Both steps are needed, since some flags choose
// title bar buttons and others fix the width or height.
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
    // The caller passes the limit it is not changing as it was, so a changed minimum shows which
    // one was set. With limits 200x200 and 400x400, a new minimum of 500x300 raises the maximum to
    // 500x400, while a new maximum of 100x300 lowers the minimum to 100x200.
    const QSize oldMinimum = m_minimum;
    m_minimum = bounded(minimum);
    m_maximum = bounded(maximum);
    // The limit set last wins where the two cross, so that WINDOW GET
    // reports the limits the window keeps.
    if (m_minimum != oldMinimum) m_maximum = m_maximum.expandedTo(m_minimum);
    else m_minimum = m_minimum.boundedTo(m_maximum);
    applySizeLimits();
}

// applySizeLimits() fixes a side by making its minimum and maximum equal to the current size, and
// resize() would be clamped to that. So the plain limits are restored first, the window is
// resized, and the side is fixed again at its new size.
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
    // This hint turns off Qt's default decorations, so a button whose hint is not added below is
    // really absent.
    f |= Qt::CustomizeWindowHint;
    if (decorated) {
        if (!(m_flags & NotClosable)) f |= Qt::WindowCloseButtonHint;
        if (!(m_flags & NotZoomable)) f |= Qt::WindowMaximizeButtonHint;
        if (!(m_flags & NotMinimizable)) f |= Qt::WindowMinimizeButtonHint;
    }
    // The window type is a value held in the low bits. It is replaced here, while the title and
    // button hints chosen by the look are kept.
    if (m_feel == Feel::FloatingApp) f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
    if (m_feel == Feel::FloatingAll) f |= Qt::WindowStaysOnTopHint;

    // Visibility must be read before setWindowFlags() hides the window, or a visible window would
    // not come back. Modality is set while it is hidden because Qt applies a change of modality
    // when the window is next shown.
    bool visible = isVisible();
    setWindowFlags(f);  // hides the window
    // Linux has no modality across applications: modal-all is modal to ours.
    setWindowModality(m_feel == Feel::ModalApp || m_feel == Feel::ModalAll ? Qt::ApplicationModal : Qt::NonModal);
    if (visible) show();
}

void JovWindow::applySizeLimits() {
    // The work is done on copies: m_minimum and m_maximum keep the program's values, which return
    // when a fixed-size flag is cleared and which WindowGet() reports.
    QSize minimum = m_minimum;
    QSize maximum = m_maximum;
    if (m_flags & NotHResizable) {
        // Equal minimum and maximum widths stop the user from dragging this side, at whatever
        // width the window has now.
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

// A close request from the user closes nothing. The event is ignored and a report such as
// "main:_QuitRequested|" is queued; the window goes when the program calls CloseWindow().
void JovWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    queueEvent(m_id + ":_QuitRequested|");
}

void JovWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The main view always fills the window, and its own resizeEvent() then moves the controls
    // inside it. The pointer can be null while the window is being built or destroyed.
    if (m_mainView) m_mainView->setGeometry(rect());
}

// ---- the window statements of the application object

void JovInterface::OpenWindow(const QRectF& frame, const char* id, const char* title) {
    const QString caption = QString::fromUtf8(title ? title : "");
    OnGui([&] {
        auto* window = new JovWindow(frame, caption, id);
        // The list is in opening order, which MenuHeight() and the deactivate option depend on.
        m_windows.push_back(window);
        // Registering the main view under the window's id is what lets later statements find the
        // window by that name.
        m_views->AddView(id, window->mainView());
        // The window has to be shown before it can take the activation.
        window->show();
        window->activateWindow();
    });
}

int JovInterface::CloseWindow(const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    // The delete comes last: the steps before it still use the main view, which is destroyed
    // together with the window.
    OnGui([&] {
        JovView* main = window->mainView();
        for (QObject* object : main->children()) {
            if (auto* child = qobject_cast<QWidget*>(object)) RemoveView(child);
        }
        main->clearDrawing();
        m_views->DelView(view);
        // The main view's own entry too, when the window was named by
        // another of its views.
        m_views->Forget(main);
        // Other statements walk m_windows and dereference its entries, so the pointer must leave
        // the list before the window is deleted.
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
        delete window;
    });
    return 1;
}

void JovInterface::WindowSet(const char* option, const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    enum class Act { Maximize, Minimize, Deactivate, Activate };
    // "deactivate" before "activate", which it contains.
    static const OptionWord<Act> words[] = {
        {"maximize", Act::Maximize}, {"minimize", Act::Minimize},
        {"deactivate", Act::Deactivate}, {"activate", Act::Activate},
    };
    auto act = jovFindOption(option, words);
    // The code below dereferences act, so it relies on ErrorGen() not returning.
    if (!act) ErrorGen(JM_UNKNOWN_OPTION);
    OnGui([&] {
        switch (*act) {
            case Act::Maximize:
                // Maximize and minimize are toggles: a second call restores the normal size.
                if (window->isMaximized()) window->showNormal();
                else window->showMaximized();
                break;
            case Act::Minimize:
                if (window->isMinimized()) window->showNormal();
                else window->showMinimized();
                break;
            case Act::Activate:
                window->raise();
                window->activateWindow();
                break;
            case Act::Deactivate: {
                // Linux has no "deactivate": the next window of ours takes the
                // activation, and the window goes behind the others.
                if (window->isActiveWindow()) {
                    auto at = std::find(m_windows.begin(), m_windows.end(), window);
                    // The search starts after this window and wraps round without reaching it
                    // again. With three windows and this one at index 2, k = 1 and 2 try indexes 0
                    // and 1. Hidden windows are passed over.
                    for (size_t k = 1; k < m_windows.size(); ++k) {
                        size_t i = (static_cast<size_t>(at - m_windows.begin()) + k) % m_windows.size();
                        if (m_windows[i]->isVisible()) {
                            m_windows[i]->activateWindow();
                            break;
                        }
                    }
                }
                window->lower();
                break;
            }
        }
    });
}

void JovInterface::WindowSet(const char* option, const char* value, const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    enum class Opt { Flags, Look, Feel, Title };
    static const OptionWord<Opt> options[] = {
        {"Flags", Opt::Flags}, {"Look", Opt::Look}, {"Feel", Opt::Feel}, {"Title", Opt::Title},
    };
    static const OptionWord<unsigned> flagWords[] = {
        {"Not-Movable", JovWindow::NotMovable},
        {"Not-Closable", JovWindow::NotClosable},
        {"Not-Zoomable", JovWindow::NotZoomable},
        {"Not-Minimizable", JovWindow::NotMinimizable},
        {"Not-H-Resizable", JovWindow::NotHResizable},
        {"Not-V-Resizable", JovWindow::NotVResizable},
        {"Accept-First-Click", JovWindow::AcceptFirstClick},
        {"No-Workspace-Activation", JovWindow::NoWorkspaceActivation},
    };
    using Look = JovWindow::Look;
    static const OptionWord<Look> lookWords[] = {
        {"Document", Look::Document}, {"Titled", Look::Titled},     {"Floating", Look::Floating},
        {"Modal", Look::Modal},       {"Bordered", Look::Bordered}, {"No-Border", Look::NoBorder},
    };
    using Feel = JovWindow::Feel;
    static const OptionWord<Feel> feelWords[] = {
        {"Normal", Feel::Normal},            {"Modal-App", Feel::ModalApp},
        {"Modal-All", Feel::ModalAll},       {"Floating-App", Feel::FloatingApp},
        {"Floating-All", Feel::FloatingAll},
    };
    auto opt = jovFindOption(option, options);
    if (!opt) ErrorGen(JM_UNKNOWN_OPTION);
    switch (*opt) {
        case Opt::Flags: {
            // Flags start afresh on each call, so those not named are cleared: "Not-Closable"
            // followed by a call with "Not-Zoomable" leaves the window closable. "Reset" keeps
            // just this starting value.
            unsigned flags = JovWindow::AsynchronousControls;
            if (!jovContains(value, "Reset")) {
                const std::string lowered = jovLower(value);
                // Several words may appear in one value, so the whole table is tried and the
                // matches are combined.
                for (const auto& f : flagWords) {
                    if (jovContains(lowered, f.word)) flags |= f.value;
                }
            }
            OnGui([&] { window->setFlags(flags); });
            break;
        }
        case Opt::Look:
            // An unknown look word leaves the window as it is, without an error, unlike an unknown
            // option above. The feel option does the same.
            if (auto look = jovFindOption(value, lookWords)) OnGui([&] { window->setLook(*look); });
            break;
        case Opt::Feel:
            if (auto feel = jovFindOption(value, feelWords)) OnGui([&] { window->setFeel(*feel); });
            break;
        case Opt::Title: {
            const QString title = QString::fromUtf8(value ? value : "");
            OnGui([&] { window->setWindowTitle(title); });
            break;
        }
    }
}

void JovInterface::WindowSet(const char* option, double x, double y, const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    enum class Opt { ResizeTo, MoveTo, MinimumTo, MaximumTo };
    static const OptionWord<Opt> options[] = {
        {"ResizeTo", Opt::ResizeTo}, {"MoveTo", Opt::MoveTo},
        {"MinimumTo", Opt::MinimumTo}, {"MaximumTo", Opt::MaximumTo},
    };
    auto opt = jovFindOption(option, options);
    if (!opt) ErrorGen(JM_UNKNOWN_OPTION);
    // For MoveTo this pair holds the target x and y, not a size.
    const QSize size(jovPixels(x), jovPixels(y));
    OnGui([&] {
        switch (*opt) {
            case Opt::ResizeTo: window->resizeContent(size); break;
            // setGeometry() positions the content area without the window frame, where move()
            // would position the frame. WindowGet() reads geometry(), so a position set here is in
            // the same terms as the one it reports.
            case Opt::MoveTo: window->setGeometry(QRect(QPoint(size.width(), size.height()), window->size())); break;
            // The other limit is passed back unchanged, which setSizeLimits() needs to tell which
            // of the two was set.
            case Opt::MinimumTo: window->setSizeLimits(size, window->maximumLimits()); break;
            case Opt::MaximumTo: window->setSizeLimits(window->minimumLimits(), size); break;
        }
    });
}

void JovInterface::WindowShow(const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    // This resumes repainting and has nothing to do with visibility. Qt repaints the window when
    // updates are switched on again.
    OnGui([&] { window->setUpdatesEnabled(true); });
}

void JovInterface::WindowHide(const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    // The window stays on the screen but stops repainting, so a series of changes can be made
    // without showing each step.
    OnGui([&] { window->setUpdatesEnabled(false); });
}

void JovInterface::SetLayout(const char* layout, const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    const std::string words = jovLower(layout);
    int rule;
    if (jovContains(words, "standard")) {
        rule = -1;
    } else if (jovContains(words, "all")) {
        // Each edge follows its own side, so a child stretches with its view.
        rule = 0x1234;
    } else if (jovContains(words, "none")) {
        // With no edge following anything that moves, children keep their position and size.
        rule = 0;
    } else {
        // The horizontal words fill the left and right digits and the vertical words the top and
        // bottom ones, so the two can be joined with OR. "right bottom" gives 0x0404 | 0x3030 =
        // 0x3434, where all edges move and the size stays. Centre is tested first and overrides
        // the side words; with no word the child holds to the left and the top.
        int horizontal = jovContains(words, "h-center")                                    ? 0x0505
                         : jovContains(words, "left") && jovContains(words, "right")       ? 0x0204
                         : jovContains(words, "right")                                     ? 0x0404
                                                                                           : 0x0202;
        int vertical = jovContains(words, "v-center")                                      ? 0x5050
                       : jovContains(words, "top") && jovContains(words, "bottom")         ? 0x1030
                       : jovContains(words, "bottom")                                      ? 0x3030
                                                                                           : 0x1010;
        rule = horizontal | vertical;
    }
    // JovView::place() reads this rule when it adds a child and stores it on that child.
    window->setLayoutRule(rule);
}

int JovInterface::WindowGet(const char* view, const char* option) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    enum class Opt { X, Y, MinWidth, MinHeight, MaxWidth, MaxHeight, Width, Height };
    // The minimum and maximum words before "width" and "height", which they contain.
    static const OptionWord<Opt> options[] = {
        {"position-x", Opt::X},          {"position-y", Opt::Y},
        {"minimum-width", Opt::MinWidth}, {"minimum-height", Opt::MinHeight},
        {"maximum-width", Opt::MaxWidth}, {"maximum-height", Opt::MaxHeight},
        {"width", Opt::Width},           {"height", Opt::Height},
    };
    auto opt = jovFindOption(option, options);
    // An unknown word gives -1 here, where WindowSet() raises an error.
    if (!opt) return -1;
    int result = -1;
    OnGui([&] {
        const QRect frame = window->geometry();
        switch (*opt) {
            case Opt::X: result = frame.x(); break;
            case Opt::Y: result = frame.y(); break;
            // These are the limits the program set, not the equal pair that a fixed-size flag
            // gives to Qt.
            case Opt::MinWidth: result = window->minimumLimits().width(); break;
            case Opt::MinHeight: result = window->minimumLimits().height(); break;
            case Opt::MaxWidth: result = window->maximumLimits().width(); break;
            case Opt::MaxHeight: result = window->maximumLimits().height(); break;
            case Opt::Width: result = frame.width(); break;
            case Opt::Height: result = frame.height(); break;
        }
    });
    return result;
}

int JovInterface::DesktopParam(bool width) {
    int result = 0;
    OnGui([&] {
        // The size is that of the primary screen alone, and 0 when there is no screen.
        if (QScreen* screen = primaryScreen()) result = width ? screen->geometry().width() : screen->geometry().height();
    });
    return result;
}

int JovInterface::MenuHeight() {
    int result = -1;
    OnGui([&] {
        for (JovWindow* w : m_windows) {
            // The first window in opening order with a menu bar named "menubar" decides; without
            // one the result stays -1.
            if (auto* bar = w->findChild<QMenuBar*>("menubar")) {
                result = bar->height();
                // This leaves the lambda, not MenuHeight(), and so ends the search.
                return;
            }
        }
    });
    return result;
}

int JovInterface::TabHeight() {
    int result = 0;
    // QFontInfo reports the pixel size actually used, even for a font set in points, where
    // QFont::pixelSize() gives -1. A size of 13 yields 23.
    OnGui([&] { result = QFontInfo(font()).pixelSize() + 10; });
    return result;
}

// ---- their ji_ wrappers

void ji_OpenWindow(double x1, double y1, double x2, double y2, const char* id, const char* title) {
    // The four numbers are two corners, not a position and a size: 100, 100, 500, 400 makes a
    // window 400 wide and 300 high.
    const QRectF frame(QPointF(static_cast<float>(x1), static_cast<float>(y1)),
                       QPointF(static_cast<float>(x2), static_cast<float>(y2)));
    // There is no view to look up yet, so this uses instance() and not forView(). The title goes
    // through _L, while the id is passed as given.
    JovInterface::instance()->OpenWindow(frame, id, _L(title));
}
int ji_CloseWindow(const char* view) { return JovInterface::forView(view)->CloseWindow(view); }
// The wrappers take the view first and the methods take it last. The strings share one type, so
// the compiler would not notice a swapped pair.
void ji_WindowSet4(const char* view, const char* option) { JovInterface::forView(view)->WindowSet(option, view); }
void ji_WindowSet1(const char* view, const char* option, const char* value) {
    JovInterface::forView(view)->WindowSet(option, value, view);
}
void ji_WindowSet3(const char* view, const char* option, double x, double y) {
    JovInterface::forView(view)->WindowSet(option, x, y, view);
}
void ji_WindowShow(const char* view) { JovInterface::forView(view)->WindowShow(view); }
void ji_WindowHide(const char* view) { JovInterface::forView(view)->WindowHide(view); }
void ji_SetLayout(const char* layout, const char* view) { JovInterface::forView(view)->SetLayout(layout, view); }
int ji_WindowGet(const char* view, const char* option) { return JovInterface::forView(view)->WindowGet(view, option); }
int ji_DesktopParam(int width) { return JovInterface::instance()->DesktopParam(width != 0); }
// With no application object running this answers -1 and does not call instance().
int ji_MenuHeight() { return JovInterface::running() ? JovInterface::running()->MenuHeight() : -1; }
int ji_TabHeight() { return JovInterface::instance()->TabHeight(); }

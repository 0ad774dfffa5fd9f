/*
 * Implements the application object through which an interpreted program drives its windows.
 * Statements enter by the ji_ wrappers, which fetch the object and call a method; that method
 * finds the window by view name, translates option words and touches the widgets inside OnGui.
 * Results are read directly after OnGui, so the code relies on the work being finished by then.
 * Events travel the other way: they are stored under a lock and collected when the program polls.
 * Errors end the process through KillThread, so lookups that fail do not come back to their
 * callers.
 */
#include "gui/JovInterface.h"

#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "gui/JovList.h"
#include "gui/JovLocale.h"
#include "gui/JovMessages.h"
#include "gui/JovOptions.h"
#include "gui/JovScripting.h"
#include "gui/JovThreads.h"
#include "gui/JovView.h"
#include "gui/JovWindow.h"
#include "gui/ji_module.h"

// Null before the constructor has finished and again once destruction begins; forView and
// KillThread take null to mean that no application is running.
JovInterface* JovInterface::s_instance = nullptr;
int JovInterface::s_errorCode = 0;
// The position printed in error messages; it stays -1 until SetCurrentLineNumber is first called.
int JovInterface::s_currentLine = -1;
std::string JovInterface::s_currentFile;
std::string JovInterface::s_mainFileName;
JovInterface::DrawingDefaults JovInterface::s_drawing;

namespace {

// MESSAGE$ returns at most this many characters; what does not fit stays
// queued for the next call.
constexpr size_t MESSAGE_LIMIT = 32767;
// Pacing of the polling functions: a program that polls in a tight loop
// still leaves the processor alone.
constexpr auto MESSAGE_PACE = std::chrono::milliseconds(80);
constexpr auto MOUSE_PACE = std::chrono::milliseconds(20);

// A program's number as pixels, toward zero, kept within what Qt's integer
// geometry can add up without overflowing; NaN gives 0.
int pixels(double x) {
    // NaN is the one value unequal to itself. It has to be caught before the clamp, which would
    // let it through to an undefined conversion. Otherwise 2.9 gives 2, -2.9 gives -2 and 5e9
    // gives 1000000.
    if (!(x == x)) return 0;
    return static_cast<int>(std::clamp(x, -1000000.0, 1000000.0));
}

}  // namespace

// QApplication keeps referring to argc and argv, so both must outlive this object.
JovInterface::JovInterface(int& argc, char** argv, const std::string& signature)
    : QApplication(argc, argv), m_signature(signature), m_views(new JovList) {
    // Closing the last window is the program's business, not the end.
    setQuitOnLastWindowClosed(false);
    // The callback wraps incoming text as a "_Scripting:" message closed by "|" and queues it;
    // GetMessageString hands it to the program later.
    m_scripting = new JovScripting(
        signature, [this](std::string text) { AddScriptingText("_Scripting:" + text + "|"); }, this);
    // Published last, when the view list and the scripting object already exist.
    s_instance = this;
}

// The windows go before m_views, because closeAllWindows still removes their entries from that
// list.
JovInterface::~JovInterface() {
    s_instance = nullptr;
    closeAllWindows();
    delete m_views;
}

// Starts the application on first need, through the host; for statements that make sense before
// any window exists.
JovInterface* JovInterface::instance() {
    if (!s_instance) jiHost()->start_application();
    return s_instance;
}

// For statements that name a view. Without an application no view can be registered, so the name
// is reported as an error instead of starting one.
JovInterface* JovInterface::forView(const char* view) {
    if (!s_instance) Error(view, JM_KIND_VIEW);
    return s_instance;
}

// ---- the application object

const char* JovInterface::GetApplicationDirectory() {
    // Worked out once and kept, so the returned pointer stays valid. readlink writes no
    // terminator, hence the explicit length. "/opt/app/run" gives "/opt/app", "/run" gives "/"
    // rather than an empty string, and a failed readlink gives an empty one.
    static std::string directory = [] {
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return std::string();
        std::string path(self, static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash ? slash : 1);
    }();
    return directory.c_str();
}

void JovInterface::SetMainFileName(const char* name) { s_mainFileName = name ? name : ""; }

// The library name "main" stands for the program itself and is replaced by the name from
// SetMainFileName, which therefore has to be set earlier. The name is copied at this moment, so a
// later change shows only after the next call.
void JovInterface::SetCurrentLineNumber(int line, const char* library) {
    s_currentLine = line;
    if (library && std::string(library) == "main") s_currentFile = s_mainFileName;
    else s_currentFile = library ? library : "";
}

// Does not return, whichever branch is taken. Without an application a normal exit is enough. On
// the GUI thread the process ends at once with _exit, which skips exit handlers and stream
// flushing, hence the fflush. Another thread lets the event loop finish and then sleeps until the
// process is gone.
void JovInterface::KillThread(int code) {
    s_errorCode = code;
    JovInterface* app = s_instance;
    if (!app) {
        fflush(nullptr);
        std::exit(code);  // not QCoreApplication::exit, which this class inherits
    }
    if (QThread::currentThread() == app->thread()) {
        // Not the interpreter thread: nothing may wait for the event loop here.
        fflush(nullptr);
        _exit(code);
    }
    // Only the first caller closes the windows and posts the exit; later callers go straight to
    // waiting.
    static std::atomic<bool> ending{false};
    if (!ending.exchange(true)) {
        // The windows are closed while the event loop is still running. The exit is queued
        // afterwards and executes on the GUI thread, where leaving the loop ends it with this
        // code.
        app->OnGui([app] { app->closeAllWindows(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        QMetaObject::invokeMethod(app, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    }
    // The main thread leaves the event loop and ends the process with code.
    for (;;) pause();
}

namespace {

// The host gives up its terminal mode first, so that the message appears on the normal screen.
// Flushing stdout before writing to stderr keeps the program's own output ahead of the error. The
// code -1 reaches the shell as status 255.
[[noreturn]] void report(const std::string& line) {
    if (const JiHost* host = jiHost(); host && host->leave_terminal) host->leave_terminal();
    fflush(stdout);
    fputs(line.c_str(), stderr);
    fputs(JM_STOPPED, stderr);
    fflush(stderr);
    JovInterface::KillThread(-1);
}

// printf into a string of the length needed: names may be of any length.
template <class... A>
std::string format(const char* pattern, A... args) {
    // The first call only measures; a negative result, an encoding error, is treated as length 0.
    // The second call may write size + 1 bytes because a std::string holds room for the
    // terminator.
    int size = snprintf(nullptr, 0, pattern, args...);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

}  // namespace

void JovInterface::Error(const char* name, const char* type) {
    report(format(JM_ERROR_TYPE, s_currentFile.c_str(), s_currentLine, name ? name : "", type ? type : ""));
}

void JovInterface::ErrorGen(const char* message) {
    report(format(JM_ERROR_GENERAL, s_currentFile.c_str(), s_currentLine, message ? message : ""));
}

// ---- lookups

JovView* JovInterface::RegisteredView(const char* name) {
    // A null from the lookup and an entry that is not a JovView end the same way. Since Error and
    // ErrorGen do not return, callers can use the view and its window without testing them.
    auto* view = dynamic_cast<JovView*>(m_views->GetView(name));
    if (!view) Error(name, JM_KIND_VIEW);
    if (!view->jovWindow()) ErrorGen(JM_UNABLE_TO_LOCK);
    return view;
}

// Depth first: a child is compared before its own descendants, and these before the next sibling,
// so the first match in that order wins when names repeat. The root itself is not compared.
QWidget* JovInterface::FindByName(QWidget* root, const char* id) {
    const QByteArray wanted(id ? id : "");
    for (QObject* object : root->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child) continue;
        if (child->objectName().toUtf8() == wanted) return child;
        if (QWidget* found = FindByName(child, id)) return found;
    }
    return nullptr;
}

void JovInterface::RemoveView(QWidget* child) {
    // Everything registered inside child goes with it, whatever its name:
    // an entry left behind would name a deleted view.
    QList<QWidget*> inside = child->findChildren<QWidget*>();
    // findChildren lists descendants only, so the child itself is added to get the same treatment.
    // All entries are forgotten before the delete below, which destroys the whole subtree.
    inside.prepend(child);
    for (QWidget* w : inside) {
        m_views->Forget(w);
        if (auto* view = qobject_cast<JovView*>(w)) view->clearDrawing();
        if (auto* menu = qobject_cast<QMenu*>(w)) menu->hide();
        if (auto* bar = qobject_cast<QMenuBar*>(w)) bar->hide();
    }
    child->setParent(nullptr);
    delete child;
}

void JovInterface::closeAllWindows() {
    std::vector<JovWindow*> windows;
    // The list is emptied before the first window is destroyed, so code that walks m_windows
    // during the closing meets no half-deleted window.
    windows.swap(m_windows);
    for (JovWindow* w : windows) {
        m_views->Forget(w->mainView());
        delete w;
    }
    m_views->DelAll();
}

// ---- windows

void JovInterface::OpenWindow(const QRectF& frame, const char* id, const char* title) {
    const QString caption = QString::fromUtf8(title ? title : "");
    OnGui([&] {
        auto* window = new JovWindow(frame, caption, id);
        m_windows.push_back(window);
        // The id is registered for the window's main view, which is how later statements find the
        // window: name to view, then view to window.
        m_views->AddView(id, window->mainView());
        window->show();
        window->activateWindow();
    });
}

// The name may belong to a view inside the window, not just to its main view. The result is 1
// whenever the call returns, since an unknown name ends the program in RegisteredView.
int JovInterface::CloseWindow(const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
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
        // Taken off the list before the delete, because GetMessageString and MenuHeight walk
        // m_windows and would otherwise reach a destroyed window.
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
    if (!act) ErrorGen(JM_UNKNOWN_OPTION);
    OnGui([&] {
        switch (*act) {
            case Act::Maximize:
                // Maximize and minimize are toggles: giving the same option a second time restores
                // the normal size.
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
                    // Walks the list as a ring, starting after this window and stopping before it
                    // comes round again. With three windows and this one at index 1, it tries 2
                    // and then 0. Hidden windows are passed over, and if none is visible the
                    // activation stays where it is.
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
            // Each call builds the flags anew, so a restriction that is not named again is lifted.
            // "Reset" leaves just this starting value. The text is tested against every word in
            // the table, so one call can set several restrictions.
            unsigned flags = JovWindow::AsynchronousControls;
            if (!jovContains(value, "Reset")) {
                const std::string lowered = jovLower(value);
                for (const auto& f : flagWords) {
                    if (jovContains(lowered, f.word)) flags |= f.value;
                }
            }
            OnGui([&] { window->setFlags(flags); });
            break;
        }
        // An unknown look or feel is ignored and the window stays as it was, whereas an unknown
        // option name above ends the program.
        case Opt::Look:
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
    // One pair of numbers serves all four options; for MoveTo its width and height are really x
    // and y.
    const QSize size(pixels(x), pixels(y));
    OnGui([&] {
        switch (*opt) {
            case Opt::ResizeTo: window->resizeContent(size); break;
            // Moves the window and keeps its size. The position is that of the content without the
            // window manager's frame, matching what WindowGet reads back from geometry().
            case Opt::MoveTo: window->setGeometry(QRect(QPoint(size.width(), size.height()), window->size())); break;
            // Both limits are set together, so each option passes the other limit on unchanged.
            case Opt::MinimumTo: window->setSizeLimits(size, window->maximumLimits()); break;
            case Opt::MaximumTo: window->setSizeLimits(window->minimumLimits(), size); break;
        }
    });
}

// Ends the freeze begun by WindowHide; Qt schedules a repaint when updates are enabled again.
void JovInterface::WindowShow(const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    OnGui([&] { window->setUpdatesEnabled(true); });
}

// Only stops painting: the window keeps its place on the screen, and changes made meanwhile become
// visible after WindowShow.
void JovInterface::WindowHide(const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    OnGui([&] { window->setUpdatesEnabled(false); });
}

void JovInterface::SetLayout(const char* layout, const char* view) {
    JovWindow* window = RegisteredView(view)->jovWindow();
    // The rule is a four-digit hexadecimal number. The horizontal words fill the second and fourth
    // digits and the vertical ones the first and third, so the OR cannot mix them. "right bottom"
    // gives 0x0404 | 0x3030 = 0x3434, and naming all four sides gives 0x0204 | 0x1030 = 0x1234,
    // the same as "all". A direction that is not mentioned falls back to left or top.
    const std::string words = jovLower(layout);
    int rule;
    if (jovContains(words, "standard")) {
        rule = -1;
    } else if (jovContains(words, "all")) {
        rule = 0x1234;
    } else if (jovContains(words, "none")) {
        rule = 0;
    } else {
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
    // Unlike WindowSet, an unknown option is answered with -1 instead of an error. A window partly
    // off the screen can also have -1 as its true position.
    if (!opt) return -1;
    int result = -1;
    OnGui([&] {
        const QRect frame = window->geometry();
        switch (*opt) {
            case Opt::X: result = frame.x(); break;
            case Opt::Y: result = frame.y(); break;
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
        // Without a screen the result stays 0.
        if (QScreen* screen = primaryScreen()) result = width ? screen->geometry().width() : screen->geometry().height();
    });
    return result;
}

int JovInterface::MenuHeight() {
    int result = -1;
    OnGui([&] {
        for (JovWindow* w : m_windows) {
            if (auto* bar = w->findChild<QMenuBar*>("menubar")) {
                result = bar->height();
                // Leaves only the lambda. The first window in the list with a menu bar decides,
                // and -1 remains when there is none.
                return;
            }
        }
    });
    return result;
}

int JovInterface::TabHeight() {
    int result = 0;
    // QFontInfo gives the pixel size really in use, also for a font set in points, where
    // QFont::pixelSize() would be -1. A 12-pixel font gives 22.
    OnGui([&] { result = QFontInfo(font()).pixelSize() + 10; });
    return result;
}

// ---- events

const char* JovInterface::GetMessageString() {
    std::this_thread::sleep_for(MESSAGE_PACE);
    // Nothing below waits for the GUI thread: the test hook's "together"
    // holds this lock on the GUI thread (a hop from here would deadlock).
    std::lock_guard<std::mutex> collecting(m_collecting);
    std::string out;
    bool complete = true;
    {
        std::lock_guard<std::mutex> hold(m_appLock);
        // A quit request comes before all other messages. The flag is cleared as it is reported,
        // so several requests between two calls yield a single message.
        if (m_quitRequested) {
            out += "_QuitRequested|";
            m_quitRequested = false;
        }
        while (!m_scriptingTexts.empty()) {
            const std::string& text = m_scriptingTexts.front();
            // With 32760 characters collected, a text of 10 would make 32770 and has to wait. A
            // text that alone exceeds the limit is still taken when out is empty; otherwise it
            // would stay at the front and block the queue for good.
            if (!out.empty() && out.size() + text.size() > MESSAGE_LIMIT) {
                complete = false;
                break;
            }
            out += text;
            m_scriptingTexts.pop_front();
        }
    }
    // What does not fit stays queued, and nothing after it is taken, so the
    // order of the sources holds across calls.
    for (size_t i = 0; complete && i < m_windows.size(); ++i) complete = m_windows[i]->takeMessages(out, MESSAGE_LIMIT);
    // Kept in a member so that the returned pointer outlives the call; the next call replaces the
    // text.
    m_messageBuffer = std::move(out);
    return m_messageBuffer.c_str();
}

const char* JovInterface::GetMouseMessages(const char* view) {
    std::this_thread::sleep_for(MOUSE_PACE);
    JovView* v = RegisteredView(view);
    JovView::MouseState m;
    {
        std::lock_guard<std::mutex> hold(v->jovWindow()->lock());
        // Copied in one go under the window's lock, so the position and the buttons belong to the
        // same moment; the formatting needs no lock.
        m = v->mouseState();
    }
    char text[64];
    // The order is x, y, primary, tertiary, secondary: the third button stands before the second.
    // "120:45:1:0:0" is the primary button pressed at (120, 45). Five int values of up to 11
    // characters, four colons and the terminator need 60 bytes.
    snprintf(text, sizeof text, "%d:%d:%d:%d:%d", m.x, m.y, m.primary, m.tertiary, m.secondary);
    m_mouseBuffer = text;
    return m_mouseBuffer.c_str();
}

const char* JovInterface::KeyboardMessages(const char* view) {
    std::this_thread::sleep_for(MOUSE_PACE);
    JovView* v = RegisteredView(view);
    std::lock_guard<std::mutex> hold(v->jovWindow()->lock());
    // Copied under the lock, because the view's text can change on the GUI thread; the pointer
    // returned refers to this copy and holds until the next call.
    m_keyBuffer = v->keyText();
    return m_keyBuffer.c_str();
}

int JovInterface::IsMouseIn(const char* view) {
    std::this_thread::sleep_for(MOUSE_PACE);
    JovView* v = RegisteredView(view);
    std::lock_guard<std::mutex> hold(v->jovWindow()->lock());
    return v->mouseState().outside ? 0 : 1;
}

int JovInterface::MessageSend(const char* signature, const char* text) { return JovScripting::Send(signature, text); }

namespace {

enum class ThreadMode { Thread, Team };
// Shared by ThreadGet and ThreadKill, so both accept the same words.
const OptionWord<ThreadMode> THREAD_MODES[] = {{"threadid", ThreadMode::Thread}, {"teamid", ThreadMode::Team}};

}  // namespace

// The option decides how name is read: as a thread's name, or as a team's command line. An unknown
// option does not get past ErrorGen, so the dereference below has a value.
int JovInterface::ThreadGet(const char* option, const char* name) {
    auto mode = jovFindOption(option, THREAD_MODES);
    if (!mode) ErrorGen(JM_UNKNOWN_OPTION_CAPITAL);
    return *mode == ThreadMode::Thread ? JovThreads::ThreadByName(name) : JovThreads::TeamByCommandLine(name);
}

int JovInterface::ThreadKill(const char* option, int id) {
    auto mode = jovFindOption(option, THREAD_MODES);
    if (!mode) ErrorGen(JM_UNKNOWN_OPTION_CAPITAL);
    return *mode == ThreadMode::Thread ? JovThreads::KillThread(id) : JovThreads::KillTeam(id);
}

void JovInterface::DropZone(const char* view) {
    JovView* v = RegisteredView(view);
    OnGui([&] { v->setDropZone(true); });
}

// Refuses the quit by returning false and only records it. GetMessageString passes it on, and the
// program decides whether to end.
bool JovInterface::QuitRequested() {
    std::lock_guard<std::mutex> hold(m_appLock);
    m_quitRequested = true;
    return false;
}

void JovInterface::AddScriptingText(std::string text) {
    // The same lock guards the quit flag and this queue, which GetMessageString empties from the
    // polling side.
    std::lock_guard<std::mutex> hold(m_appLock);
    m_scriptingTexts.push_back(std::move(text));
}

bool JovInterface::event(QEvent* event) {
    // The base class would end the event loop on this event. Returning true marks it as handled,
    // so a request from outside becomes a message for the program.
    if (event->type() == QEvent::Quit) {
        QuitRequested();
        return true;
    }
    return QApplication::event(event);
}

// ---- localisation

void JovInterface::SetLocalize(const char* file) {
    // Does what ji_SetLocalize does alone, then loads the given language file.
    JovLocale::instance().SetLocalize();
    JovLocale::instance().LoadLanguageFile(file);
}

// ---- the ji_ wrappers of this object's statements and functions

void ji_SetMainFileName(const char* name) { JovInterface::SetMainFileName(name); }
void ji_SetCurrentLineNumber(int line, const char* file) { JovInterface::SetCurrentLineNumber(line, file); }
void ji_exit(int code) {
    // Without an application this returns, leaving the ending to the caller.
    if (JovInterface::running()) JovInterface::KillThread(code);
}
const char* ji_GetApplicationDirectory() { return JovInterface::GetApplicationDirectory(); }

void ji_OpenWindow(double x1, double y1, double x2, double y2, const char* id, const char* title) {
    // The four numbers are two corners, not a corner and a size: 100, 100, 500, 400 makes a frame
    // 400 wide and 300 high. They are rounded to single precision on the way.
    const QRectF frame(QPointF(static_cast<float>(x1), static_cast<float>(y1)),
                       QPointF(static_cast<float>(x2), static_cast<float>(y2)));
    JovInterface::instance()->OpenWindow(frame, id, _L(title));
}
int ji_CloseWindow(const char* view) { return JovInterface::forView(view)->CloseWindow(view); }
// The wrappers take the view first, the methods take it last; the number of arguments selects the
// WindowSet overload.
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

// Goes through instance(), so polling for messages can start the application even before a window
// is opened.
const char* ji_CheckMessages() { return JovInterface::instance()->GetMessageString(); }
const char* ji_GetMouseMessages(const char* view) { return JovInterface::forView(view)->GetMouseMessages(view); }
const char* ji_KeyboardMessages(const char* view) { return JovInterface::forView(view)->KeyboardMessages(view); }
int ji_IsMouseIn(const char* view) { return JovInterface::forView(view)->IsMouseIn(view); }
int ji_MessageSend(const char* signature, const char* text) { return JovInterface::MessageSend(signature, text); }
int ji_ThreadGet(const char* option, const char* name) { return JovInterface::ThreadGet(option, name); }
int ji_ThreadKill(const char* option, int id) { return JovInterface::ThreadKill(option, id); }
void ji_DropZone(const char* view) { JovInterface::forView(view)->DropZone(view); }

void ji_SetLocalize() { JovLocale::instance().SetLocalize(); }
void ji_SetLocalize2(const char* file) { JovInterface::SetLocalize(file); }
const char* ji_Translate(const char* text) {
    // Holds the translation after the return; the next call overwrites it, so an earlier result
    // has to be copied if it is still needed.
    static std::string buffer;
    buffer = JovLocale::instance().TranslateParts(text);
    return buffer.c_str();
}

int ji_DesktopParam(int width) { return JovInterface::instance()->DesktopParam(width != 0); }
// Asking for the menu height does not start an application: without one the answer is -1, as for
// windows without a menu bar. The desktop size and the tab height need Qt's screen and font, so
// their wrappers do start it.
int ji_MenuHeight() { return JovInterface::running() ? JovInterface::running()->MenuHeight() : -1; }
int ji_TabHeight() { return JovInterface::instance()->TabHeight(); }

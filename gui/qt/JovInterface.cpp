/*
 * Holds the application's life cycle, its error reports, the widget lookups and the entry points
 * for quit requests and scripting texts. Errors raised by a statement go through report to
 * KillThread, which has the GUI thread close the windows and leave its event loop while the
 * calling thread stays parked. The location printed with an error is whatever SetCurrentLineNumber
 * stored last. Scripting texts and the quit flag share m_appLock.
 */
#include "gui/qt/JovInterface.h"

#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "gui/qt/JovList.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovScripting.h"
#include "gui/qt/JovThreads.h"
#include "gui/qt/JovView.h"
#include "gui/qt/JovWindow.h"
#include "gui/qt/ji_module.h"
#ifdef JOV_FUZZ
#include "tests/fuzz/fuzz_hooks.h"
#endif

JovInterface* JovInterface::s_instance = nullptr;
int JovInterface::s_errorCode = 0;
int JovInterface::s_currentLine = -1;
std::string JovInterface::s_currentFile;
std::string JovInterface::s_mainFileName;
JovInterface::DrawingDefaults JovInterface::s_drawing;


JovInterface::JovInterface(int& argc, char** argv, const std::string& signature)
    : QApplication(argc, argv), m_signature(signature), m_views(new JovList) {
    // Closing the last window is the program's business, not the end.
    setQuitOnLastWindowClosed(false);
    m_scripting = new JovScripting(
        signature, [this](std::string text) { return AddScriptingText("_Scripting:" + text + "|"); }, this);
    // Set last, so running() stays null until the object is complete; the scripting callback uses
    // the captured this instead.
    s_instance = this;
}

JovInterface::~JovInterface() {
    // Cleared before the windows go, so running() already gives null while their destructors run.
    // The registry is deleted last because closeAllWindows still uses it.
    s_instance = nullptr;
    closeAllWindows();
    delete m_views;
}

JovInterface* JovInterface::instance() {
    // The constructor sets s_instance, which is why it is read again after the start.
    if (!s_instance) jiHost()->start_application();
    return s_instance;
}

JovInterface* JovInterface::forView(const char* view) {
    // Error does not return, so callers get a non-null pointer and need no check of their own.
    if (!s_instance) Error(view, JM_KIND_VIEW);
    return s_instance;
}

JovInterface* JovInterface::forControl(const char* id, const char* kind) {
    if (!s_instance) Error(id, kind);
    return s_instance;
}

// ---- the application object

const char* JovInterface::GetApplicationDirectory() {
    // Worked out once and kept, so the returned pointer stays valid. /opt/app/prog gives /opt/app,
    // /prog gives /, and a failed readlink gives an empty string.
    static std::string directory = [] {
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return std::string();
        // readlink writes no terminating zero, so the length has to come from n.
        std::string path(self, static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash ? slash : 1);
    }();
    return directory.c_str();
}

void JovInterface::SetMainFileName(const char* name) { s_mainFileName = name ? name : ""; }

void JovInterface::SetCurrentLineNumber(int line, const char* library) {
    s_currentLine = line;
    if (library && std::string(library) == "main") s_currentFile = s_mainFileName;
    else s_currentFile = library ? library : "";
}

// There are three ways out: a plain exit without an application, an immediate _exit on the GUI
// thread, and an orderly shutdown driven from another thread.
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
    static std::atomic<bool> ending{false};
    // Only the first thread to arrive starts the shutdown; a later one goes straight to the
    // endless pause.
    if (!ending.exchange(true)) {
        app->OnGui([app] { app->closeAllWindows(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        // Queued rather than blocking, because the caller must not wait on an event loop that is
        // about to end.
        QMetaObject::invokeMethod(app, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    }
    // The main thread leaves the event loop and ends the process with code.
    for (;;) pause();
}

namespace {

[[noreturn]] void report(const std::string& line) {
    if (const JiHost* host = jiHost(); host && host->leave_terminal) host->leave_terminal();
    // Flushed before the message is written, so the program's own output comes ahead of it when
    // both go to one place.
    fflush(stdout);
    fputs(line.c_str(), stderr);
    fputs(JM_STOPPED, stderr);
    fflush(stderr);
#ifdef JOV_FUZZ
    // The fuzz harness goes on with its next input and closes the windows.
    throw FuzzEnd{-1};
#endif
    JovInterface::KillThread(-1);
}

// printf into a string of the length needed: names may be of any length.
template <class... A>
std::string format(const char* pattern, A... args) {
    // The first call only measures. The second may write size + 1 bytes, since the string's own
    // terminator takes the final zero; a negative size from a bad format yields an empty string.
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
    // The cast gives null both for an unknown name and for a registered object that is no JovView.
    // Both reports end the program, so the lines after them can rely on view.
    auto* view = dynamic_cast<JovView*>(m_views->GetView(name));
    if (!view) Error(name, JM_KIND_VIEW);
    if (!view->jovWindow()) ErrorGen(JM_UNABLE_TO_LOCK);
    return view;
}

QWidget* JovInterface::FindByName(QWidget* root, const char* id) {
    // A null id is searched as the empty name. root itself is not tested, and a match inside an
    // earlier child wins over a later sibling of that child.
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
    // findChildren leaves out child itself. The list is complete before anything is deleted, so
    // each pointer in it is still valid in the loop.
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
    // Emptying the member first means that code running during the deletions sees no half-deleted
    // windows, and a second call, such as the destructor's after KillThread, finds none left to
    // delete.
    windows.swap(m_windows);
    for (JovWindow* w : windows) {
        m_views->Forget(w->mainView());
        delete w;
    }
    m_views->DelAll();
}

// ---- platform hooks

bool JovInterface::QuitRequested() {
    std::lock_guard<std::mutex> hold(m_appLock);
    m_quitRequested = true;
    // Always false: the request is only recorded, whatever the program does later.
    return false;
}

bool JovInterface::AddScriptingText(std::string text) {
    std::lock_guard<std::mutex> hold(m_appLock);
    // Sizes include the 12 bytes that the constructor's callback wraps around each text. Reaching
    // the limit exactly is allowed: with 16777200 bytes waiting, 16 more fit and 17 are refused.
    if (m_scriptingBytes + text.size() > SCRIPTING_QUEUE_LIMIT) return false;
    // Counted before the move, which leaves text with an unspecified size.
    m_scriptingBytes += text.size();
    m_scriptingTexts.push_back(std::move(text));
    return true;
}

bool JovInterface::event(QEvent* event) {
    // Swallowed here so that Qt does not end the event loop. KillThread still can, since
    // QCoreApplication::exit does not go through this event.
    if (event->type() == QEvent::Quit) {
        QuitRequested();
        return true;
    }
    return QApplication::event(event);
}

// ---- the ji_ wrappers of this object's statements and functions

void ji_SetMainFileName(const char* name) { JovInterface::SetMainFileName(name); }
void ji_SetCurrentLineNumber(int line, const char* file) { JovInterface::SetCurrentLineNumber(line, file); }
// Returns without doing anything when no application runs; otherwise it does not return.
void ji_exit(int code) {
    if (JovInterface::running()) JovInterface::KillThread(code);
}
const char* ji_GetApplicationDirectory() { return JovInterface::GetApplicationDirectory(); }

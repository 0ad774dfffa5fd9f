// The application object: the one QApplication of the process, owner of
// every window and of the view registry; every GUI statement and function is
// one of its methods.
//
// Threads: the object lives on the GUI (main) thread. Its methods are called
// by the interpreter thread through the ji_ wrappers; they read and check
// their arguments there, do all widget work on the GUI thread with one
// blocking call (OnGui), and report errors back on the interpreter thread
// (Error, ErrorGen), which ends the program with status -1. No method
// touches a widget from the interpreter thread.
//
// The static members work before the application exists (the location of
// messages, the end of the program, localisation, scripting sends, threads).
#pragma once
#include <QApplication>
#include <QMetaObject>
#include <QRectF>
#include <QThread>
#include <deque>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui/qt/JovList.h"
#include "gui/qt/JovView.h"

class JovScripting;
class JovWindow;

class JovInterface : public QApplication {
    Q_OBJECT
public:
    JovInterface(int& argc, char** argv, const std::string& signature);
    ~JovInterface() override;

    // The application, started through the core when it does not run yet
    // (for statements that need the platform: WINDOW OPEN, MESSAGE$ ...).
    static JovInterface* instance();
    // The application if it runs, else null.
    static JovInterface* running() { return s_instance; }
    // For statements on a registered view: the application, or, when none
    // runs (so nothing is registered), the report Error(view, "VIEW").
    static JovInterface* forView(const char* view);
    // For statements on a control: the application, or Error(id, kind).
    static JovInterface* forControl(const char* id, const char* kind);

    // ---- the application object
    static const char* GetApplicationDirectory();
    static void SetMainFileName(const char* name);
    // library "main" selects the main file name; anything else is shown as given.
    static void SetCurrentLineNumber(int line, const char* library);
    // Closes every window and ends the process with code; without a
    // running application a plain exit. Never returns.
    [[noreturn]] static void KillThread(int code);
    static int GetErrorCode() { return s_errorCode; }
    // The two error reports of every GUI method: both write the message and
    // end the program with status -1.
    [[noreturn]] static void Error(const char* name, const char* type);
    [[noreturn]] static void ErrorGen(const char* message);
    const std::string& Signature() const { return m_signature; }

    // Shared drawing defaults (the outline flag, the pattern, the alpha).
    struct DrawingDefaults {
        bool outline = false;
        unsigned char pattern[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        int alpha = 255;
    };
    static DrawingDefaults& Drawing() { return s_drawing; }

    // ---- windows
    void OpenWindow(const QRectF& frame, const char* id, const char* title);
    int CloseWindow(const char* view);
    void WindowSet(const char* option, const char* view);
    void WindowSet(const char* option, const char* value, const char* view);
    void WindowSet(const char* option, double x, double y, const char* view);
    void WindowShow(const char* view);
    void WindowHide(const char* view);
    void SetLayout(const char* layout, const char* view);
    int WindowGet(const char* view, const char* option);
    int DesktopParam(bool width);
    int MenuHeight();
    int TabHeight();

    // ---- events
    const char* GetMessageString();
    const char* GetMouseMessages(const char* view);
    const char* KeyboardMessages(const char* view);
    int IsMouseIn(const char* view);
    static int MessageSend(const char* signature, const char* text);
    static int ThreadGet(const char* option, const char* name);
    static int ThreadKill(const char* option, int id);

    // ---- drawing (gui/JovCanvas.cpp): each appends to the view's drawing
    // list under its window's lock and never waits for the GUI thread.
    void DrawText(double x, double y, const char* text, const char* view);
    void DrawDot(double x, double y, const char* view);
    void DrawLine(double x1, double y1, double x2, double y2, const char* view);
    void DrawRect(double x1, double y1, double x2, double y2, const char* view);
    void DrawCircle(double x, double y, double r, const char* view);
    void DrawEllipse(double x, double y, double rx, double ry, const char* view);
    void DrawCurve(const double (&points)[8], const char* view);
    // quiet: a missing view is no error (the removal of views).
    void DrawClear(const char* view, bool quiet);
    void WindowSet(const char* option, int r, int g, int b, const char* view);
    void DrawSet1(const char* font, const char* view);
    static void DrawSet2(int outline, const char* pattern);
    static void DrawSet3(const char* option, int value);
    double DrawGet(const char* option, const char* text, const char* view);
    const char* DrawGet(const char* option);
    int CreateImage(double x, double y, const char* path, const char* view);
    int CreateImage(double x1, double y1, double x2, double y2, const char* path, const char* view);
    int CreateSVG(double x1, double y1, double x2, double y2, const char* path, const char* view);

    // VIEW DROPZONE: files dropped on the view are reported from now on.
    void DropZone(const char* view);

    // ---- localisation
    static void SetLocalize(const char* file);

    // ---- lookups (the registry's three disciplines)
    // Registered-view lookup, interpreter thread: the JovView registered
    // under name, or the reports Error(name, "VIEW") / "Unable to lock window".
    JovView* RegisteredView(const char* name);
    // Control search, GUI thread: the first control named id found through
    // the registered views in registry order, if it is a T; else null (the
    // caller reports Error(id, kind) once back on the interpreter thread).
    template <class T>
    T* FindControl(const char* id);
    // The control search of a statement in one hop: work(control) runs on
    // the GUI thread with the first control named id that is a T; when there
    // is none, Error(id, kind) is reported back on the interpreter thread.
    // Returns what work returns.
    template <class T, class F>
    auto OnControl(const char* id, const char* kind, F&& work);
    // The first widget named id in the subtree below root (depth first), or null.
    static QWidget* FindByName(QWidget* root, const char* id);
    JovList& Views() { return *m_views; }
    // Window iteration: the windows in the application's window order
    // (opening order). Changed only during OnGui, so the interpreter thread
    // may walk it between its calls.
    const std::vector<JovWindow*>& Windows() const { return m_windows; }
    // Removes child and everything inside it, GUI thread: registered views
    // inside it are forgotten, drawing lists cleared, menus closed, the
    // widgets deleted.
    void RemoveView(QWidget* child);

    // Runs work on the GUI thread and waits for it. work may return a
    // message: OnGuiChecked then reports it with ErrorGen.
    template <class F>
    void OnGui(F&& work);
    template <class F>
    void OnGuiChecked(F&& work);

    // ---- platform hooks
    // A desktop request to quit sets the flag only; the program decides.
    bool QuitRequested();
    // False (and nothing queued) when the texts waiting for MESSAGE$ would
    // exceed SCRIPTING_QUEUE_LIMIT bytes: the sender then gets a failure.
    bool AddScriptingText(std::string text);
    static constexpr size_t SCRIPTING_QUEUE_LIMIT = 16u << 20;
    bool event(QEvent* event) override;
    std::mutex& CollectLock() { return m_collecting; }
#ifdef JOV_FUZZ
    // The fuzz harness between two inputs (gui/qt/JovFuzz.cpp): what the end
    // of a program leaves behind is gone. Returns the windows it closed, -1
    // while no application runs.
    static int FuzzReset();
#endif

private:
    void closeAllWindows();

    static JovInterface* s_instance;
    static int s_errorCode;
    static int s_currentLine;
    static std::string s_currentFile;
    static std::string s_mainFileName;
    static DrawingDefaults s_drawing;

    std::string m_signature;
    JovList* m_views;
    std::vector<JovWindow*> m_windows;
    JovScripting* m_scripting = nullptr;

    // Held while MESSAGE$ collects: one collection sees all or none of what
    // happens while another holder keeps it (the test hook's "together").
    std::mutex m_collecting;
    std::mutex m_appLock;                  // guards the two below
    bool m_quitRequested = false;
    std::deque<std::string> m_scriptingTexts;  // "_Scripting:" + text + "|" each
    size_t m_scriptingBytes = 0;               // their sizes added up

    std::string m_messageBuffer;           // result buffers, overwritten by each call
    std::string m_mouseBuffer;
    std::string m_keyBuffer;
};

template <class F>
void JovInterface::OnGui(F&& work) {
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(this, std::forward<F>(work), Qt::BlockingQueuedConnection);
}

template <class F>
void JovInterface::OnGuiChecked(F&& work) {
    const char* failure = nullptr;
    OnGui([&] { failure = work(); });
    if (failure) ErrorGen(failure);
}

template <class T, class F>
auto JovInterface::OnControl(const char* id, const char* kind, F&& work) {
    using R = decltype(work(static_cast<T*>(nullptr)));
    bool found = false;
    if constexpr (std::is_void_v<R>) {
        OnGui([&] {
            if (T* control = FindControl<T>(id)) {
                found = true;
                work(control);
            }
        });
        if (!found) Error(id, kind);
    } else {
        R result{};
        OnGui([&] {
            if (T* control = FindControl<T>(id)) {
                found = true;
                result = work(control);
            }
        });
        if (!found) Error(id, kind);
        return result;
    }
}

template <class T>
T* JovInterface::FindControl(const char* id) {
    for (int i = 0; i < m_views->CountItems(); ++i) {
        auto* root = dynamic_cast<JovView*>(m_views->ItemAt(i));
        if (!root || !root->jovWindow()) continue;
        if (auto* control = dynamic_cast<T*>(FindByName(root, id))) return control;
    }
    return nullptr;
}

#include "gui/qt/JovEvents.h"

#include <QWidget>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "gui/qt/JovInterface.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovScripting.h"
#include "gui/qt/JovThreads.h"
#include "gui/qt/JovView.h"
#include "gui/qt/JovWindow.h"
#include "gui/qt/ji_module.h"

namespace {

// MESSAGE$ returns at most this many characters; what does not fit stays
// queued for the next call.
constexpr size_t MESSAGE_LIMIT = 32767;
// Pacing of the polling functions: a program that polls in a tight loop
// still leaves the processor alone.
constexpr auto MESSAGE_PACE = std::chrono::milliseconds(80);
constexpr auto MOUSE_PACE = std::chrono::milliseconds(20);

void pace(std::chrono::milliseconds time) {
#ifndef JOV_FUZZ  // a fuzz input must not spend its time waiting
    std::this_thread::sleep_for(time);
#endif
}

}  // namespace

std::string jovEventText(std::initializer_list<std::string> fields) {
    std::string text;
    for (const std::string& field : fields) {
        if (!text.empty()) text += ':';
        text += field;
    }
    return text + '|';
}

void jovQueueEvent(const QWidget* source, std::initializer_list<std::string> fields) {
    for (const QWidget* w = source; w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<const JovWindow*>(w)) {
            const_cast<JovWindow*>(window)->queueEvent(jovEventText(fields));
            return;
        }
    }
}

// ---- the event statements of the application object

const char* JovInterface::GetMessageString() {
    pace(MESSAGE_PACE);
    // Nothing below waits for the GUI thread: the test hook's "together"
    // holds this lock on the GUI thread (a hop from here would deadlock).
    std::lock_guard<std::mutex> collecting(m_collecting);
    std::string out;
    bool complete = true;
    {
        std::lock_guard<std::mutex> hold(m_appLock);
        if (m_quitRequested) {
            out += "_QuitRequested|";
            m_quitRequested = false;
        }
        while (!m_scriptingTexts.empty()) {
            const std::string& text = m_scriptingTexts.front();
            if (!out.empty() && out.size() + text.size() > MESSAGE_LIMIT) {
                complete = false;
                break;
            }
            out += text;
            m_scriptingBytes -= text.size();
            m_scriptingTexts.pop_front();
        }
    }
    // What does not fit stays queued, and nothing after it is taken, so the
    // order of the sources holds across calls.
    for (size_t i = 0; complete && i < m_windows.size(); ++i) complete = m_windows[i]->takeMessages(out, MESSAGE_LIMIT);
    m_messageBuffer = std::move(out);
    return m_messageBuffer.c_str();
}

const char* JovInterface::GetMouseMessages(const char* view) {
    pace(MOUSE_PACE);
    JovView* v = RegisteredView(view);
    JovView::MouseState m;
    {
        std::lock_guard<std::mutex> hold(v->jovWindow()->lock());
        m = v->mouseState();
    }
    char text[64];
    snprintf(text, sizeof text, "%d:%d:%d:%d:%d", m.x, m.y, m.primary, m.tertiary, m.secondary);
    m_mouseBuffer = text;
    return m_mouseBuffer.c_str();
}

const char* JovInterface::KeyboardMessages(const char* view) {
    pace(MOUSE_PACE);
    JovView* v = RegisteredView(view);
    std::lock_guard<std::mutex> hold(v->jovWindow()->lock());
    m_keyBuffer = v->keyText();
    return m_keyBuffer.c_str();
}

int JovInterface::IsMouseIn(const char* view) {
    pace(MOUSE_PACE);
    JovView* v = RegisteredView(view);
    std::lock_guard<std::mutex> hold(v->jovWindow()->lock());
    return v->mouseState().outside ? 0 : 1;
}

int JovInterface::MessageSend(const char* signature, const char* text) { return JovScripting::Send(signature, text); }

namespace {

enum class ThreadMode { Thread, Team };
const OptionWord<ThreadMode> THREAD_MODES[] = {{"threadid", ThreadMode::Thread}, {"teamid", ThreadMode::Team}};

}  // namespace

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

// ---- their ji_ wrappers

const char* ji_CheckMessages() { return JovInterface::instance()->GetMessageString(); }
const char* ji_GetMouseMessages(const char* view) { return JovInterface::forView(view)->GetMouseMessages(view); }
const char* ji_KeyboardMessages(const char* view) { return JovInterface::forView(view)->KeyboardMessages(view); }
int ji_IsMouseIn(const char* view) { return JovInterface::forView(view)->IsMouseIn(view); }
int ji_MessageSend(const char* signature, const char* text) { return JovInterface::MessageSend(signature, text); }
int ji_ThreadGet(const char* option, const char* name) { return JovInterface::ThreadGet(option, name); }
int ji_ThreadKill(const char* option, int id) { return JovInterface::ThreadKill(option, id); }

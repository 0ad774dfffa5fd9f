// The fuzz build's reset between two inputs (tests/fuzz/fuzz_gui.cpp): each
// input is a program of its own, so every window of the last one is closed
// and the shared state goes back to its start. Compiled only with JOV_FUZZ.
#ifdef JOV_FUZZ
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"

int JovInterface::FuzzReset() {
    s_drawing = DrawingDefaults{};
    JovLocale::instance() = JovLocale();  // LOCALIZE holds for a run: an input
    JovInterface* app = s_instance;
    if (!app) return -1;
    int windows = 0;
    app->OnGui([&] {
        windows = static_cast<int>(app->m_windows.size());
        app->closeAllWindows();
    });
    std::lock_guard<std::mutex> hold(app->m_appLock);
    app->m_quitRequested = false;
    app->m_scriptingTexts.clear();
    app->m_scriptingBytes = 0;
    return windows;
}

// Found by the harness with dlsym.
extern "C" __attribute__((visibility("default"))) int jov_gui_fuzz_reset() { return JovInterface::FuzzReset(); }
#endif

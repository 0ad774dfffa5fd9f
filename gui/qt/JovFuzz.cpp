// The fuzz build's reset between two inputs (tests/fuzz/fuzz_gui.cpp): each
// input is a program of its own, so every window of the last one is closed
// and the shared state goes back to its start. Compiled only with JOV_FUZZ.
#ifdef JOV_FUZZ
#include "gui/qt/JovInterface.h"

int JovInterface::FuzzReset() {
    int windows = 0;
    OnGui([&] {
        windows = static_cast<int>(m_windows.size());
        closeAllWindows();
    });
    s_drawing = DrawingDefaults{};
    std::lock_guard<std::mutex> hold(m_appLock);
    m_quitRequested = false;
    m_scriptingTexts.clear();
    m_scriptingBytes = 0;
    return windows;
}

// Found by the harness with dlsym: -1 while no application runs.
extern "C" __attribute__((visibility("default"))) int jov_gui_fuzz_reset() {
    JovInterface* app = JovInterface::running();
    return app ? app->FuzzReset() : -1;
}
#endif

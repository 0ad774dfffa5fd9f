// Drives the GUI module the way the interpreter does: the test body runs on
// the interpreter thread and calls the ji_ table; widgets are reached only on
// the GUI thread (onGui), found by the program's ID and driven with
// synthesized input.
#pragma once
#include <QApplication>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "gui/bridge/gui_loader.h"

inline const JiTable& ji() { return *ji_gui(); }

// A 20 x 10 test picture saved at path: the left half red, the right half
// blue, so that where a cell or a view shows it can be told from its pixels.
inline void saveHalvesImage(const QString& path) {
    QImage halves(20, 10, QImage::Format_RGB32);
    halves.fill(QColor(0, 0, 255));
    QPainter(&halves).fillRect(0, 0, 10, 10, QColor(255, 0, 0));
    halves.save(path);
}

// Runs work on the GUI thread and waits for its result.
template <class F>
auto onGui(F work) -> decltype(work()) {
    using R = decltype(work());
    if (!qApp) ADD_FAILURE() << "the application does not run yet";
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
    } else {
        R result{};
        QMetaObject::invokeMethod(qApp, [&] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

// The widget that carries the program's ID (the first in window order),
// or null. GUI thread.
inline QWidget* widgetNamed(const std::string& id) {
    const QString name = QString::fromUtf8(id.c_str());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* found = top->findChild<QWidget*>(name)) return found;
    }
    return nullptr;
}

// Waits (with a generous limit) until condition holds on this thread.
template <class F>
bool waitHere(F condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The same for a condition on the GUI thread.
template <class F>
bool waitUntil(F condition) {
    return waitHere([&] { return onGui(condition); });
}

class GuiTest : public ::testing::Test {
protected:
    void open(double x1, double y1, double x2, double y2, const std::string& id, const char* title = "jov test") {
        ji().ji_OpenWindow(x1, y1, x2, y2, id.c_str(), title);
        m_opened.push_back(id);
    }
    std::string messages() { return ji().ji_CheckMessages(); }
    int get(const std::string& view, const char* option) { return ji().ji_WindowGet(view.c_str(), option); }

    // A real close request, as the window manager sends it.
    void clickClose(const std::string& id) {
        onGui([&] { widgetNamed(id)->window()->close(); });
    }

    void TearDown() override {
        // Windows not closed by the test itself; then empty the queues.
        for (const std::string& id : m_opened) {
            if (onGui([&] { return widgetNamed(id) != nullptr; })) ji().ji_CloseWindow(id.c_str());
        }
        if (JovRunning()) messages();
    }

    static bool JovRunning() { return QCoreApplication::instance() != nullptr; }

    std::vector<std::string> m_opened;
};

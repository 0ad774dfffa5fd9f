// The actions module as a user's script drives a program: clicks at window
// coordinates reach the widget there, and screenshots are the picture of a
// window or of one view.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

#include "tests/gui/gui_fixture.h"

namespace {

class ActionsTest : public GuiTest {
protected:
    // Plays the script (one action a line) while the test goes on.
    void play(const std::string& script) {
        const QString path = m_dir.filePath("script.actions");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.c_str());
        file.close();
        void* module = dlopen(JOV_TEST_ACTIONS_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        using Start = void (*)(const char*, std::mutex*);
        auto start = reinterpret_cast<Start>(dlsym(module, "jov_test_actions_start"));
        ASSERT_NE(start, nullptr);
        setenv("JOV_TEST_ACTIONS", path.toUtf8().constData(), 1);
        onGui([&] { start("program.jov", nullptr); });
        unsetenv("JOV_TEST_ACTIONS");
    }
    std::string file(const char* name) { return m_dir.filePath(name).toStdString(); }
    // The image once the script has written it whole.
    QImage written(const std::string& path) {
        QImage image;
        waitHere([&] { return image.load(QString::fromStdString(path)); });
        return image;
    }

    QTemporaryDir m_dir;
};

TEST_F(ActionsTest, ClicksAtWindowCoordinatesReachTheWidgetThere) {
    open(0, 0, 400, 300, "w");
    ji().ji_CreateButton(10, 10, 90, 40, "top", "Top", "w");
    // A button inside a view inside the window: its window coordinates are
    // the view's place plus its own.
    ji().ji_View(100, 50, 300, 150, "inner", "w");
    ji().ji_CreateButton(10, 10, 90, 40, "deep", "Deep", "inner");
    play("click w 130 70\n"
         "click w 20 20\n"
         "click inner 20 20\n");
    std::string seen;
    EXPECT_TRUE(waitHere([&] {
        seen += messages();
        return seen == "deep|top|deep|";
    })) << seen;
}

TEST_F(ActionsTest, AScreenshotIsThePictureOfTheWindowOrOfAView) {
    open(0, 0, 199, 99, "w");
    ji().ji_WindowSet2("HighColor", 255, 0, 0, "w");
    ji().ji_DrawRect(10, 10, 49, 49, "w");
    ji().ji_View(100, 0, 199, 99, "right", "w");
    ji().ji_WindowSet2("HighColor", 0, 0, 255, "right");
    ji().ji_DrawRect(0, 0, 99, 99, "right");
    play("screenshot w " + file("window.png") + "\n" + "screenshot right " + file("view.png") + "\n");
    const QImage window = written(file("window.png"));
    const QSize size = onGui([] { return widgetNamed("w")->size(); });
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(window.pixelColor(30, 30), QColor(255, 0, 0));
    EXPECT_EQ(window.pixelColor(5, 5), QColor(216, 216, 216));
    EXPECT_EQ(window.pixelColor(150, 50), QColor(0, 0, 255)) << "the views inside are in the picture";
    const QImage view = written(file("view.png"));
    EXPECT_EQ(view.size(), onGui([] { return widgetNamed("right")->size(); }));
    EXPECT_EQ(view.pixelColor(5, 5), QColor(0, 0, 255));
}

TEST_F(ActionsTest, AScreenshotWaitsForAPictureThatIsStillDrawn) {
    open(0, 0, 199, 99, "w");
    play("screenshot w " + file("late.png") + "\n");
    // Drawn while the script already acts, in more entries than one repaint takes.
    ji().ji_WindowSet2("HighColor", 0, 0, 255, "w");
    for (int i = 0; i < 20000; ++i) ji().ji_DrawLine(0, i % 100, 150, 99 - i % 100, "w");
    ji().ji_WindowSet2("HighColor", 255, 0, 0, "w");
    ji().ji_DrawRect(180, 80, 199, 99, "w");
    const QImage shot = written(file("late.png"));
    EXPECT_EQ(shot.pixelColor(190, 90), QColor(255, 0, 0));
}

TEST_F(ActionsTest, AScreenshotThatCannotBeWrittenEndsTheScriptWithAReport) {
    open(0, 0, 199, 99, "w");
    ji().ji_CreateButton(10, 10, 90, 40, "b", "B", "w");
    testing::internal::CaptureStderr();
    play("screenshot w " + file("no/such/folder/shot.png") + "\nclick b\n");
    // The click after it never comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("line 1: cannot write the screenshot"), std::string::npos) << said;
    EXPECT_EQ(messages(), "");
}

}  // namespace

// Event messages: the order and limits of MESSAGE$, the mouse and key state
// of a view, and scripting between programs.
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/gui/gui_fixture.h"

// These tests cause events with synthesized input on the GUI thread, or with a send over a local
// socket, and then read the outcome on the test's own thread through the ji_ calls. The first
// group compares whole MESSAGE$ results, since the order and the cutting of the text matter as
// much as its content. The mouse and key groups read a view's current state while a button or key
// is down and again after its release. The last group puts a fake listening peer in place of a
// program and checks the number MESSAGE SEND returns for each way the peer can behave.
std::string testSignature();

using EventsTest = GuiTest;

TEST_F(EventsTest, NothingHappenedGivesAnEmptyText) {
    open(10, 10, 110, 110, "w");
    EXPECT_EQ(messages(), "");
}

// The result is grouped by window in the order of opening, not by time: the clicks go second,
// first, second, yet the one event of "first" leads and both of "second" follow.
TEST_F(EventsTest, WindowsReportInOpeningOrderWhateverHappenedFirst) {
    open(10, 10, 110, 110, "first");
    open(200, 10, 300, 110, "second");
    clickClose("second");
    clickClose("first");
    clickClose("second");
    EXPECT_EQ(messages(), "first:_QuitRequested|second:_QuitRequested|second:_QuitRequested|");
}

TEST_F(EventsTest, QuitRequestComesFirstAndOnlyOncePerCall) {
    open(10, 10, 110, 110, "w");
    clickClose("w");
    onGui([] {
        for (int i = 0; i < 2; ++i) {
            QEvent quit(QEvent::Quit);  // what the desktop sends to end the application
            // sendEvent delivers before it returns, so an event on the stack is enough. Two are
            // sent, but the expected text holds a single _QuitRequested without a window's ID.
            QCoreApplication::sendEvent(qApp, &quit);
        }
    });
    // A close request is only reported; the window stays open until the program closes it.
    EXPECT_TRUE(onGui([] { return widgetNamed("w")->window()->isVisible(); }));
    EXPECT_EQ(messages(), "_QuitRequested|w:_QuitRequested|");
    // Reading takes the events out, so a second call with nothing new in between is empty.
    EXPECT_EQ(messages(), "");
}

TEST_F(EventsTest, ScriptingTextsFollowTheQuitRequestAndPrecedeWindows) {
    open(10, 10, 110, 110, "w");
    clickClose("w");
    // The signature is this process's own, so the program sends to itself and finds the text in
    // its own queue.
    EXPECT_EQ(ji().ji_MessageSend(testSignature().c_str(), "hello world"), 0);
    // An empty text is still an event: it arrives as "_Scripting:" with nothing after the colon.
    EXPECT_EQ(ji().ji_MessageSend(testSignature().c_str(), ""), 0);
    onGui([] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
    EXPECT_EQ(messages(), "_QuitRequested|_Scripting:hello world|_Scripting:|w:_QuitRequested|");
}

TEST_F(EventsTest, SendingToNoRunningApplicationGivesOne) {
    messages();  // this application runs and listens
    struct Case {
        const char* signature;
    } cases[] = {
        {"application/x-vnd.nobody-runs-this"},
        {"../../../../tmp/x"},  // a signature that tries to leave the socket directory
        {""},
        {"/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ji().ji_MessageSend(c.signature, "x"), 1) << c.signature;
    EXPECT_EQ(messages(), "");
}

TEST_F(EventsTest, LongResultsAreCutBetweenEventsAndNothingIsLost) {
    const std::string id(1000, 'x');  // each close request is 1016 characters
    // The ID is 1000 characters and ":_QuitRequested|" adds 16. 32 events make 32512 characters,
    // 33 would make 33528, so the first result stops at 32 and the other 8 wait for the next call.
    open(10, 10, 110, 110, id);
    for (int i = 0; i < 40; ++i) clickClose(id);
    const std::string event = id + ":_QuitRequested|";
    // The declarators are evaluated from left to right, so first holds the earlier call; the
    // comparison of first + second depends on that.
    std::string first = messages(), second = messages();
    EXPECT_EQ(first.size(), 32 * event.size());  // 33 would pass 32767
    EXPECT_EQ(second.size(), 8 * event.size());
    std::string expected;
    for (int i = 0; i < 40; ++i) expected += event;
    EXPECT_EQ(first + second, expected);
    EXPECT_EQ(messages(), "");
}

TEST_F(EventsTest, AnEventLongerThanAnyResultComesAlone) {
    // One event is 40016 characters, more than the 32767 a result otherwise keeps to. It is handed
    // over whole, one per call, neither cut nor dropped.
    const std::string id(40000, 'y');
    open(10, 10, 110, 110, id);
    clickClose(id);
    clickClose(id);
    const std::string event = id + ":_QuitRequested|";
    EXPECT_EQ(messages(), event);
    EXPECT_EQ(messages(), event);
    EXPECT_EQ(messages(), "");
}

// ---- mouse

TEST_F(EventsTest, MouseMessageReportsPositionAndButtonsOfTheLastEvent) {
    open(10, 10, 310, 210, "w");
    ASSERT_TRUE(waitUntil([] { return widgetNamed("w")->window()->isVisible(); }));
    // Before any mouse event has reached the view, position and buttons all read as zero.
    EXPECT_STREQ(ji().ji_GetMouseMessages("w"), "0:0:0:0:0");
    struct Case {
        Qt::MouseButton button;
        const char* held;
    } cases[] = {
        {Qt::LeftButton, "120:45:1:0:0"},    // x:y:primary:tertiary:secondary
        {Qt::RightButton, "120:45:0:0:1"},
        {Qt::MiddleButton, "120:45:0:1:0"},
    };
    for (const Case& c : cases) {
        onGui([&] { QTest::mousePress(widgetNamed("w"), c.button, {}, QPoint(120, 45)); });
        EXPECT_STREQ(ji().ji_GetMouseMessages("w"), c.held);
        // The release keeps the position and clears the button; without it the next case would
        // start with this button still down.
        onGui([&] { QTest::mouseRelease(widgetNamed("w"), c.button, {}, QPoint(120, 45)); });
        EXPECT_STREQ(ji().ji_GetMouseMessages("w"), "120:45:0:0:0");
    }
    onGui([] { QTest::mouseMove(widgetNamed("w"), QPoint(7, 190)); });
    EXPECT_STREQ(ji().ji_GetMouseMessages("w"), "7:190:0:0:0");
}

TEST_F(EventsTest, MouseCountsAsOutsideUntilItEnters) {
    open(500, 500, 700, 700, "w");  // away from where other tests left the mouse
    ASSERT_TRUE(waitUntil([] { return widgetNamed("w")->window()->isVisible(); }));
    EXPECT_EQ(ji().ji_IsMouseIn("w"), 0);
    onGui([] { QTest::mouseMove(widgetNamed("w"), QPoint(50, 50)); });
    EXPECT_EQ(ji().ji_IsMouseIn("w"), 1);
    // Positions are relative to the view's top left corner, so negative ones lie outside it.
    onGui([] { QTest::mouseMove(widgetNamed("w"), QPoint(-30, -30)); });
    EXPECT_EQ(ji().ji_IsMouseIn("w"), 0);
}

// ---- keys

struct KeyCase {
    Qt::Key key;
    // In the expected names Alt reads as "command" and Meta as "option"; the order is ctrl,
    // command, option, shift, whatever the order of the flags here.
    Qt::KeyboardModifiers modifiers;
    const char* text;      // what the keyboard types
    const char* expected;  // KEYBOARD MESSAGE$ while the key is down
};

TEST_F(EventsTest, KeyboardMessageNamesTheKeyHeldDown) {
    open(10, 10, 310, 210, "w");
    // Focus may arrive some time after the request, so the condition asks again on each poll until
    // the view has it. Without the focus the view would report no key.
    ASSERT_TRUE(waitUntil([] {
        QWidget* view = widgetNamed("w");
        view->window()->activateWindow();
        view->setFocus();
        return view->hasFocus();
    }));
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier;
    const KeyCase cases[] = {
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, "", "ctrl-shift-right"},
        {Qt::Key_A, Qt::ShiftModifier, "A", "A"},  // an ordinary key: its character alone
        {Qt::Key_A, Qt::NoModifier, "a", "a"},
        {Qt::Key_E, Qt::NoModifier, "\xc3\xa9", "\xc3\xa9"},  // as typed, in UTF-8
        {Qt::Key_F1, Qt::NoModifier, "", "f1"},
        {Qt::Key_F12, Qt::AltModifier, "", "command-f12"},
        {Qt::Key_Escape, Qt::MetaModifier, "\x1b", "option-esc"},
        {Qt::Key_Backspace, all, "", "ctrl-command-option-shift-backspace"},
        {Qt::Key_Return, Qt::NoModifier, "\r", "enter"},
        {Qt::Key_Delete, Qt::NoModifier, "", "del"},
        {Qt::Key_PageDown, Qt::NoModifier, "", "pagedown"},
        {Qt::Key_Home, Qt::NoModifier, "", "home"},
        {Qt::Key_Print, Qt::NoModifier, "", "print"},
        {Qt::Key_Pause, Qt::NoModifier, "", "pause"},
        {Qt::Key_ScrollLock, Qt::NoModifier, "", "scroll"},
        {Qt::Key_Tab, Qt::NoModifier, "\t", "tab"},
    };
    for (const KeyCase& c : cases) {
        onGui([&] {
            QTest::sendKeyEvent(QTest::Press, widgetNamed("w"), c.key, QString::fromUtf8(c.text), c.modifiers);
        });
        EXPECT_STREQ(ji().ji_KeyboardMessages("w"), c.expected) << c.expected;
        onGui([&] {
            // The text lasts only while the key is down: after the release the same call has to
            // give an empty string.
            QTest::sendKeyEvent(QTest::Release, widgetNamed("w"), c.key, QString::fromUtf8(c.text), c.modifiers);
        });
        EXPECT_STREQ(ji().ji_KeyboardMessages("w"), "") << c.expected;
    }
    // Tab stayed with the program: the view kept the focus.
    EXPECT_TRUE(onGui([] { return widgetNamed("w")->hasFocus(); }));
}

TEST_F(EventsTest, AShiftAloneKeepsTheKeyText) {
    open(10, 10, 310, 210, "w");
    ASSERT_TRUE(waitUntil([] {
        QWidget* view = widgetNamed("w");
        view->window()->activateWindow();
        view->setFocus();
        return view->hasFocus();
    }));
    onGui([] {
        // Up stays down throughout while Shift goes down and up again. The result is still "up",
        // neither "shift-up" nor empty.
        QTest::sendKeyEvent(QTest::Press, widgetNamed("w"), Qt::Key_Up, QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Press, widgetNamed("w"), Qt::Key_Shift, QString(), Qt::ShiftModifier);
        QTest::sendKeyEvent(QTest::Release, widgetNamed("w"), Qt::Key_Shift, QString(), Qt::NoModifier);
    });
    EXPECT_STREQ(ji().ji_KeyboardMessages("w"), "up");
}

TEST_F(EventsTest, AViewWithoutTheFocusReportsNoKey) {
    open(10, 10, 310, 210, "a");
    open(400, 10, 700, 210, "b");
    ASSERT_TRUE(waitUntil([] {
        QWidget* view = widgetNamed("b");
        view->window()->activateWindow();
        view->setFocus();
        return view->hasFocus();
    }));
    // The event is sent straight to view "a" although "b" has the focus, so the empty result comes
    // from the missing focus and not from a missing event.
    onGui([] { QTest::sendKeyEvent(QTest::Press, widgetNamed("a"), Qt::Key_Left, QString(), Qt::NoModifier); });
    EXPECT_STREQ(ji().ji_KeyboardMessages("a"), "");
}

// ---- MESSAGE SEND's results with peers that misbehave

namespace {

// A listening socket where a program of that signature would listen, in a
// runtime directory of the test's own.
// Reads exactly size bytes unless the connection ends first.
void readFully(int fd, void* buffer, size_t size) {
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        // A stream may hand over fewer bytes than asked for. If 1 of 4 header bytes arrives, p
        // moves on by 1 and the loop asks for the other 3.
        ssize_t n = read(fd, p, size);
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

// Owns the listening socket, its file and the connections it keeps. The thread from serve uses
// this object, so it must be joined before the peer is destroyed.
class FakePeer {
public:
    explicit FakePeer(const std::string& name, int backlog = 8) {
        dir_ = testing::TempDir() + "jov-runtime-" + std::to_string(getpid());
        mkdir(dir_.c_str(), 0700);
        // Has to be set before the send, which looks for the peer's socket under this directory.
        // For "x-full" the file is jov/app-x-full.
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        mkdir((dir_ + "/jov").c_str(), 0700);
        path_ = dir_ + "/jov/app-" + name;
        // bind fails if a file already exists at the path, such as one left by an earlier run with
        // the same process ID.
        unlink(path_.c_str());
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // From here on connections queue in the kernel, so a send can connect even before the
        // serving thread reaches accept.
        EXPECT_EQ(listen(fd_, backlog), 0);
    }
    ~FakePeer() {
        for (int c : clients_) close(c);
        close(fd_);
        unlink(path_.c_str());
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Accepts one connection on a thread of its own and keeps it (answer -1)
    // or answers it with the byte given.
    std::thread serve(int answer) {
        return std::thread([this, answer] {
            // Blocks until someone connects, so joining the thread before the send would wait
            // forever.
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            if (answer >= 0) {
                // The whole message first (header and text may arrive in
                // separate reads): answering earlier would make the sender's
                // second write fail, which is not what this peer stands for.
                unsigned char header[4];
                readFully(c, header, sizeof header);
                // The length comes with its highest byte first: 0, 0, 0, 4 gives 4 for "text". The
                // casts widen each byte before the shift, since a high byte of 128 or more would
                // not fit an int after moving by 24.
                size_t size = (size_t(header[0]) << 24) | (size_t(header[1]) << 16) | (size_t(header[2]) << 8) | header[3];
                std::vector<char> text(size);
                readFully(c, text.data(), size);
                char byte = static_cast<char>(answer);
                (void)!write(c, &byte, 1);
                close(c);
            } else if (answer == -2) {
                close(c);  // hangs up before any answer
            } else {
                // Kept open so that the sender sees silence and not a closed connection; the
                // destructor closes it.
                clients_.push_back(c);
            }
        });
    }
    // A connection that stays in the queue (nobody accepts it).
    void occupy() {
        int c = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        // connect succeeds without an accept as long as the queue has room, which leaves this
        // connection holding the place.
        EXPECT_EQ(connect(c, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        clients_.push_back(c);
    }

private:
    std::string dir_, path_;
    int fd_ = -1;
    // Holds both accepted connections and those made by occupy.
    std::vector<int> clients_;
};

}  // namespace

TEST(MessageSendResults, AnswersAndFailuresOfThePeer) {
    struct Case {
        const char* name;
        int answer;     // what the peer does: a byte, -2 hangs up
        int expected;
    } cases[] = {
        {"x-answers", 0, 0},   // delivered
        {"x-refuses", 1, 4},   // an answer that is not "delivered"
        {"x-hangs-up", -2, 4},
    };
    for (const Case& c : cases) {
        FakePeer peer(c.name);
        // The peer must run on another thread, because ji_MessageSend keeps this one waiting for
        // the answer.
        std::thread server = peer.serve(c.answer);
        EXPECT_EQ(ji().ji_MessageSend(c.name, "text"), c.expected) << c.name;
        server.join();
    }
}

TEST(MessageSendResults, AFullPortGivesTwo) {
    FakePeer peer("x-full", 0);
    peer.occupy();  // the one place in its queue
    // No thread serves this peer, so the queue stays full for the whole call.
    EXPECT_EQ(ji().ji_MessageSend("x-full", "text"), 2);
}

TEST(MessageSendResults, APeerThatNeverAnswersTimesOut) {
    FakePeer peer("x-silent");
    std::thread server = peer.serve(-1);
    EXPECT_EQ(ji().ji_MessageSend("x-silent", "text"), 3);
    // The thread ends soon after its accept; the connection itself stays open until peer is
    // destroyed.
    server.join();
}

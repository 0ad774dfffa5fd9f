// Dialogs and services as the user meets them: the icon, title and button
// order of alerts, where a file panel opens and what it shows, and printing
// what a text editor or a scrolling view holds beyond what is shown.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>

#include "tests/gui/gui_fixture.h"

namespace {

// Once a modal dialog is shown, answer(dialog) runs on the GUI thread (and
// must close it). Call before the statement that opens the dialog.
void whenDialog(std::function<void(QWidget*)> answer) {
    // The timer is created on the GUI thread because a QTimer fires in the event loop of the
    // thread it lives in. The answer is copied into the lambda, as this function returns before
    // the dialog is opened.
    onGui([answer] {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
            QWidget* dialog = QApplication::activeModalWidget();
            // A tick that finds no visible modal dialog does nothing, and the next one looks again
            // 5 ms later.
            if (!dialog || !dialog->isVisible()) return;
            // Stopped before answering, since the answer can let further events run and a second
            // tick would then answer the same dialog again. Deletion is deferred because this
            // lambda runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        });
        timer->start(5);
    });
}

void press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

// The alert's buttons, left to right.
std::vector<QAbstractButton*> buttonsOf(QMessageBox* box) {
    // The list QMessageBox returns is not promised to be in screen order, so the visible buttons
    // are sorted by position.
    std::vector<QAbstractButton*> shown;
    for (QAbstractButton* b : box->buttons()) {
        if (b->isVisible()) shown.push_back(b);
    }
    // Positions are mapped into the box first: a button's own x counts from its parent widget,
    // which need not be the box.
    std::sort(shown.begin(), shown.end(), [box](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
    });
    return shown;
}

// Counts page objects in the raw bytes, so it relies on the page dictionaries being written
// uncompressed with this exact spacing. The newline in the pattern keeps the page tree's "/Type
// /Pages" out of the count. A file that cannot be opened or is no PDF gives -1, which matches no
// expected count.
int pdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = file.readAll();
    if (!pdf.startsWith("%PDF-")) return -1;
    return static_cast<int>(pdf.count("/Type /Page\n"));
}

}  // namespace

class DialogsTest : public GuiTest {
protected:
    void SetUp() override { open(10, 10, 310, 210, "w", "Dialogs"); }

    // A settings file that sends the job to out.pdf, with more lines.
    std::string settings(const std::string& more = "") {
        // The path is the same for each call in a test, so a later call overwrites the earlier
        // settings. The temporary stream closes at the end of its statement, which puts the text
        // on disk before the path is returned.
        const std::string path = (m_dir.path() + "/page.settings").toStdString();
        std::ofstream(path) << "jov page settings 1\nfile = " << pdf().toStdString() << "\n" << more;
        return path;
    }
    QString pdf() const { return m_dir.path() + "/out.pdf"; }

    // GoogleTest builds a new fixture object for each test, so the directory starts empty and an
    // out.pdf of another test cannot be counted here.
    QTemporaryDir m_dir;
};

TEST_F(DialogsTest, AlertShowsTheIconOfItsKindAndTheButtonsInTheProgramsOrder) {
    // The result is the position among the three labels given, counted from 1, not the position on
    // screen. With "A", "", "C" two buttons show, and pressing index 1 of those gives 3. An empty
    // first label still gets a button, as the case with only "B" expects.
    struct Case {
        const char* type;
        QMessageBox::Icon icon;
        const char* buttons[3];
        std::vector<QString> shown;
        int press;  // index into shown
        int result;
    } cases[] = {
        {"Info", QMessageBox::Information, {"A", "B", "C"}, {"A", "B", "C"}, 0, 1},
        {"an IDEA", QMessageBox::Question, {"A", "B", "C"}, {"A", "B", "C"}, 1, 2},
        {"warning", QMessageBox::Warning, {"A", "B", "C"}, {"A", "B", "C"}, 2, 3},
        {"Stop", QMessageBox::Critical, {"A", "", "C"}, {"A", "C"}, 1, 3},
        {"none", QMessageBox::NoIcon, {"A", "", ""}, {"A"}, 0, 1},
        {"", QMessageBox::NoIcon, {"", "B", ""}, {"", "B"}, 1, 2},
        {"stop, info", QMessageBox::Information, {"A", "B", ""}, {"A", "B"}, 0, 1},  // first word in order
    };
    for (const Case& c : cases) {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        std::vector<QString> shown;
        QString returnPresses, escapePresses;
        // Capturing locals by reference works because ji_NewAlert returns only after the alert is
        // answered, within the same pass of the loop.
        whenDialog([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            icon = box->icon();
            auto buttons = buttonsOf(box);
            for (QAbstractButton* b : buttons) shown.push_back(b->text());
            // The placeholder tells a missing button from one with an empty label, which one of
            // the cases expects as the Escape button.
            returnPresses = box->defaultButton() ? box->defaultButton()->text() : "(none)";
            escapePresses = box->escapeButton() ? box->escapeButton()->text() : "(none)";
            // With fewer buttons than expected the box is closed anyway, so the call returns and
            // the expectations below report the difference instead of the test hanging.
            if (c.press < static_cast<int>(buttons.size())) press(buttons[c.press]);
            else box->reject();
        });
        const int result = ji().ji_NewAlert("Text", c.buttons[0], c.buttons[1], c.buttons[2], c.type);
        EXPECT_EQ(result, c.result) << c.type;
        EXPECT_EQ(title, "Alert!") << c.type;
        EXPECT_EQ(icon, c.icon) << c.type;
        EXPECT_EQ(shown, c.shown) << c.type;
        // Return belongs to the rightmost button and Escape to the leftmost; with a single button
        // both are the same one.
        EXPECT_EQ(returnPresses, c.shown.back()) << c.type;
        EXPECT_EQ(escapePresses, c.shown.front()) << c.type;
    }
}

TEST_F(DialogsTest, AlertLeavesTheProgramsWindowsWorking) {
    // While the program waits for the answer, its window still repaints
    // and takes its close button.
    whenDialog([](QWidget* dialog) {
        QWidget* window = widgetNamed("w")->window();
        // The program's thread is still inside ji_CreateAlert here, so neither the close request
        // nor the immediate repaint may depend on it.
        window->close();
        window->repaint();
        press(qobject_cast<QMessageBox*>(dialog)->buttons().front());
    });
    ji().ji_CreateAlert("Waiting", "OK", "info");
    EXPECT_EQ(messages(), "w:_QuitRequested|");
}

TEST_F(DialogsTest, FilePanelOpensInTheGivenDirectoryOrTheHomeDirectory) {
    QDir(m_dir.path()).mkdir("sub");
    std::ofstream((m_dir.path() + "/sub/a.txt").toStdString()) << "a";
    const QString sub = m_dir.path() + "/sub";
    struct Case {
        QString given;
        QString opensIn;
    } cases[] = {
        {sub, sub},
        {sub + "/", sub},
        {sub + "/a.txt", sub},  // a file: the directory it is in
        {sub + "/missing", QDir::homePath()},
        {"", QDir::homePath()},
    };
    for (const Case& c : cases) {
        QString directory, title;
        bool own = false, existing = false;
        whenDialog([&](QWidget* dialog) {
            auto* panel = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(panel, nullptr);
            // Both sides of the later comparison go through absolutePath(), so a trailing slash
            // makes no difference.
            directory = QDir(panel->directory()).absolutePath();
            title = panel->windowTitle();
            // The panel has to be Qt's own dialog: a native one has no child widgets for a test to
            // find and operate.
            own = panel->testOption(QFileDialog::DontUseNativeDialog);
            existing = panel->fileMode() == QFileDialog::ExistingFile;
            panel->reject();
        });
        EXPECT_STREQ(ji().ji_LoadFilePanel(c.given.toUtf8().constData()), "") << c.given.toStdString();
        EXPECT_EQ(directory, QDir(c.opensIn).absolutePath()) << c.given.toStdString();
        EXPECT_EQ(title, QString::fromUtf8(ji().ji_Translate("Open")));
        EXPECT_TRUE(own);
        EXPECT_TRUE(existing);
    }
}

TEST_F(DialogsTest, SavePanelPresetsTheNameAndTitlesAreTranslated) {
    const std::string po = (m_dir.path() + "/de.po").toStdString();
    std::ofstream(po) << "msgid \"Open\"\nmsgstr \"Öffnen\"\n\nmsgid \"Save\"\nmsgstr \"Sichern\"\n";
    // The catalogue is loaded before either panel opens, so both titles must come from it.
    ji().ji_SetLocalize2(po.c_str());
    QString title, name;
    bool saving = false;
    whenDialog([&](QWidget* dialog) {
        auto* panel = qobject_cast<QFileDialog*>(dialog);
        title = panel->windowTitle();
        // "fileNameEdit" is the object name Qt gives the name field of its own file dialog.
        name = panel->findChild<QLineEdit*>("fileNameEdit")->text();
        saving = panel->acceptMode() == QFileDialog::AcceptSave;
        // Return in the name field accepts the preset name. No such file exists in the fresh
        // directory, so no question about overwriting gets in between.
        QTest::keyClick(panel->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    const std::string dir = m_dir.path().toStdString();
    EXPECT_EQ(std::string(ji().ji_SaveFilePanel2(dir.c_str(), "new näme.txt")), dir + "/new näme.txt");
    EXPECT_EQ(title, "Sichern");
    EXPECT_EQ(name, "new näme.txt");
    EXPECT_TRUE(saving);

    whenDialog([&](QWidget* dialog) {
        title = dialog->windowTitle();
        qobject_cast<QFileDialog*>(dialog)->reject();
    });
    EXPECT_STREQ(ji().ji_LoadFilePanel(dir.c_str()), "");
    EXPECT_EQ(title, "Öffnen");
}

TEST_F(DialogsTest, PrintingATextEditorPrintsAllOfItsTextInWholePages) {
    // 300 lines in an editor that shows a few of them.
    onGui([] {
        auto* editor = new QPlainTextEdit(widgetNamed("w"));
        editor->setObjectName("editor");
        editor->setGeometry(0, 0, 200, 100);
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        QStringList lines;
        for (int i = 1; i <= 300; ++i) lines << QString("line %1").arg(i);
        editor->setPlainText(lines.join('\n'));
        editor->show();
    });
    EXPECT_EQ(ji().ji_Printer("Editor", settings().c_str(), "editor"), 0);
    // Lines per page depend on the font, so the count is measured once and the page ranges below
    // are derived from it.
    const int pages = pdfPages(pdf());
    EXPECT_GT(pages, 2);  // far more than the 100 pixels shown
    // The editor itself is left as it was.
    onGui([] {
        auto* editor = qobject_cast<QPlainTextEdit*>(widgetNamed("editor"));
        EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(editor->blockCount(), 300);
        EXPECT_EQ(editor->size(), QSize(200, 100));
    });

    // The range includes both ends, so 2 to 3 gives two pages. Each job writes the same out.pdf,
    // and the count is that of the latest one.
    EXPECT_EQ(ji().ji_Printer("Editor", settings("pages = 2 3\n").c_str(), "editor"), 0);
    EXPECT_EQ(pdfPages(pdf()), 2);
    // If the whole text takes 5 pages, "5 0" prints one page, while "6 0" starts past the end and
    // returns 4.
    const std::string last = "pages = " + std::to_string(pages) + " 0\n";
    EXPECT_EQ(ji().ji_Printer("Editor", settings(last).c_str(), "editor"), 0);
    EXPECT_EQ(pdfPages(pdf()), 1);
    const std::string beyond = "pages = " + std::to_string(pages + 1) + " 0\n";
    EXPECT_EQ(ji().ji_Printer("Editor", settings(beyond).c_str(), "editor"), 4);
}

TEST_F(DialogsTest, PrintingAScrollingViewPrintsWhatItScrollsOver) {
    // A 100-pixel view over 2000 rows: three pages of 786 points.
    onGui([] {
        auto* area = new QScrollArea(widgetNamed("w"));
        area->setObjectName("scroller");
        area->setGeometry(0, 0, 150, 100);
        auto* inside = new QWidget;
        // A scroll area does not resize its widget by default, so the inside keeps its 2000 rows;
        // 2000 / 786 is about 2.5, hence three pages. setWidget also hands the inside over to the
        // area.
        inside->resize(120, 2000);
        area->setWidget(inside);
        area->show();
    });
    EXPECT_EQ(ji().ji_Printer("Scroller", settings().c_str(), "scroller"), 0);
    EXPECT_EQ(pdfPages(pdf()), 3);
}

TEST_F(DialogsTest, ThePageSetupIsAskedForWhenTheSettingsCannotBeRead) {
    // A file that is not of the settings format counts as none.
    const std::string path = (m_dir.path() + "/other.txt").toStdString();
    // The line looks like a setting, but the heading that settings() writes first is absent.
    std::ofstream(path) << "paper = A4\n";
    for (const std::string& setup : {path, (m_dir.path() + "/missing").toStdString()}) {
        // The flag tells a cancelled page setup from a call that returned 1 without asking.
        bool asked = false;
        whenDialog([&](QWidget* dialog) {
            asked = true;
            qobject_cast<QDialog*>(dialog)->reject();
        });
        EXPECT_EQ(ji().ji_Printer("Job", setup.c_str(), "w"), 1) << setup;
        EXPECT_TRUE(asked) << setup;
    }
    // Asked first, then the view is looked for.
    whenDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); });
    // A cancelled setup gives 1, so 3 shows that the accepted setup was passed and the name of the
    // view then failed.
    EXPECT_EQ(ji().ji_Printer("Job", path.c_str(), "no such view"), 3);
}

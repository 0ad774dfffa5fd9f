/*
 * Turns a directory text from the program into a modal file dialog and hands back the chosen path
 * as UTF-8. The wrappers at the end pick the localised title, and both kinds of panel then pass
 * through Run, which builds, shows and destroys the dialog in one hop to the GUI thread. An empty
 * result stands for every way of ending without a usable choice.
 */
#include "gui/qt/JovFilePanel.h"

#include <QDir>
#include <QFileInfo>

#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/ji_module.h"

FileDialog::FileDialog(Kind kind, const QString& title, const QString& directory) {
    // Comes first because Qt promises the option its effect only when it is set before other
    // properties change.
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setDirectory(directory);
    if (kind == Kind::Open) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
    }
}

// An existing "/tmp/a.txt" gives "/tmp"; a missing "/tmp/none/b" gives the home directory, not its
// nearest existing parent.
QString FileDialog::StartDirectory(const char* directory) {
    const QString given = QString::fromUtf8(directory ? directory : "");
    if (!given.isEmpty()) {
        QFileInfo entry(given);
        if (entry.isDir()) return entry.absoluteFilePath();
        if (entry.exists()) return entry.absolutePath();
    }
    return QDir::homePath();
}

std::string FileDialog::Run(Kind kind, const char* title, const char* directory, const char* fileName) {
    std::string result;
    // The work captures locals by reference, so this call must not return before the work has
    // ended.
    JovInterface::instance()->OnGui([&] {
        FileDialog panel(kind, QString::fromUtf8(title), StartDirectory(directory));
        if (fileName) panel.selectFile(QString::fromUtf8(fileName));
        // Leaves only the lambda; result is still empty then.
        if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return;
        const QFileInfo chosen(panel.selectedFiles().first());
        if (kind == Kind::Open && !chosen.exists()) return;
        result = chosen.absoluteFilePath().toUtf8().toStdString();
    });
    return result;
}

std::string FileDialog::OpenDialog(const char* title, const char* directory) {
    return Run(Kind::Open, title, directory, nullptr);
}

std::string FileDialog::SaveDialog(const char* title, const char* directory, const char* fileName) {
    return Run(Kind::Save, title, directory, fileName);
}

// ---- the ji_ wrappers: each call overwrites the one result buffer, which
// the bridge copies at once.

namespace {
// Outlives each wrapper call, so the returned pointer holds until the next panel, loading or
// saving.
std::string g_panelPath;
}

const char* ji_LoadFilePanel(const char* directory) {
    g_panelPath = FileDialog::OpenDialog(_L(JM_PANEL_OPEN), directory);
    return g_panelPath.c_str();
}

const char* ji_SaveFilePanel(const char* directory) {
    g_panelPath = FileDialog::SaveDialog(_L(JM_PANEL_SAVE), directory, nullptr);
    return g_panelPath.c_str();
}

const char* ji_SaveFilePanel2(const char* directory, const char* filename) {
    g_panelPath = FileDialog::SaveDialog(_L(JM_PANEL_SAVE), directory, filename);
    return g_panelPath.c_str();
}

// FILEPANEL LOAD$ and SAVE$: Qt's own file dialog, modal, one file. They
// need no window: the application is started for them.
//
// Thread rule: OpenDialog and SaveDialog are called on the interpreter
// thread; the dialog lives and runs (its own event loop, so the program's
// windows stay responsive) on the GUI thread during one blocking hop.
#pragma once
#include <QFileDialog>
#include <string>

class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Kind { Open, Save };

    // GUI thread. title: already localised; directory: where it opens.
    FileDialog(Kind kind, const QString& title, const QString& directory);

    // The directory a panel opens in: the program's text when it names an
    // existing directory (a file: the directory it is in), else the user's
    // home directory. The empty text names nothing.
    static QString StartDirectory(const char* directory);

    // Interpreter thread. The full path chosen (UTF-8), or "" when the panel
    // was cancelled or the file to open does not exist.
    static std::string OpenDialog(const char* title, const char* directory);
    // The full path to save under, which need not exist; "" when cancelled.
    // fileName, when given, is preset as the name to save under.
    static std::string SaveDialog(const char* title, const char* directory, const char* fileName);

private:
    static std::string Run(Kind kind, const char* title, const char* directory, const char* fileName);
};

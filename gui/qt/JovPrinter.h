// PRINTER and PRINTER SETUP: a view printed over as many pages as it needs,
// and the page settings kept in a file of our own text format between the
// two. With no printer on the machine, or when the settings name a file,
// the pages go to a PDF file.
//
// The settings file: a first line "jov page settings 1", then one
// "key = value" a line ("#" starts a comment):
//   printer = NAME        a printer of the machine ("" or absent: the default one)
//   file = PATH           print to this PDF file instead of a printer
//   paper = A4            a paper name (A4, Letter, Legal, A5 ...), or "custom W H" in mm
//   orientation = portrait|landscape
//   margins = L T R B     in millimetres
//   pages = FIRST LAST    the pages to print, from 1; LAST 0: to the end
//
// Thread rule: Print and Setup are called on the interpreter thread;
// reading the settings, the page setup dialog, the measuring and the drawing
// happen on the GUI thread in one blocking hop.
#pragma once
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

class QWidget;

// The settings a file holds.
struct JovPageSettings {
    QString printer;
    QString file;
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10);  // millimetres
    int firstPage = 1;
    int lastPage = 0;  // 0: to the end

    enum class Read {
        Missing,   // no file, or not settings of this format
        Refused,   // settings of this format that no printer takes
        Accepted,
    };
    Read Load(const QString& path);
    // The whole file rewritten; false when it cannot be.
    bool Save(const QString& path) const;
    // The paper, orientation and margins of printer / set on printer.
    void TakeLayout(const QPrinter& printer);
    void GiveLayout(QPrinter& printer) const;
};

class JovPrinter : public QPrinter {
public:
    enum Result { Printed = 0, SetupCancelled = 1, SettingsRefused = 2, NoView = 3, EmptyRange = 4, Failed = 5 };

    // GUI thread: a print job named job, set up from settings.
    JovPrinter(const QString& job, const JovPageSettings& settings);

    // Interpreter thread.
    static int Print(const char* job, const char* setup, const char* view);
    static void Setup(const char* setup);

    // GUI thread: prints widget, pages first to last (last 0: to the end).
    Result PrintWidget(QWidget* widget, int first, int last);

    // Where a job goes when nothing names a file and the machine has no
    // printer: NAME.pdf in the user's home directory.
    static QString DefaultFile(const QString& job);

private:
    // The view's pixels are points on paper.
    double scale() const { return resolution() / 72.0; }
};

/*
 * Prints a widget over several pages, to a printer or a PDF file, with page settings kept in a
 * small text file. Print loads the settings, builds a printer object from them, finds the view by
 * name and hands it to PrintWidget, in one blocking hop to the GUI thread. When there are no
 * settings to read, it lets the user choose the layout in a dialog first. Setup runs the same
 * dialog and writes the confirmed layout to the file, where the next Print finds it.
 */
#include "gui/qt/JovPrinter.h"

#include <QDir>
#include <QFile>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextStream>
#include <cmath>
#include <memory>

#include "gui/qt/JovInterface.h"
#include "gui/qt/ji_module.h"

namespace {

constexpr const char* SETTINGS_HEADER = "jov page settings 1";

// The paper of a name ("A4", "letter" ...), or an invalid size.
QPageSize paperNamed(const QString& name) {
    // A custom paper needs the word and two sizes; "custom" alone falls through the loop below and
    // ends as an invalid size.
    const QStringList words = name.split(' ', Qt::SkipEmptyParts);
    if (words.size() == 3 && words[0].compare("custom", Qt::CaseInsensitive) == 0) {
        bool okW = false, okH = false;
        const double w = words[1].toDouble(&okW), h = words[2].toDouble(&okH);
        if (!okW || !okH || !(w > 0) || !(h > 0) || w > 10000 || h > 10000) return QPageSize();
        // ExactMatch turns a size equal to a standard one into that standard paper, which
        // paperName then saves by its name.
        return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto size = static_cast<QPageSize::PageSizeId>(id);
        if (id != QPageSize::Custom && QPageSize::key(size).compare(name, Qt::CaseInsensitive) == 0) {
            return QPageSize(size);
        }
    }
    return QPageSize();
}

// Produces the text paperNamed reads back: the key of a standard paper, or for 100 by 150 mm
// "custom 100 150".
QString paperName(const QPageSize& paper) {
    if (paper.id() != QPageSize::Custom) return QPageSize::key(paper.id());
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    return QStringLiteral("custom %1 %2").arg(mm.width()).arg(mm.height());
}

// count numbers of the text, each finite and at least 0.
bool numbers(const QString& text, int count, double* out) {
    // On failure out may be partly filled, so a caller must not use it after false.
    const QStringList words = text.split(' ', Qt::SkipEmptyParts);
    if (words.size() != count) return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        out[i] = words[i].toDouble(&ok);
        if (!ok || !std::isfinite(out[i]) || out[i] < 0) return false;
    }
    return true;
}

}  // namespace

// ---- the settings file

JovPageSettings::Read JovPageSettings::Load(const QString& path) {
    // Reads into a local copy that is assigned at the very end, so on Missing or Refused this
    // object keeps its old values. A key given twice takes the later value, and one left out keeps
    // its default.
    QFile in(path);
    if (path.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Text)) return Read::Missing;
    QTextStream text(&in);
    text.setEncoding(QStringConverter::Utf8);
    // A file with another first line counts as Missing, not Refused, so Print opens the dialog
    // instead of giving up.
    if (text.readLine().trimmed() != SETTINGS_HEADER) return Read::Missing;
    JovPageSettings read;
    while (!text.atEnd()) {
        const QString line = text.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) return Read::Refused;
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        double n[4];
        if (key == "printer") {
            // A printer the machine does not know is refused here, before a job is set up for it;
            // an empty value stands for the default one.
            if (!value.isEmpty() && !QPrinterInfo::availablePrinterNames().contains(value)) return Read::Refused;
            read.printer = value;
        } else if (key == "file") {
            read.file = value;
        } else if (key == "paper") {
            read.paper = paperNamed(value);
            if (!read.paper.isValid()) return Read::Refused;
        } else if (key == "orientation") {
            if (value.compare("portrait", Qt::CaseInsensitive) == 0) read.orientation = QPageLayout::Portrait;
            else if (value.compare("landscape", Qt::CaseInsensitive) == 0) read.orientation = QPageLayout::Landscape;
            else return Read::Refused;
        } else if (key == "margins") {
            if (!numbers(value, 4, n)) return Read::Refused;
            read.margins = QMarginsF(n[0], n[1], n[2], n[3]);
        } else if (key == "pages") {
            // The upper bound keeps the casts within int, and fractions are cut off. The order is
            // not checked: "5 3" is accepted here and becomes EmptyRange in PrintWidget.
            if (!numbers(value, 2, n) || n[0] < 1 || n[0] > 1e6 || n[1] > 1e6) return Read::Refused;
            read.firstPage = static_cast<int>(n[0]);
            read.lastPage = static_cast<int>(n[1]);
        } else {
            return Read::Refused;
        }
    }
    // The margins must leave room to print.
    QSizeF page = read.paper.size(QPageSize::Millimeter);
    // The paper size is given upright, so it is turned before the margins are compared. A4 is 210
    // wide, or 297 in landscape: left and right margins of 120 each are refused in portrait and
    // accepted in landscape.
    if (read.orientation == QPageLayout::Landscape) page.transpose();
    if (read.margins.left() + read.margins.right() >= page.width() ||
        read.margins.top() + read.margins.bottom() >= page.height()) {
        return Read::Refused;
    }
    *this = read;
    return Read::Accepted;
}

bool JovPageSettings::Save(const QString& path) const {
    QFile out(path);
    if (path.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream text(&out);
    text.setEncoding(QStringConverter::Utf8);
    text << SETTINGS_HEADER << '\n';
    // Empty names are left out, since Load takes an absent key as empty.
    if (!printer.isEmpty()) text << "printer = " << printer << '\n';
    if (!file.isEmpty()) text << "file = " << file << '\n';
    text << "paper = " << paperName(paper) << '\n';
    text << "orientation = " << (orientation == QPageLayout::Landscape ? "landscape" : "portrait") << '\n';
    text << "margins = " << margins.left() << ' ' << margins.top() << ' ' << margins.right() << ' '
         << margins.bottom() << '\n';
    text << "pages = " << firstPage << ' ' << lastPage << '\n';
    // The stream buffers its text, so a write error such as a full disk shows in out.error() only
    // after the flush.
    text.flush();
    return out.error() == QFileDevice::NoError;
}

void JovPageSettings::TakeLayout(const QPrinter& from) {
    const QPageLayout layout = from.pageLayout();
    paper = layout.pageSize();
    orientation = layout.orientation();
    // Asked for in millimetres whatever unit the layout uses, because the file and GiveLayout
    // count in millimetres.
    margins = layout.margins(QPageLayout::Millimeter);
}

void JovPageSettings::GiveLayout(QPrinter& to) const {
    to.setPageLayout(QPageLayout(paper, orientation, margins, QPageLayout::Millimeter));
}

// ---- the print job

JovPrinter::JovPrinter(const QString& job, const JovPageSettings& settings) : QPrinter(QPrinter::HighResolution) {
    setDocName(job);
    setCreator(QStringLiteral("jov"));
    const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    // A file name wins over a printer name. With neither, the default printer is used, and a
    // machine without one gets a PDF under DefaultFile.
    if (!settings.file.isEmpty() || (settings.printer.isEmpty() && fallback.isNull())) {
        setOutputFormat(QPrinter::PdfFormat);
        setOutputFileName(settings.file.isEmpty() ? DefaultFile(job) : settings.file);
    } else {
        setOutputFormat(QPrinter::NativeFormat);
        setPrinterName(settings.printer.isEmpty() ? fallback.printerName() : settings.printer);
    }
    // Given last, so that choosing the output above cannot change the layout afterwards.
    settings.GiveLayout(*this);
}

QString JovPrinter::DefaultFile(const QString& job) {
    QString name = job;
    // A slash in the job name would point into another directory: "a/b" becomes "a_b.pdf" in the
    // home directory.
    name.replace('/', '_');
    if (name.isEmpty() || name == "." || name == "..") name = QStringLiteral("jov");
    return QDir::home().filePath(name + ".pdf");
}

namespace {

// The document of a text editor, or null for any other widget.
QTextDocument* textOf(QWidget* widget) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return plain->document();
    if (auto* rich = qobject_cast<QTextEdit*>(widget)) return rich->document();
    return nullptr;
}

// The page range first..last within count pages; false when it is empty.
bool clampRange(int first, int& last, int count) {
    // Changes the caller's last, which then bounds the print loop. With 5 pages, 2 to 0 becomes 2
    // to 5, while 6 to 0 becomes 6 to 5 and is empty.
    if (last <= 0 || last > count) last = count;
    return last >= first;
}

}  // namespace

JovPrinter::Result JovPrinter::PrintWidget(QWidget* widget, int first, int last) {
    // Measured in points because one pixel of the view is printed as one point. A4 portrait with
    // 10 mm margins gives 786 rows a page after rounding up.
    const QRectF paint = pageLayout().paintRect(QPageLayout::Point);
    const int pageHeight = static_cast<int>(std::ceil(paint.height()));
    if (pageHeight <= 0) return Failed;

    // A text editor prints all of its text, wrapped at the page width, in
    // pages of whole lines, with the colours it shows.
    std::unique_ptr<QTextDocument> text;
    QWidget* target = widget;
    int width = widget->width(), height = widget->height();
    if (QTextDocument* source = textOf(widget)) {
        // The page size is set on a clone, so the editor on screen is not wrapped anew; the
        // pointer frees the clone at the end.
        text.reset(source->clone());
        for (QTextBlock from = source->begin(), to = text->begin(); from.isValid() && to.isValid();
             from = from.next(), to = to.next()) {
            // Colours set by a syntax highlighter live in the block layouts, not in the document,
            // so clone() does not bring them along.
            to.layout()->setFormats(from.layout()->formats());
        }
        width = std::min(static_cast<int>(std::ceil(paint.width())), std::max(width, 1));
        text->setPageSize(QSizeF(width, pageHeight));
    } else if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget()) {
        // A scrolling view prints everything it scrolls over.
        target = area->widget();
        width = target->width();
        height = target->height();
    }
    // What is wider than the printable area is cut off at the right, not shrunk or carried to
    // another page.
    width = std::min(width, static_cast<int>(std::ceil(paint.width())));

    // With 786 rows a page, a view 1700 pixels high takes 1700 / 786 + 1 = 3 pages.
    const int pages = text ? text->pageCount() : height / pageHeight + 1;
    if (!clampRange(first, last, pages)) return EmptyRange;

    QPainter painter;
    // Starting the painter starts the job, so the range is checked before: an empty one must not
    // produce output.
    if (!painter.begin(this)) return Failed;
    // The painter works in device dots. At 600 dots per inch the factor is 600 / 72, about 8.33
    // dots for one pixel of the view.
    painter.scale(scale(), scale());
    bool going = true;
    for (int page = first; page <= last && going; ++page) {
        const int top = (page - 1) * pageHeight;
        if (!text && top >= height) break;  // nothing left to print
        // begin() has already opened the first sheet, so a new page is asked for from the second
        // one on.
        if (page > first && !newPage()) {
            going = false;
            break;
        }
        if (text) {
            painter.save();
            // Moves the page's slice of the document up to the top of the sheet; the rectangle
            // passed next is in document coordinates and clips the neighbouring pages.
            painter.translate(0, -top);
            text->drawContents(&painter, QRectF(0, top, width, pageHeight));
            painter.restore();
        } else {
            const int rows = std::min(pageHeight, height - top);
            // render() places the region's top left corner at the given point, so no translation
            // by top is needed here. DrawChildren alone leaves out the window background.
            target->render(&painter, QPoint(0, 0), QRegion(0, top, width, rows), QWidget::DrawChildren);
        }
    }
    painter.end();
    // Looked at after end(), when the printer has been given the whole job.
    if (!going || printerState() == QPrinter::Error || printerState() == QPrinter::Aborted) return Failed;
    return Printed;
}

namespace {

// The first view named name, through the registered views in their order.
QWidget* viewNamed(JovInterface* app, const char* name) {
    const QByteArray wanted(name ? name : "");
    if (wanted.isEmpty()) return nullptr;  // the unnamed widgets inside views are not the program's
    JovList& views = app->Views();
    // A root is compared first and then searched through, before the next root gets its turn, so
    // with duplicate names the earlier view wins.
    for (int i = 0; i < views.CountItems(); ++i) {
        QWidget* root = views.ItemAt(i);
        if (!root) continue;
        if (wanted == views.NameAt(i)) return root;
        if (QWidget* found = JovInterface::FindByName(root, name)) return found;
    }
    return nullptr;
}

}  // namespace

int JovPrinter::Print(const char* job, const char* setup, const char* view) {
    int result = Failed;
    JovInterface* app = JovInterface::instance();
    app->OnGui([&] {
        // The printers of the machine are asked for on the GUI thread.
        JovPageSettings settings;
        // After Missing the settings still hold their defaults, so the dialog starts with A4
        // portrait and the whole view is printed.
        const JovPageSettings::Read read = settings.Load(QString::fromUtf8(setup ? setup : ""));
        if (read == JovPageSettings::Read::Refused) {
            result = SettingsRefused;
            return;
        }
        JovPrinter printer(QString::fromUtf8(job ? job : ""), settings);
        if (read == JovPageSettings::Read::Missing) {
            // The dialog changes the layout of printer itself. That choice serves this job and is
            // not written to the file; Setup does that.
            QPageSetupDialog dialog(&printer);
            if (dialog.exec() != QDialog::Accepted) {
                result = SetupCancelled;
                return;
            }
        }
        QWidget* widget = viewNamed(app, view);
        result = widget ? printer.PrintWidget(widget, settings.firstPage, settings.lastPage) : NoView;
    });
    return result;
}

void JovPrinter::Setup(const char* setup) {
    const QString path = QString::fromUtf8(setup ? setup : "");
    // The dialog starts from the settings the file holds, and what it does
    // not show (printer, file, pages) is kept.
    JovPageSettings settings;
    bool confirmed = false;
    JovInterface::instance()->OnGui([&] {
        // Settings that are refused or missing are replaced by the defaults, so Setup can also
        // renew a file Print refuses.
        if (settings.Load(path) != JovPageSettings::Read::Accepted) settings = JovPageSettings();
        JovPrinter printer(QString(), settings);
        QPageSetupDialog dialog(&printer);
        // Cancelling leaves confirmed false, and the file stays untouched.
        if (dialog.exec() != QDialog::Accepted) return;
        settings.TakeLayout(printer);
        confirmed = true;
    });
    if (confirmed) settings.Save(path);
}

// ---- the ji_ wrappers

int ji_Printer(const char* job, const char* setup, const char* view) { return JovPrinter::Print(job, setup, view); }
void ji_PrinterConfig(const char* setup) { JovPrinter::Setup(setup); }

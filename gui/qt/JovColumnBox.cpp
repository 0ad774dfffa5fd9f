/*
 * Shows a table of rows whose cells hold text or an image, built on Qt's tree view with the tree's
 * features switched off. The ji_ functions prepare plain values (widths, colours, decoded icons)
 * and hand them to the box on the GUI thread; the box changes its rows through the model, and the
 * delegate paints each cell from the model and the box's colours. Box and model share one vector
 * of columns. A row gets its cells when it is made, one for each column present then, so columns
 * have to be added before the rows that use them. The user's selecting, double-clicking and Return
 * all end in queue(), which reports the row's number.
 */
#include "gui/qt/JovColumnBox.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <unordered_map>

#include "gui/qt/JovEvents.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovImage.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovScrolling.h"
#include "gui/qt/ji_module.h"

using Column = JovColumnBox::Column;
using Cell = JovColumnBox::Cell;
using Row = JovColumnBox::Row;

// The model of one column box: a flat list of rows, a column per
// COLUMNBOX COLUMN, each showing the cells of its field.
class JovColumnModel : public JovRowModel {
public:
    // The vector is the box's own, held by reference: what appendColumn adds here is what the box
    // and the delegate read.
    JovColumnModel(QObject* parent, std::vector<Column>& columns) : JovRowModel(parent), m_columns(columns) {}

    // Only the invisible root has columns; a row answers 0 because nothing lies under it.
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        // Rows have no rows under them.
        return parent.isValid() ? QModelIndex() : JovRowModel::index(row, column, parent);
    }
    bool hasChildren(const QModelIndex& parent) const override { return !parent.isValid() && !root()->shown.empty(); }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Tells Qt that no row can be expanded, so the view need not ask for children.
        return JovRowModel::flags(index) | (index.isValid() ? Qt::ItemNeverHasChildren : Qt::NoItemFlags);
    }
    // Finds a cell in two steps: the view's column gives a Column, and its field gives the place
    // in the row's cells. A column made with position 3 has field 2 and shows cells[2]. The result
    // is null when the row is shorter, as when it was made while only two columns existed; such a
    // cell is painted empty.
    const Cell* cellAt(const QModelIndex& index) const {
        if (!index.isValid() || index.column() >= static_cast<int>(m_columns.size())) return nullptr;
        const auto& cells = static_cast<const Row*>(rowOf(index))->cells;
        const size_t field = static_cast<size_t>(m_columns[static_cast<size_t>(index.column())].field);
        return field < cells.size() ? &cells[field] : nullptr;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const Cell* cell = cellAt(index);
        if (!cell) return QVariant();
        // An icon cell answers with its label here too; it is the delegate that draws the image in
        // place of the text.
        if (role == Qt::DisplayRole) return cell->label;
        if (role == Qt::DecorationRole && !cell->icon.isNull()) return cell->icon;
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_columns.size())) {
            return QVariant();
        }
        const Column& c = m_columns[static_cast<size_t>(section)];
        if (role == Qt::DisplayRole) return c.title;
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.alignment | Qt::AlignVCenter);
        return QVariant();
    }
    void appendColumn(const Column& column) {
        publish();
        const int at = static_cast<int>(m_columns.size());
        // Qt wants the insertion announced before the vector grows and closed after it. With two
        // columns present, at is 2, so the new one comes last.
        beginInsertColumns(QModelIndex(), at, at);
        m_columns.push_back(column);
        endInsertColumns();
    }
    // Announces the whole row, from the first column to the last, since one cell can be shown by
    // several columns or by none. Without a valid index or without columns there is nothing to
    // announce.
    void rowChanged(const Row* row) {
        const QModelIndex first = indexOf(row);
        if (first.isValid() && !m_columns.empty()) {
            emit dataChanged(first, indexOf(row, static_cast<int>(m_columns.size()) - 1));
        }
    }

private:
    std::vector<Column>& m_columns;
};

namespace {

// Draws the cells: the background or selection colour of the box, the
// image of an icon cell or the text shortened to the column, and the line
// between rows.
class JovColumnDelegate : public JovRowDelegate {
public:
    JovColumnDelegate(JovColumnBox* box, const JovColumnModel* model)
        : JovRowDelegate(box), m_box(box), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        using C = JovColumnBox::Colour;
        const bool selected = option.state & QStyle::State_Selected;
        const QRect r = option.rect;
        painter->save();
        // The fill depends on the focus of the box, not only on the selection, so a change of
        // focus needs a repaint of the viewport.
        painter->fillRect(r, !selected            ? m_box->colour(C::Background)
                             : m_box->hasFocus() ? m_box->colour(C::Selection)
                                                 : m_box->colour(C::NonFocusSelection));
        const Cell* cell = m_model->cellAt(index);
        const size_t column = static_cast<size_t>(index.column());
        const Qt::Alignment align =
            column < m_box->columns().size() ? m_box->columns()[column].alignment : Qt::Alignment(Qt::AlignLeft);
        // Icons are shrunk to the row's height but not to the column's width; the clip keeps a
        // wide one out of the next column.
        painter->setClipRect(r);
        if (cell && !cell->icon.isNull()) {
            // As large as it is, smaller only when the row is lower than it.
            QSize size = cell->icon.size();
            // A 64 x 32 icon in a row 16 high is fitted into 64 x 16 and becomes 32 x 16.
            if (size.height() > r.height()) size = size.scaled(size.width(), r.height(), Qt::KeepAspectRatio);
            // Two pixels stay free at the edge. QRect::right() is the last pixel inside, hence the
            // + 1: in a cell from 0 to 99 a 16 pixel icon starts at 82 and ends at 97.
            const int x = align & Qt::AlignRight     ? r.right() - 2 - size.width() + 1
                          : align & Qt::AlignHCenter ? r.left() + (r.width() - size.width()) / 2
                                                     : r.left() + 2;
            painter->drawImage(QRect(QPoint(x, r.top() + (r.height() - size.height()) / 2), size), cell->icon);
        } else if (cell) {
            // The text is shortened to what the margins leave: a column 100 wide has 86 pixels for
            // it.
            const QRect text = r.adjusted(MARGIN, 0, -MARGIN, 0);
            const QString shown = option.fontMetrics.elidedText(cell->label, Qt::ElideRight, text.width());
            painter->setPen(selected ? m_box->colour(C::SelectionText) : m_box->colour(C::Text));
            painter->setFont(option.font);
            painter->drawText(text, static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
        }
        // Drawn last, so that neither the fill nor a full-height icon covers it. Each cell draws
        // its own piece on its bottom pixel row, and the pieces join into one line.
        painter->setPen(m_box->colour(C::RowDivider));
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter->restore();
    }

private:
    static constexpr int MARGIN = 7;  // beside the text, each side
    JovColumnBox* m_box;
    const JovColumnModel* m_model;
};

}  // namespace

JovColumnBox::JovColumnBox(const char* id, bool hscroll, unsigned flags) : m_flags(flags) {
    // Made here, not before the body: a new child is an event for this
    // box, whose handler reads m_model.
    m_model = new JovColumnModel(this, m_columns);
    setRowModel(m_model);
    setObjectName(QString::fromUtf8(id ? id : ""));
    setModel(m_model);
    setItemDelegate(new JovColumnDelegate(this, m_model));
    // Lets the view measure one row and use that height for all, which keeps long lists fast; it
    // holds only as long as no row needs a height of its own.
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setExpandsOnDoubleClick(false);
    JovScrollCode bars;
    bars.vertical = true;
    bars.horizontal = hscroll;
    jovApplyScrollCode(this, bars);
    // Otherwise Qt would widen the last column to fill the box, whatever width it was given.
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(flags & Movable);
    if (flags & (Popup | Removable)) {
        header()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header(), &QWidget::customContextMenuRequested, this, &JovColumnBox::titleMenu);
    }
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int width) { keepWidth(section, width); });

    // Starting colours come from the palette, so a box that is never coloured looks like the rest
    // of the desktop. The selection without focus takes the inactive group's highlight.
    const QPalette p = palette();
    m_colours[int(Colour::SelectionText)] = p.color(QPalette::Active, QPalette::HighlightedText);
    m_colours[int(Colour::NonFocusSelection)] = p.color(QPalette::Inactive, QPalette::Highlight);
    m_colours[int(Colour::Selection)] = p.color(QPalette::Active, QPalette::Highlight);
    m_colours[int(Colour::Text)] = p.color(QPalette::Active, QPalette::Text);
    m_colours[int(Colour::RowDivider)] = p.color(QPalette::Active, QPalette::Midlight);
    m_colours[int(Colour::Background)] = p.color(QPalette::Active, QPalette::Base);

    // Has to follow setModel, which gives the view the selection model connected here. Changes
    // made while the model reports changing() come from the program and are not queued.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_model->changing()) queue("_Select");
    });
    connect(this, &QTreeView::doubleClicked, this, [this] {
        if (!m_model->changing()) queue("_Invoke");
    });
}

// ---- the statements

void JovColumnBox::addColumn(const Column& column, int width) {
    m_model->appendColumn(column);
    const int section = static_cast<int>(m_columns.size()) - 1;
    header()->setSectionResizeMode(section, (m_flags & Resizable) ? QHeaderView::Interactive : QHeaderView::Fixed);
    header()->resizeSection(section, std::clamp(width, column.minWidth, column.maxWidth));
}

// Replaces a cell, making its row first when needed. Rows count from 1: with three rows, row 2 is
// changed in place, row 0 becomes a new first row, and 4, 9 or -1 add a row at the end. In an
// empty box every number adds the first row.
void JovColumnBox::setCell(int column, int row, const std::string& text, const QImage& icon) {
    const auto& list = rows();
    Row* target;
    if (row >= 1 && static_cast<size_t>(row) <= list.size()) {
        target = static_cast<Row*>(list[static_cast<size_t>(row) - 1]);
    } else {
        target = new Row;
        // The row's length is fixed here; a column added later does not lengthen it.
        target->cells.resize(m_columns.size());
        // Index row: 0 is a new first row; past the end (or below 0) the last.
        const int at = row == 0 && !list.empty() ? 0 : static_cast<int>(list.size());
        m_model->insertRow(m_model->root(), at, target);
    }
    // Checked after the insertion, so a column number out of range still leaves the new, empty row
    // in the box.
    if (column < 1 || static_cast<size_t>(column) > target->cells.size()) return;
    Cell& cell = target->cells[static_cast<size_t>(column) - 1];
    // The bytes are kept as given for cellText, beside the decoded label that is painted, so
    // reading a cell back involves no conversion.
    cell.text = text;
    cell.label = QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
    cell.icon = icon;
    m_model->rowChanged(target);
}

// Returns false for a number outside 1 to the row count and changes nothing; the wrapper turns
// that into an error.
bool JovColumnBox::removeRow(int row) {
    if (row < 1 || static_cast<size_t>(row) > rows().size()) return false;
    m_model->removeRow(m_model->root(), row - 1);
    return true;
}

void JovColumnBox::clearRows() { m_model->clearRows(); }

// A number outside the list is ignored, and the old selection stays.
void JovColumnBox::selectRow(int row) {
    if (row < 1 || static_cast<size_t>(row) > rows().size()) return;
    m_model->publish();
    // Lives to the end of the function, so the selection change below is seen as the program's own
    // and queues no _Select.
    JovRowModel::Changing quiet(m_model);
    const QModelIndex index = m_model->indexOf(rows()[static_cast<size_t>(row) - 1]);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void JovColumnBox::setColour(Colour role, QColor colour) {
    m_colours[static_cast<int>(role)] = colour;
    // The delegate fills only the cells. The space below the last row and beside the last column
    // is painted by the view from the palette's Base.
    if (role == Colour::Background) {
        QPalette p = palette();
        p.setColor(QPalette::Base, colour);
        setPalette(p);
    }
    viewport()->update();
}

// Tests the row before the column, so with both out of range the answer is NoRow. The length
// tested is that of this row, and column is the cell's number, which need not be its place on the
// screen. text is written only when the answer is Cell.
JovColumnBox::Found JovColumnBox::cellText(int column, int row, std::string& text) const {
    if (row < 1 || static_cast<size_t>(row) > rows().size()) return Found::NoRow;
    const auto& cells = static_cast<const Row*>(rows()[static_cast<size_t>(row) - 1])->cells;
    if (column < 1 || static_cast<size_t>(column) > cells.size()) return Found::NoColumn;
    text = cells[static_cast<size_t>(column) - 1].text;
    return Found::Cell;
}

// ---- the user's actions

void JovColumnBox::keyPressEvent(QKeyEvent* event) {
    // Handled without the base class, so Return does nothing but report. With no row selected
    // queue() drops it, yet the key still counts as used.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        queue("_Invoke");
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// The selection has its own colour while the box has no focus.
void JovColumnBox::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void JovColumnBox::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

// Queues the box's ID, the action and the number of the selected row, worked out at this moment:
// selecting the third row gives _Select and 3. Rows added or removed later do not change a number
// already queued. With nothing selected there is no event.
void JovColumnBox::queue(const char* what) {
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const JovRow* row = JovRowModel::rowOf(selected.first());
    // A row marked as removed is not reported: were it no longer in the list, the search would end
    // behind the last row and give a number that belongs to none.
    if (row->removed) return;
    const auto& list = rows();
    const size_t n = static_cast<size_t>(std::find(list.begin(), list.end(), row) - list.begin()) + 1;
    jovQueueEvent(this, {objectName().toUtf8().toStdString(), what, std::to_string(n)});
}

// The pop-up menu of the titles: every column, checked while shown; the
// user hides one only where columns are removable, and keeps one at least.
void JovColumnBox::titleMenu(const QPoint& at) {
    QMenu menu(this);
    int shown = 0;
    // Counted before any entry is made, because each entry's enabled state depends on the total.
    for (size_t c = 0; c < m_columns.size(); ++c) shown += !header()->isSectionHidden(static_cast<int>(c));
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const int section = static_cast<int>(c);
        const bool hidden = header()->isSectionHidden(section);
        // Hidden columns are listed only with Popup; with Removable alone the menu offers just the
        // ones on display.
        if (hidden && !(m_flags & Popup)) continue;
        QAction* action = menu.addAction(m_columns[c].title);
        action->setCheckable(true);
        action->setChecked(!hidden);
        // A hidden column can always be brought back. With one column left on display, shown is 1
        // and its entry is greyed, so the header cannot become empty.
        action->setEnabled(hidden || ((m_flags & Removable) && shown > 1));
        // Captures the state from when the menu was built and sets its opposite: a hidden section
        // is shown, a shown one hidden.
        connect(action, &QAction::triggered, this, [this, section, hidden] { header()->setSectionHidden(section, !hidden); });
    }
    // exec returns only when the menu has closed, so the local menu outlives the choice made in
    // it.
    if (!menu.isEmpty()) menu.exec(header()->mapToGlobal(at));
}

// ---- GUI-thread helpers

const std::vector<JovRow*>& JovColumnBox::rows() const { return m_model->root()->children; }

// The user's resizing stays within the column's limits.
void JovColumnBox::keepWidth(int section, int width) {
    if (section < 0 || static_cast<size_t>(section) >= m_columns.size()) return;
    const Column& c = m_columns[static_cast<size_t>(section)];
    const int kept = std::clamp(width, c.minWidth, c.maxWidth);
    // This resize emits sectionResized again and comes back here once. Dragged to 230 with a limit
    // of 200, the second call gets 200, finds nothing to correct and ends the round.
    if (kept != width) header()->resizeSection(section, kept);
}

// ---- the ji_ wrappers

namespace {

// Runs work on the box with this ID and passes its result back, so a caller can test a bool or a
// Found after the hop. The call waits for work to finish, which is why the callers may capture
// their locals by reference.
template <class F>
auto onColumns(const char* id, F&& work) {
    return JovInterface::forControl(id, JM_KIND_COLUMNBOX)
        ->OnControl<JovColumnBox>(id, JM_KIND_COLUMNBOX, std::forward<F>(work));
}

// A width of COLUMNBOX COLUMN: single precision, then whole pixels, no
// wider than any display.
int widthOf(double value) { return std::clamp(jovPixels(static_cast<float>(value)), 0, JOV_LARGEST); }

constexpr const char ICON_PREFIX[] = "__Icon__=";

// The image of an icon cell; null when the text names none or the file
// does not decode. Decoded images are kept while their file stays as it
// was, so that many rows with the same icon read it once.
QImage iconOf(const std::string& text) {
    // sizeof counts the closing NUL, which no cell text has at that place.
    const size_t prefix = sizeof ICON_PREFIX - 1;
    // Text shorter than the prefix compares unequal as well. From "__Icon__=a.png" the path is
    // "a.png".
    if (text.compare(0, prefix, ICON_PREFIX) != 0) return QImage();
    const std::string path = text.substr(prefix);
    struct Kept {
        QDateTime modified;
        qint64 size;
        QImage image;
    };
    static std::unordered_map<std::string, Kept> kept;  // interpreter thread only
    const QFileInfo file(QFile::decodeName(JovImage::ResolvePath(path.c_str()).c_str()));
    // The key is the path as the program wrote it; the time and size of the resolved file decide
    // whether the kept image still fits.
    auto at = kept.find(path);
    if (at != kept.end() && file.exists() && at->second.modified == file.lastModified() &&
        at->second.size == file.size()) {
        return at->second.image;
    }
    QImage image;
    // A failed load leaves a null image, and that is kept as well: a file that does not decode is
    // not tried again until it changes.
    if (JovImage::Load(path.c_str(), image) != JovImage::Loaded) image = QImage();
    // Emptied as a whole before the next entry goes in, so the map holds 256 at most. Cells keep
    // their images, since each QImage holds its own share of the pixels.
    if (kept.size() >= 256) kept.clear();
    // A missing file is not remembered, so the next cell that names it tries again.
    if (file.exists()) kept[path] = Kept{file.lastModified(), file.size(), image};
    return image;
}

}  // namespace

void ji_FileBox(double x1, double y1, double x2, double y2, const char* id, int hscroll, const char* options,
                const char* view) {
    static const OptionWord<unsigned> flagWords[] = {
        {"movable", JovColumnBox::Movable},
        {"resizable", JovColumnBox::Resizable},
        {"popup", JovColumnBox::Popup},
        {"removable", JovColumnBox::Removable},
    };
    JovInterface* app = JovInterface::forView(view);
    JovView* parent = app->RegisteredView(view);
    unsigned flags = 0;
    // Lowered once, so the words match in any case; several may be given together, and their flags
    // add up.
    const std::string words = jovLower(options);
    for (const auto& f : flagWords) {
        if (jovContains(words, f.word)) flags |= f.value;
    }
    const QRect frame = jovFrame(x1, y1, x2, y2);
    app->OnGui([&] {
        auto* box = new JovColumnBox(id, hscroll != 0, flags);
        parent->place(box, frame, JovView::FOLLOW_ALL);
        // A column box follows all sides, whatever the window's layout.
        parent->setResizingRule(box, JovView::FOLLOW_ALL);
    });
}

void ji_FileBoxAdd2(const char* id, const char* title, int position, double maxwidth, double minwidth, double width,
                    const char* options) {
    // "align-right" wins over "align-center" when both are given.
    static const OptionWord<Qt::Alignment> alignments[] = {
        {"align-right", Qt::AlignRight},
        {"align-center", Qt::AlignHCenter},
    };
    Column column;
    column.title = QString::fromUtf8(_L(title ? title : ""));
    // Positions count from 1 and fields from 0: 3 becomes 2, while 0 and negative positions become
    // field 0.
    column.field = std::max(position, 1) - 1;
    column.minWidth = widthOf(minwidth);
    // Keeps the limits in order, which std::clamp in addColumn and keepWidth requires. A minimum
    // of 100 with a maximum of 50 gives 100 for both.
    column.maxWidth = std::max(column.minWidth, widthOf(maxwidth));
    column.alignment = jovFindOption(options, alignments).value_or(Qt::AlignLeft);
    const int w = widthOf(width);
    onColumns(id, [&](JovColumnBox* box) { box->addColumn(column, w); });
}

void ji_ColumnBoxAdd(const char* id, int column, int row, int height, const char* text) {
    (void)height;  // rows keep the style's height: see the reference
    const std::string cell = _L(text ? text : "");
    // Read and decoded before the hop, so the GUI thread does not wait for the file.
    const QImage icon = iconOf(cell);
    onColumns(id, [&](JovColumnBox* box) { box->setCell(column, row, cell, icon); });
}

void ji_ColumnBoxRemove(const char* id, int row) {
    // The box only answers whether the row existed; the error is raised here, after the hop has
    // returned.
    if (!onColumns(id, [&](JovColumnBox* box) { return box->removeRow(row); })) {
        JovInterface::ErrorGen(JM_ROW_NOT_FOUND);
    }
}

void ji_FileBoxClear(const char* id) {
    onColumns(id, [&](JovColumnBox* box) { box->clearRows(); });
}

void ji_ColumnBoxSelect(const char* id, int row) {
    onColumns(id, [&](JovColumnBox* box) { box->selectRow(row); });
}

void ji_ColumnBoxColor(const char* id, const char* option, int r, int g, int b) {
    using C = JovColumnBox::Colour;
    // The longer words first: "selection-text" and "non-focus-selection"
    // contain "selection" and "text".
    static const OptionWord<C> roles[] = {
        {"selection-text", C::SelectionText}, {"non-focus-selection", C::NonFocusSelection},
        {"selection", C::Selection},          {"text", C::Text},
        {"row-divider", C::RowDivider},       {"background", C::Background},
    };
    const auto role = jovFindOption(option, roles);
    // The code below reads *role without another test, so it relies on ErrorGen not returning.
    if (!role) JovInterface::ErrorGen(JM_INVALID_OPTION);
    // Limits each component instead of taking its low byte as jovColourByte does: 300 becomes 255
    // here, not 44, and -5 becomes 0.
    const QColor colour(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    onColumns(id, [&](JovColumnBox* box) { box->setColour(*role, colour); });
}

const char* ji_ColumnBoxGet(const char* id, int column, int row) {
    static std::string result;  // the bridge copies it at once
    std::string text;
    // text is filled through the reference before onColumns returns. The two error cases have no
    // break and rely on ErrorGen not returning.
    switch (onColumns(id, [&](JovColumnBox* box) { return box->cellText(column, row, text); })) {
        case JovColumnBox::Found::Cell: break;
        case JovColumnBox::Found::NoRow: JovInterface::ErrorGen(JM_ROW_NOT_FOUND);
        case JovColumnBox::Found::NoColumn: JovInterface::ErrorGen(JM_COLUMN_NOT_FOUND);
    }
    // Copied to the static string because text ends with this call; the pointer returned holds
    // until the next call replaces the contents.
    result = text;
    return result.c_str();
}

int ji_ColumnBoxCount(const char* id) {
    return onColumns(id, [&](JovColumnBox* box) { return box->count(); });
}

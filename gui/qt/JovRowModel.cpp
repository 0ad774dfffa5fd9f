/*
 * Keeps a tree of rows in two states, the one the statements change and the one a Qt view sees,
 * and carries changes from the first to the second in batches. insertRow and removeRow edit the
 * children lists at once and record an operation; a timer or user input then calls publish, which
 * replays the operations in order into the shown lists with the model signals. Sorting and
 * clearing publish first and then change both states together. The model owns its rows, and a
 * removed row lives until its removal has been replayed.
 */
#include "gui/qt/JovRowModel.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <algorithm>

JovRowModel::JovRowModel(QObject* parent) : QAbstractItemModel(parent) {
    // Single shot: schedule() starts it again after a change, and publish() stops it when it runs
    // for another reason.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &JovRowModel::publish);
}

JovRowModel::~JovRowModel() {
    // Rows taken away but not yet published are in no list but the pending one.
    for (const Op& op : m_ops) {
        // A row inserted and removed before publication has two operations, so deleting for the
        // removal alone frees it once.
        if (!op.insert) destroy(op.node);
    }
    for (JovRow* child : m_root.children) destroy(child);
}

void JovRowModel::insertRow(JovRow* parent, int row, JovRow* node) {
    // row counts in children, from 0 to its size. Only node itself is recorded: rows under it
    // reach the view by their own insertRow calls. parent must not be a removed row, since publish
    // deletes those as it replays.
    node->parent = parent;
    parent->children.insert(parent->children.begin() + row, node);
    m_ops.push_back({true, parent, row, node});
    schedule();
}

void JovRowModel::removeRow(JovRow* parent, int row) {
    JovRow* node = parent->children[static_cast<size_t>(row)];
    parent->children.erase(parent->children.begin() + row);
    // Marks the whole subtree, so that code still holding a pointer to a row in it can tell it is
    // gone before the view has followed.
    std::vector<JovRow*> stack{node};
    while (!stack.empty()) {
        JovRow* r = stack.back();
        stack.pop_back();
        r->removed = true;
        stack.insert(stack.end(), r->children.begin(), r->children.end());
    }
    m_ops.push_back({false, parent, row, node});
    schedule();
}

void JovRowModel::clearRows() {
    // Pending operations point to rows, so they must be replayed before the rows are deleted. It
    // also leaves both lists with the same rows, so destroying through children reaches them all.
    publish();
    Changing quiet(this);
    beginResetModel();
    for (JovRow* child : m_root.children) destroy(child);
    m_root.children.clear();
    m_root.shown.clear();
    endResetModel();
}

void JovRowModel::sortRows(const std::function<bool(const JovRow*, const JovRow*)>& less) {
    // After this, shown holds the same rows as children, which is what allows the plain copy
    // below.
    publish();
    Changing quiet(this);
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<JovRow*> stack{&m_root};
    while (!stack.empty()) {
        JovRow* r = stack.back();
        stack.pop_back();
        std::stable_sort(r->children.begin(), r->children.end(), less);
        r->shown = r->children;
        renumber(r, 0);
        stack.insert(stack.end(), r->children.begin(), r->children.end());
    }
    QModelIndexList after;
    after.reserve(before.size());
    // An index carries its row's pointer, which sorting does not change, so looking the row up
    // again gives its new position. This is how selection and expansion stay on their rows.
    for (const QModelIndex& i : before) after.append(indexOf(rowOf(i), i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void JovRowModel::beforeEvent(const QEvent* event) {
    // Input and the layout it needs come first.
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            publish();
            break;
        default: break;
    }
}

void JovRowModel::publish() {
    m_timer.stop();
    m_sincePublished.restart();
    if (m_ops.empty()) return;
    Changing quiet(this);
    std::vector<Op> ops;
    // Slots run by the signals below may change rows again; those operations go into the emptied
    // m_ops and wait for the next publication instead of disturbing this loop.
    ops.swap(m_ops);
    // Each change applies to the view's state as the statement found the
    // statements' state; runs of insertions at consecutive rows of one
    // parent (the usual appending) go to the view at once.
    for (size_t i = 0; i < ops.size();) {
        const Op& op = ops[i];
        JovRow* parent = op.parent;
        const QModelIndex parentIndex = indexOf(parent);
        if (op.insert) {
            size_t j = i + 1;
            // Appends at rows 5, 6 and 7 of one parent become one insertion of 5 to 7. Three
            // insertions at row 0 do not match and are replayed one by one.
            while (j < ops.size() && ops[j].insert && ops[j].parent == parent &&
                   ops[j].row == op.row + static_cast<int>(j - i)) {
                ++j;
            }
            const int last = op.row + static_cast<int>(j - i) - 1;
            beginInsertRows(parentIndex, op.row, last);
            std::vector<JovRow*> block;
            block.reserve(j - i);
            for (size_t k = i; k < j; ++k) {
                block.push_back(ops[k].node);
                ops[k].node->shownRow = 0;  // in the view; numbered when asked for
            }
            parent->shown.insert(parent->shown.begin() + op.row, block.begin(), block.end());
            renumber(parent, static_cast<size_t>(op.row));
            endInsertRows();
            emit shownUnder(parent);
            i = j;
        } else {
            beginRemoveRows(parentIndex, op.row, op.row);
            parent->shown.erase(parent->shown.begin() + op.row);
            renumber(parent, static_cast<size_t>(op.row));
            endRemoveRows();
            // Deleted after endRemoveRows, because until then the view may still use indexes that
            // point to this row.
            destroy(op.node);
            ++i;
        }
    }
}

QModelIndex JovRowModel::indexOf(const JovRow* node, int column) const {
    if (!node || node == &m_root || node->shownRow < 0) return QModelIndex();
    // Numbers are brought up to date here, just before one is used, so a long run of changes costs
    // one pass.
    numbered(node->parent);
    return createIndex(node->shownRow, column, const_cast<JovRow*>(node));
}

JovRow* JovRowModel::shownParent(const QModelIndex& index) const {
    return index.isValid() ? rowOf(index) : const_cast<JovRow*>(&m_root);
}

QModelIndex JovRowModel::index(int row, int column, const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children; rowCount follows the same rule.
    if (parent.isValid() && parent.column() != 0) return QModelIndex();
    JovRow* p = shownParent(parent);
    if (row < 0 || static_cast<size_t>(row) >= p->shown.size() || column < 0 || column >= columnCount(parent)) {
        return QModelIndex();
    }
    return createIndex(row, column, p->shown[static_cast<size_t>(row)]);
}

QModelIndex JovRowModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return QModelIndex();
    // For a top-level row the parent is the root, for which indexOf gives the invalid index Qt
    // expects.
    return indexOf(rowOf(child)->parent);
}

int JovRowModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    return static_cast<int>(shownParent(parent)->shown.size());
}

Qt::ItemFlags JovRowModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void JovRowModel::schedule() {
    // A running timer is left alone: restarting it at each change would let a steady stream of
    // statements put off the publication without end.
    if (m_timer.isActive()) return;
    // A change 15 ms after the last publication waits 25 ms; after 40 ms or more, or before the
    // first one, it is published at the next turn of the event loop.
    const qint64 since = m_sincePublished.isValid() ? m_sincePublished.elapsed() : PUBLISH_INTERVAL;
    m_timer.start(since >= PUBLISH_INTERVAL ? 0 : static_cast<int>(PUBLISH_INTERVAL - since));
}

// Keeps the lowest mark: after changes at 7 and then 3, numbering from 3 covers both.
void JovRowModel::renumber(JovRow* parent, size_t from) { parent->renumberFrom = std::min(parent->renumberFrom, from); }

void JovRowModel::numbered(const JovRow* parent) {
    if (parent->renumberFrom == SIZE_MAX) return;
    for (size_t k = parent->renumberFrom; k < parent->shown.size(); ++k) {
        parent->shown[k]->shownRow = static_cast<int>(k);
    }
    parent->renumberFrom = SIZE_MAX;
}

// Iterative: a deep tree must not exhaust the stack.
void JovRowModel::destroy(JovRow* node) {
    std::vector<JovRow*> stack{node};
    while (!stack.empty()) {
        JovRow* r = stack.back();
        stack.pop_back();
        stack.insert(stack.end(), r->children.begin(), r->children.end());
        delete r;
    }
}

QSize JovRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem text = option;
    initStyleOption(&text, index);
    // Icon and check box are dropped and a fixed text is measured, so the height depends on style
    // and font; the width still comes from the real contents.
    text.features = QStyleOptionViewItem::HasDisplay;
    text.icon = QIcon();
    text.text = QStringLiteral("Xy");
    const QStyle* style = text.widget ? text.widget->style() : QApplication::style();
    const int height = style->sizeFromContents(QStyle::CT_ItemViewItem, &text, QSize(), text.widget).height();
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height);
}

// ---- the view

bool JovRowView::event(QEvent* event) {
    // Keys arrive here and mouse input in viewportEvent, so both publish before the tree view
    // handles the event. m_rows is null until the subclass hands its model over.
    if (m_rows) m_rows->beforeEvent(event);
    return QTreeView::event(event);
}

void JovRowView::doItemsLayout() {
    QElapsedTimer took;
    took.start();
    QTreeView::doItemsLayout();
    if (m_rows) m_rows->laidOut(took.elapsed());
}

bool JovRowView::viewportEvent(QEvent* event) {
    if (m_rows) m_rows->beforeEvent(event);
    return QTreeView::viewportEvent(event);
}


/*
 * Carries the program's list statements to the widget on the GUI thread and the user's actions
 * back as queued events. Apart from Create, a statement goes through onListBox, which makes the
 * hop and picks the list or tree box. On a list, additions and removals change m_items at once and
 * wait in m_pending until flush replays them into m_shown, the copy that Qt reads. Key, button and
 * wheel input, Select and Sort flush first, so that both copies agree on row numbers. Selection
 * changes that come from a statement or a replay are held back by m_programChange and the model's
 * flushing flag.
 */
#include "gui/qt/JovListBox.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <algorithm>
#include <numeric>
#include <string>

#include "gui/qt/JovControl.h"
#include "gui/qt/JovEvents.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovTreeBox.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

// The differences are between ints and cannot wrap: "Ab" against "aC" gives 'b' - 'c' = -1, while
// "ab" against "ABC" ties on both shared bytes and gets -1 for its length.
int jovCompareNoCase(const QByteArray& a, const QByteArray& b) {
    auto fold = [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = fold(a[i]) - fold(b[i]);
        if (d) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// ---- the model

namespace {

// How long the program's changes may wait before the views show them.
constexpr int PENDING_DELAY_MS = 20;

}  // namespace

JovListModel::JovListModel(QObject* parent) : QAbstractListModel(parent) {
    m_pendingTimer.setSingleShot(true);
    m_pendingTimer.setInterval(PENDING_DELAY_MS);
    connect(&m_pendingTimer, &QTimer::timeout, this, &JovListModel::flush);
}

// Counts m_shown, not m_items: Qt must not meet a row before flush has announced it.
int JovListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant JovListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return QVariant();
    return QString::fromUtf8(m_shown[static_cast<size_t>(index.row())]);
}

void JovListModel::pend(Change change) {
    m_pending.push_back(std::move(change));
    // A running timer is left alone, so a steady stream of changes cannot keep postponing the
    // flush: it falls due 20 ms after the first change of a batch.
    if (!m_pendingTimer.isActive()) m_pendingTimer.start();
}

void JovListModel::insert(int row, QByteArray item) {
    // m_items takes a copy, then the original moves into the pending change; the other order would
    // store an emptied item.
    m_items.insert(m_items.begin() + row, item);
    pend({true, row, std::move(item)});
}

void JovListModel::remove(int row) {
    m_items.erase(m_items.begin() + row);
    pend({false, row, {}});
}

void JovListModel::flush() {
    m_pendingTimer.stop();
    std::vector<Change> pending;
    // With the batch taken out first, a change made while the views are being told starts a new
    // batch instead of growing the one being walked.
    pending.swap(m_pending);
    m_flushing = true;
    for (size_t i = 0; i < pending.size();) {
        // A row number counts from the list as the earlier changes left it, so the replay keeps
        // their order. With "a", "b" shown, an insertion at 0 and then a removal at 2 drops "b";
        // the other way round row 2 would not exist.
        const int row = pending[i].row;
        if (!pending[i].insert) {
            beginRemoveRows(QModelIndex(), row, row);
            m_shown.erase(m_shown.begin() + row);
            endRemoveRows();
            ++i;
            continue;
        }
        // Insertions at consecutive rows (appends most of all) are one block.
        size_t end = i + 1;
        while (end < pending.size() && pending[end].insert && pending[end].row == pending[end - 1].row + 1) ++end;
        // The last row is inclusive: insertions at rows 5, 6 and 7 starting at i = 0 leave end at
        // 3 and announce 5 to 7. Insertions that all go to row 0 do not chain and are told one by
        // one.
        beginInsertRows(QModelIndex(), row, row + static_cast<int>(end - i) - 1);
        std::vector<QByteArray> block;
        block.reserve(end - i);
        for (size_t k = i; k < end; ++k) block.push_back(std::move(pending[k].item));
        m_shown.insert(m_shown.begin() + row, std::make_move_iterator(block.begin()),
                       std::make_move_iterator(block.end()));
        endInsertRows();
        i = end;
    }
    m_flushing = false;
}

void JovListModel::clear() {
    m_pendingTimer.stop();
    // Waiting changes are dropped, not replayed: their rows refer to contents that the reset
    // throws away.
    m_pending.clear();
    beginResetModel();
    m_items.clear();
    m_shown.clear();
    endResetModel();
}

void JovListModel::sort() {
    // Makes m_items and m_shown equal, so that one permutation serves both and the rows of Qt's
    // indexes can be looked up in newRow.
    flush();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(m_items.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so items that differ only in case, such as "a" and "A", keep their present order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return jovCompareNoCase(at(a), at(b)) < 0; });
    std::vector<QByteArray> sorted;
    sorted.reserve(order.size());
    std::vector<int> newRow(order.size());
    // order maps a new row to its old one and newRow is the inverse. For "c", "A", "b" order is 1,
    // 2, 0 and newRow is 2, 0, 1: an index on "c" moves from row 0 to row 2.
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(m_items[static_cast<size_t>(order[i])]);
        newRow[static_cast<size_t>(order[i])] = static_cast<int>(i);
    }
    m_items = sorted;
    m_shown = std::move(sorted);
    // The selection model holds its selection as persistent indexes between the two layout
    // signals, so they have to be remapped before layoutChanged goes out.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& index : from) to.append(this->index(newRow[static_cast<size_t>(index.row())]));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- the widget

namespace {

// One statement's change of the list, which the user did not make.
class ProgramChange {
public:
    explicit ProgramChange(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    // Puts back the earlier value rather than false, so an inner scope does not end the silence of
    // an outer one.
    ~ProgramChange() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};

QByteArray bytes(const char* text) { return QByteArray(text ? text : ""); }

}  // namespace

JovListBox::JovListBox(const char* id, const JovScrollCode& code)
    : m_id(id ? id : ""), m_model(new JovListModel(this)) {
    setObjectName(QString::fromUtf8(m_id.c_str()));
    jovMarkControl(this);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row as high as the first: rows stay where a click expects them,
    // and a long list is laid out without measuring each item.
    setUniformItemSizes(true);
    jovApplyScrollCode(this, code);
    // Has to follow setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &JovListBox::onSelectionChanged);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { invoke(); });
}

// Counts pending items too: until a flush the row suits the model's at and remove, but not its
// index.
std::optional<int> JovListBox::rowOf(long long position) const {
    if (position < 1 || position > m_model->count()) return std::nullopt;
    return static_cast<int>(position - 1);
}

int JovListBox::selectedPosition() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? 0 : selected.first().row() + 1;
}

void JovListBox::onSelectionChanged() {
    // A flush that removes the selected row changes the selection as well, though the user did
    // nothing.
    if (m_programChange || m_model->flushing()) return;
    if (int position = selectedPosition()) jovQueueEvent(this, {m_id, "_Select", std::to_string(position)});
}

void JovListBox::invoke() {
    if (m_programChange) return;
    if (int position = selectedPosition()) jovQueueEvent(this, {m_id, "_Invoke", std::to_string(position)});
}

void JovListBox::keyPressEvent(QKeyEvent* event) {
    // Both keys end here, whether or not an item is selected; the base class does not see them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        invoke();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

bool JovListBox::event(QEvent* event) {
    // Comes before the dispatch to keyPressEvent, so the arrow keys move over the program's
    // current rows and invoke reports a current position.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) m_model->flush();
    return QListView::event(event);
}

bool JovListBox::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // Must precede the base class's hit test. With a removal of row 0 still pending, a
            // click on shown row 3 would report position 4, although the program already counts
            // that item as 3.
            m_model->flush();
            break;
        default:
            break;
    }
    return QListView::viewportEvent(event);
}

// ---- the statements

void JovListBox::Create(double x1, double y1, double x2, double y2, const char* id, int scrollbar,
                        const char* view) {
    // The callback holds id as a bare pointer, so the text has to stay valid until the box is
    // built.
    jovCreateScrolled(x1, y1, x2, y2, scrollbar, view,
                      [id](const JovScrollCode& code) { return new JovListBox(id, code); });
}

namespace {

// The statement's work on the list box id, in one hop. A tree box is a list
// too: when id names no list box but a tree box, onTree does the
// statement's work on the tree's full list, in the same hop. Neither:
// Error(id, "LISTBOX").
template <class F, class G>
auto onListBox(const char* id, F&& work, G&& onTree) {
    JovInterface* app = JovInterface::forControl(id, JM_KIND_LISTBOX);
    using R = decltype(work(static_cast<JovListBox*>(nullptr)));
    bool found = true;
    // R is deduced from work without calling it. A void result cannot be stored, hence the two
    // branches; in both, the lambda writes to locals by reference, which relies on OnGui returning
    // only after it has run.
    if constexpr (std::is_void_v<R>) {
        app->OnGui([&] {
            if (auto* list = app->FindControl<JovListBox>(id)) work(list);
            else if (auto* tree = app->FindControl<JovTreeBox>(id)) onTree(tree);
            else found = false;
        });
        // Raised after the hop, on the calling thread, not inside the GUI lambda.
        if (!found) JovInterface::Error(id, JM_KIND_LISTBOX);
    } else {
        // Starts as a zero value, since neither lambda assigns it when the control is not found;
        // for Count that is 0.
        R result{};
        app->OnGui([&] {
            if (auto* list = app->FindControl<JovListBox>(id)) result = work(list);
            else if (auto* tree = app->FindControl<JovTreeBox>(id)) result = onTree(tree);
            else found = false;
        });
        if (!found) JovInterface::Error(id, JM_KIND_LISTBOX);
        return result;
    }
}

std::string text(const char* item) { return item ? item : ""; }

}  // namespace

void JovListBox::Add(const char* id, const char* item) {
    // count() is read inside the hop and includes pending items, so repeated additions get
    // consecutive rows, which flush joins into one block.
    onListBox(id, [item = bytes(item)](JovListBox* list) { list->m_model->insert(list->m_model->count(), item); },
              [item = text(item)](JovTreeBox* tree) { tree->addItem(item); });
}

void JovListBox::Add(const char* id, int position, const char* item) {
    onListBox(id, [position, item = bytes(item)](JovListBox* list) {
        // Before the first item up to after the last one.
        const long long row = static_cast<long long>(position) - 1;
        // rowOf would refuse the place after the last item. With 3 items, position 4 gives row 3
        // and appends; position 5 is ignored. The subtraction is done in long long, so the lowest
        // int cannot overflow.
        if (row < 0 || row > list->m_model->count()) return;
        list->m_model->insert(static_cast<int>(row), item);
    }, [position, item = text(item)](JovTreeBox* tree) { tree->insertAt(position, item); });
}

void JovListBox::Remove(const char* id, const char* item) {
    const bool found = onListBox(id, [wanted = bytes(item)](JovListBox* list) {
        for (int row = 0; row < list->m_model->count(); ++row) {
            if (list->m_model->at(row) != wanted) continue;
            // Needs no ProgramChange: the views hear of the removal only in flush, which has its
            // own flag.
            list->m_model->remove(row);
            return true;
        }
        return false;
    }, [wanted = text(item)](JovTreeBox* tree) { return tree->removeItem(wanted); });
    if (!found) JovInterface::ErrorGen(JM_ITEM_NOT_FOUND);
}

void JovListBox::Remove(const char* id, int position) {
    onListBox(id, [position](JovListBox* list) {
        if (auto row = list->rowOf(position)) list->m_model->remove(*row);
    }, [position](JovTreeBox* tree) { tree->removeAt(position); });
}

void JovListBox::Clear(const char* id) {
    onListBox(id, [](JovListBox* list) {
        // The reset reaches the views at once, outside flush, so the flushing flag does not cover
        // it.
        ProgramChange quiet(list->m_programChange);
        list->m_model->clear();
    }, [](JovTreeBox* tree) { tree->clearItems(); });
}

void JovListBox::Select(const char* id, int position) {
    onListBox(id, [position](JovListBox* list) {
        auto row = list->rowOf(position);
        if (!row) return;
        ProgramChange quiet(list->m_programChange);
        // index() knows only shown rows: for an item added a moment ago it would be invalid
        // without this flush.
        list->m_model->flush();
        const QModelIndex index = list->m_model->index(*row);
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        list->scrollTo(index);
    }, [position](JovTreeBox* tree) { tree->selectAt(position); });
}

void JovListBox::Sort(const char* id) {
    onListBox(id, [](JovListBox* list) {
        ProgramChange quiet(list->m_programChange);
        list->m_model->sort();
    }, [](JovTreeBox* tree) { tree->sortItems(); });
}

const char* JovListBox::Get(const char* id, int position) {
    // The bridge copies the result before the next statement.
    static std::string result;
    const bool found = onListBox(id, [position](JovListBox* list) {
        auto row = list->rowOf(position);
        // Reads m_items, so an item still waiting for its flush is found as well.
        if (row) result.assign(list->m_model->at(*row).constData(), static_cast<size_t>(list->m_model->at(*row).size()));
        return row.has_value();
    }, [position](JovTreeBox* tree) {
        const std::string* item = tree->textAt(position);
        if (item) result = *item;
        return item != nullptr;
    });
    if (!found) JovInterface::ErrorGen(JM_ITEM_NOT_FOUND);
    return result.c_str();
}

int JovListBox::Count(const char* id) {
    return onListBox(id, [](JovListBox* list) { return list->m_model->count(); },
                     [](JovTreeBox* tree) { return tree->count(); });
}

// ---- the ji_ wrappers

void ji_CreateListBox(double x1, double y1, double x2, double y2, const char* id, int scrollbar, const char* view) {
    JovListBox::Create(x1, y1, x2, y2, id, scrollbar, view);
}
// The text is translated here, before the hop, because the locale is used on the interpreter
// thread only; the ID is passed as given.
void ji_ListboxAdd1(const char* id, const char* item) { JovListBox::Add(id, _L(item)); }
void ji_ListboxAdd2(const char* id, int position, const char* item) { JovListBox::Add(id, position, _L(item)); }
// Translated like the added texts, since the list holds translations and the comparison is byte
// for byte.
void ji_RemoveItem(const char* id, const char* item) { JovListBox::Remove(id, _L(item)); }
void ji_ListboxRemove(const char* id, int position) { JovListBox::Remove(id, position); }
void ji_ClearItems(const char* id) { JovListBox::Clear(id); }
void ji_ListboxSelect(const char* id, int position) { JovListBox::Select(id, position); }
void ji_ListSort(const char* id) { JovListBox::Sort(id); }
const char* ji_ListboxGet(const char* id, int position) { return JovListBox::Get(id, position); }
int ji_ListboxCount(const char* id) { return JovListBox::Count(id); }

/*
 * Keeps a tree of text items together with a flat list of all items in pre-order, whose index plus
 * 1 is the position the program uses. Single insertions go through place and removals through
 * take, which keep the model's rows, the list, the subtree sizes and the chains of equal texts in
 * step; sorting and clearing redo the list as a whole. Item numbers are cached and renewed lazily
 * by positionOf. Selections and invocations by the user become queued events, while changes made
 * by the program itself are kept silent. The wrappers at the end localise texts and reach the box
 * on the GUI thread.
 */
#include "gui/qt/JovTreeBox.h"

#include <QKeyEvent>
#include <algorithm>
#include <strings.h>

#include "gui/qt/JovEvents.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/ji_module.h"

// The model of one tree box: one column, the items' labels.
class JovTreeModel : public JovRowModel {
public:
    using JovRowModel::JovRowModel;
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
        return static_cast<const JovTreeBox::Item*>(rowOf(index))->label;
    }
};

namespace {

using Item = JovTreeBox::Item;

// The order of TREEBOX SORT (and LISTBOX SORT): texts without regard to
// (ASCII) case; siblings always share their level.
bool lessNoCase(const JovRow* a, const JovRow* b) {
    // "Apple" and "apple" compare as equal, so their order among each other is left to sortRows.
    return strcasecmp(static_cast<const Item*>(a)->text.c_str(), static_cast<const Item*>(b)->text.c_str()) < 0;
}

// The child must be in the parent's list; otherwise the result is the number of children, one past
// the last row.
int rowIn(const JovRow* parent, const JovRow* child) {
    const auto& c = parent->children;
    return static_cast<int>(std::find(c.begin(), c.end(), child) - c.begin());
}

}  // namespace

JovTreeBox::JovTreeBox(const char* id, const JovScrollCode& code) {
    // Made here, not before the body: a new child is an event for this
    // box, whose handler reads m_model.
    m_model = new JovTreeModel(this);
    setRowModel(m_model);
    setObjectName(QString::fromUtf8(id ? id : ""));
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setItemDelegate(new JovRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click invokes; heads open and close by their indicator and keys.
    setExpandsOnDoubleClick(false);
    jovApplyScrollCode(this, code);
    // The selection model is created by setModel, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { userSelected(); });
    connect(this, &QTreeView::doubleClicked, this, [this] { userInvoked(); });
    // The flag follows what the user opens and closes, so a later showExpansion does not undo it.
    connect(this, &QTreeView::expanded, this, [](const QModelIndex& i) {
        static_cast<Item*>(JovRowModel::rowOf(i))->expanded = true;
    });
    connect(this, &QTreeView::collapsed, this, [](const QModelIndex& i) {
        static_cast<Item*>(JovRowModel::rowOf(i))->expanded = false;
    });
    // showExpansion does nothing while a head has no shown rows, so the flag is applied again when
    // the model reports rows under it. The root stands for no item and is left out.
    connect(m_model, &JovRowModel::shownUnder, this, [this](JovRow* parent) {
        if (parent != m_model->root()) showExpansion(static_cast<Item*>(parent));
    });
}

JovTreeBox::~JovTreeBox() = default;

// ---- the statements

void JovTreeBox::addItem(const std::string& text) {
    place(newItem(text, 0), m_model->root(), static_cast<int>(m_model->root()->children.size()), m_full.size());
}

bool JovTreeBox::addUnder(const std::string& head, const std::string& text, bool keepExpanded) {
    Item* h = first(head);
    if (!h) return false;
    // A subtree is contiguous in the list and size counts the head itself, so the sum is the slot
    // just behind the head's last descendant. A head at index 3 with size 4 fills 3 to 6, and the
    // new item goes to 7.
    place(newItem(text, h->level + 1), h, static_cast<int>(h->children.size()), positionOf(h) + h->size);
    // A true keepExpanded leaves the head's state as it is; it does not open a closed head.
    if (!keepExpanded) {
        h->expanded = false;
        showExpansion(h);
    }
    return true;
}

void JovTreeBox::insertAt(int position, const std::string& text) {
    // Positions below 1 count as 1, and those past the end append a top-level item.
    const size_t at = static_cast<size_t>(std::max(position, 1)) - 1;
    if (at >= m_full.size()) {
        addItem(text);
        return;
    }
    Item* before = m_full[at];
    // The new item becomes a sibling directly before the item it displaces, with the same parent
    // and level, so both the row and the list index are those of the displaced item.
    place(newItem(text, before->level), before->parent, rowIn(before->parent, before), at);
}

// The list and the text map hold bare pointers to the items, so they must be emptied together with
// the rows.
void JovTreeBox::clearItems() {
    m_model->clearRows();
    m_full.clear();
    m_byText.clear();
    m_numbered = 0;
}

bool JovTreeBox::removeItem(const std::string& text) {
    Item* item = first(text);
    if (item) take(item, positionOf(item));
    return item != nullptr;
}

void JovTreeBox::removeAt(int position) {
    if (position < 1 || static_cast<size_t>(position) > m_full.size()) return;
    const size_t at = static_cast<size_t>(position) - 1;
    take(m_full[at], at);
}

bool JovTreeBox::removeUnder(const std::string& head, const std::string& text) {
    std::vector<Item*> heads;
    if (auto at = m_byText.find(head); at != m_byText.end()) {
        for (Item* h = at->second; h; h = h->nextSame) heads.push_back(h);
    }
    // The chain runs from the newest item to the oldest, not by position, so the heads are sorted
    // to try the topmost one first.
    std::sort(heads.begin(), heads.end(), [this](Item* a, Item* b) { return positionOf(a) < positionOf(b); });
    auto named = m_byText.find(text);
    if (named == m_byText.end()) return false;
    // For each head, picks the topmost descendant with the text, at any depth. The strict lower
    // bound excludes the head itself, which matters when both texts are equal: a head at index 2
    // with size 3 admits only 3 and 4. A head without a match passes the search to the next one.
    for (Item* h : heads) {
        const size_t from = positionOf(h), to = from + h->size;
        Item* best = nullptr;
        for (Item* c = named->second; c; c = c->nextSame) {
            const size_t p = positionOf(c);
            if (p > from && p < to && (!best || p < positionOf(best))) best = c;
        }
        if (best) {
            take(best, positionOf(best));
            return true;
        }
    }
    return false;
}

void JovTreeBox::selectAt(int position) {
    if (position < 1 || static_cast<size_t>(position) > m_full.size()) return;
    // Rows are published first so that an item added just before can be given an index. The guard
    // below makes userSelected return early, so a selection by the program queues no event.
    m_model->publish();
    JovRowModel::Changing quiet(m_model);
    // Selecting does not scroll.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(m_model->indexOf(m_full[static_cast<size_t>(position) - 1]),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(scrolls);
}

bool JovTreeBox::setHeadExpanded(const std::string& head, bool expanded) {
    Item* h = first(head);
    if (!h) return false;
    // Set before publishing, so that rows shown meanwhile already find the new state.
    h->expanded = expanded;
    m_model->publish();
    showExpansion(h);
    return true;
}

void JovTreeBox::sortItems() {
    m_model->sortRows(lessNoCase);
    // The full list again, in the new order (pre-order, without recursion).
    m_full.clear();
    // Children are pushed in reverse so that the first one is popped first. With children A and B
    // the stack holds B, A; A is numbered, then its own children, and only then B.
    std::vector<JovRow*> stack(m_model->root()->children.rbegin(), m_model->root()->children.rend());
    while (!stack.empty()) {
        auto* item = static_cast<Item*>(stack.back());
        stack.pop_back();
        item->fullIndex = m_full.size();
        m_full.push_back(item);
        stack.insert(stack.end(), item->children.rbegin(), item->children.rend());
    }
    m_numbered = m_full.size();
}

const std::string* JovTreeBox::textAt(int position) const {
    if (position < 1 || static_cast<size_t>(position) > m_full.size()) return nullptr;
    return &m_full[static_cast<size_t>(position) - 1]->text;
}

// Returns the index from 0 of an item that must still be in the list. A cached number counts only
// when it lies below the mark m_numbered and its slot really holds this item, since an outdated
// number can also be below the mark. Otherwise everything from the mark to the end is renumbered
// once, and later calls are quick until the list changes again.
size_t JovTreeBox::positionOf(const Item* item) const {
    if (item->fullIndex < m_numbered && m_full[item->fullIndex] == item) return item->fullIndex;
    // Below the mark every number is right, so the item lies above it.
    for (; m_numbered < m_full.size(); ++m_numbered) m_full[m_numbered]->fullIndex = m_numbered;
    return item->fullIndex;
}

// ---- the user's actions

void JovTreeBox::keyPressEvent(QKeyEvent* event) {
    // The key ends here, so QTreeView does not act on it as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        userInvoked();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void JovTreeBox::userSelected() {
    if (m_model->changing()) return;
    queue("_Select");
}

void JovTreeBox::userInvoked() {
    if (m_model->changing()) return;
    queue("_Invoke");
}

// The event of the selected item; nothing when none is selected.
void JovTreeBox::queue(const char* what) {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    auto* item = static_cast<Item*>(JovRowModel::rowOf(rows.first()));
    // A removed item is no longer in the full list, so positionOf could not give it a valid
    // number.
    if (item->removed) return;
    jovQueueEvent(this, {objectName().toUtf8().toStdString(), what, std::to_string(positionOf(item) + 1)});
}

// ---- GUI-thread helpers

Item* JovTreeBox::newItem(const std::string& text, int level) {
    // The bytes in text serve for lookup, sorting and the program's reads; label is the same text
    // converted once for the view.
    auto* item = new Item;
    item->text = text;
    item->label = QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
    item->level = level;
    return item;
}

// Inserts at row under parent and at index at in the full list; the caller must make the two
// agree. insertRow comes first because the walk over the ancestors needs the item's parent to be
// set.
void JovTreeBox::place(Item* item, JovRow* parent, int row, size_t at) {
    m_model->insertRow(parent, row, item);
    m_full.insert(m_full.begin() + static_cast<long>(at), item);
    // Numbers from the insertion on are outdated. Inserting at 5 into 10 numbered items lowers the
    // mark to 5, numbers the new item and leaves the mark at 6. Appending to a fully numbered list
    // therefore keeps it fully numbered.
    m_numbered = std::min(m_numbered, at);
    if (m_numbered == at) item->fullIndex = m_numbered++;
    for (Item* a = parentItem(item); a; a = parentItem(a)) ++a->size;
    // The new item goes to the front of its chain, so an item without prevSame is the one the map
    // points to; forget relies on this.
    Item*& chain = m_byText[item->text];
    item->nextSame = chain;
    if (chain) chain->prevSame = item;
    chain = item;
}

// Removes the item at index from with its whole subtree, which is the run of size entries starting
// there: size 3 at index 4 takes 4 to 6. The chains are updated while the list still holds the
// pointers, and removeRow comes last because the steps before it read the item.
void JovTreeBox::take(Item* item, size_t from) {
    const size_t count = item->size;
    for (size_t k = from; k < from + count; ++k) forget(m_full[k]);
    m_full.erase(m_full.begin() + static_cast<long>(from), m_full.begin() + static_cast<long>(from + count));
    m_numbered = std::min(m_numbered, from);
    for (Item* a = parentItem(item); a; a = parentItem(a)) a->size -= count;
    m_model->removeRow(item->parent, rowIn(item->parent, item));
}

Item* JovTreeBox::first(const std::string& text) const {
    auto at = m_byText.find(text);
    if (at == m_byText.end()) return nullptr;
    // Equal texts are chained by age, so the whole chain is compared to find the topmost item.
    Item* best = at->second;
    for (Item* c = best->nextSame; c; c = c->nextSame) {
        if (positionOf(c) < positionOf(best)) best = c;
    }
    return best;
}

// Without a predecessor the item is the chain's front: the map is moved to the next item, or loses
// the text when there is none, so a text in the map has at least one item.
void JovTreeBox::forget(Item* item) {
    if (item->prevSame) {
        item->prevSame->nextSame = item->nextSame;
    } else if (item->nextSame) {
        m_byText[item->text] = item->nextSame;
    } else {
        m_byText.erase(item->text);
    }
    if (item->nextSame) item->nextSame->prevSame = item->prevSame;
    item->nextSame = item->prevSame = nullptr;
}

// Null for top-level items, which ends the loops over the ancestors.
Item* JovTreeBox::parentItem(const Item* item) const {
    return item->parent == m_model->root() ? nullptr : static_cast<Item*>(item->parent);
}

// The view opens or closes a head as its flag says, once it shows sub-items.
void JovTreeBox::showExpansion(Item* item) {
    const QModelIndex index = m_model->indexOf(item);
    if (!index.isValid() || item->shown.empty() || isExpanded(index) == item->expanded) return;
    JovRowModel::Changing quiet(m_model);
    // The signal this raises writes the same value back into the flag.
    setExpanded(index, item->expanded);
}

// ---- the ji_ wrappers

namespace {

// The tree box named id, in one hop; Error(id, "TREEBOX") when there is none.
template <class F>
auto onTree(const char* id, F&& work) {
    return JovInterface::forControl(id, JM_KIND_TREEBOX)
        ->OnControl<JovTreeBox>(id, JM_KIND_TREEBOX, std::forward<F>(work));
}

std::string localised(const char* text) { return _L(text ? text : ""); }

// Called once the hop has returned, so the error is raised on the statement's own thread.
void orItemNotFound(bool found) {
    if (!found) JovInterface::ErrorGen(JM_ITEM_NOT_FOUND);
}

}  // namespace

void ji_TreeBox1(double x1, double y1, double x2, double y2, const char* id, int scrollbar, const char* view) {
    jovCreateScrolled(x1, y1, x2, y2, scrollbar, view,
                      [id](const JovScrollCode& code) { return new JovTreeBox(id, code); });
}

void ji_TreeBox2(const char* id, const char* item) {
    const std::string text = localised(item);
    onTree(id, [&](JovTreeBox* t) { t->addItem(text); });
}

void ji_TreeBox3(const char* id, const char* head, const char* item, int expanded) {
    const std::string h = localised(head), text = localised(item);
    // Values below 1 close the head after adding.
    orItemNotFound(onTree(id, [&](JovTreeBox* t) { return t->addUnder(h, text, expanded >= 1); }));
}

void ji_TreeBox12(const char* id, const char* item, int position) {
    const std::string text = localised(item);
    onTree(id, [&](JovTreeBox* t) { t->insertAt(position, text); });
}

void ji_TreeBox4(const char* id) {
    onTree(id, [&](JovTreeBox* t) { t->clearItems(); });
}

void ji_TreeBox5(const char* id, const char* item) {
    const std::string text = localised(item);
    orItemNotFound(onTree(id, [&](JovTreeBox* t) { return t->removeItem(text); }));
}

void ji_TreeBox8(const char* id, int position) {
    // A position outside the list is ignored without an error, unlike a text that is not found.
    onTree(id, [&](JovTreeBox* t) { t->removeAt(position); });
}

void ji_TreeBox9(const char* id, const char* head, const char* item) {
    const std::string h = localised(head), text = localised(item);
    orItemNotFound(onTree(id, [&](JovTreeBox* t) { return t->removeUnder(h, text); }));
}

void ji_TreeBox7(const char* id, int position) {
    onTree(id, [&](JovTreeBox* t) { t->selectAt(position); });
}

void ji_TreeBox10(const char* id, const char* head) {
    const std::string h = localised(head);
    orItemNotFound(onTree(id, [&](JovTreeBox* t) { return t->setHeadExpanded(h, true); }));
}

void ji_TreeBox11(const char* id, const char* head) {
    const std::string h = localised(head);
    orItemNotFound(onTree(id, [&](JovTreeBox* t) { return t->setHeadExpanded(h, false); }));
}

void ji_TreeSort(const char* id) {
    onTree(id, [&](JovTreeBox* t) { t->sortItems(); });
}

const char* ji_TreeboxGet(const char* id, int position) {
    static std::string result;  // the bridge copies it at once
    // A position outside the full list: no tree box has such an item.
    if (!onTree(id, [&](JovTreeBox* t) {
            const std::string* text = t->textAt(position);
            // Copied inside the hop, because the pointer leads into an item that belongs to the
            // GUI thread.
            if (text) result = *text;
            return text != nullptr;
        })) {
        JovInterface::Error(id, JM_KIND_TREEBOX);
    }
    return result.c_str();
}

int ji_TreeboxCount(const char* id) {
    return onTree(id, [&](JovTreeBox* t) { return t->count(); });
}

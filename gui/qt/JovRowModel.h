// The item model under the tree box and the column box: rows in a tree
// (the column box uses the top level only), changed at once by the
// statements and shown to the view a little later.
//
// Why two states: every structural change makes a Qt item view lay out all
// of its rows again at its next chance, and the GUI thread gets that chance
// after every statement. A program that adds 100,000 rows would pay for
// 100,000 layouts of a growing list. So the statements change `children`
// (what GET$, COUNT and the searches read) and record the change; the view
// sees `shown` only, and publish() replays the recorded changes into it with
// the model's signals: at once after a quiet time, then at most every
// PUBLISH_INTERVAL, or four times the view's last layout when that took
// longer, so that laying out the rows takes a quarter of the GUI thread at
// most however many rows there are. Anything that works on the view itself (selecting,
// expanding, scrolling, sorting, clearing) and every input of the user
// publishes first, so the user always acts on the rows the program made.
//
// Thread rule: GUI thread only.
#pragma once
#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <cstdint>
#include <functional>
#include <vector>

struct JovRow {
    JovRow* parent = nullptr;
    std::vector<JovRow*> children;  // the statements' state
    std::vector<JovRow*> shown;     // the view's state
    mutable int shownRow = -1;      // index in parent->shown; -1: not in the view
    // shown[renumberFrom ..] may carry old numbers (SIZE_MAX: none): they
    // are numbered when asked for, once for a whole run of changes.
    mutable size_t renumberFrom = SIZE_MAX;
    bool removed = false;           // taken away by a statement, still shown until published
    virtual ~JovRow() = default;
};

class JovRowModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int PUBLISH_INTERVAL = 40;  // ms

    explicit JovRowModel(QObject* parent);
    ~JovRowModel() override;

    JovRow* root() { return &m_root; }
    const JovRow* root() const { return &m_root; }

    // The statements' changes; the view follows at the next publication.
    // node becomes child number row of parent (owned from now on).
    void insertRow(JovRow* parent, int row, JovRow* node);
    // Takes the child at row of parent, with everything under it; the rows
    // are deleted once the view has let them go.
    void removeRow(JovRow* parent, int row);
    // Deletes every row, at once.
    void clearRows();
    // Orders the children of every row by less (stable), at once.
    void sortRows(const std::function<bool(const JovRow*, const JovRow*)>& less);

    // Replays the pending changes into the view.
    void publish();
    bool pending() const { return !m_ops.empty(); }
    // The views call this first for every event: input publishes.
    void beforeEvent(const QEvent* event);
    // The views report how long their last layout of the rows took.
    void laidOut(qint64 milliseconds) { m_layoutCost = milliseconds; }
    // Whether the model changes the view now: selection changes that happen
    // meanwhile are the program's or the model's, never the user's.
    bool changing() const { return m_changing > 0; }
    struct Changing {
        explicit Changing(JovRowModel* m) : model(m) { ++model->m_changing; }
        ~Changing() { --model->m_changing; }
        JovRowModel* model;
    };

    // The view's index of node (column 0), invalid when the view does not
    // show it (yet, or any more).
    QModelIndex indexOf(const JovRow* node, int column = 0) const;
    static JovRow* rowOf(const QModelIndex& index) { return static_cast<JovRow*>(index.internalPointer()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // After a publication inserted rows under parent (the tree opens heads).
    void shownUnder(JovRow* parent);

private:
    struct Op {
        bool insert;
        JovRow* parent;
        int row;
        JovRow* node;
    };
    void schedule();
    static void renumber(JovRow* parent, size_t from);
    static void numbered(const JovRow* parent);
    static void destroy(JovRow* node);
    JovRow* shownParent(const QModelIndex& index) const;

    JovRow m_root;
    std::vector<Op> m_ops;
    QTimer m_timer;
    qint64 m_layoutCost = 0;  // ms
    QElapsedTimer m_sincePublished;
    int m_changing = 0;
};

// Rows as high as the style makes a row of text, whatever a row holds (an
// empty text, an icon): the tree and column boxes use uniform rows whose
// height does not change with their contents.
class JovRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The view of the tree and column boxes: before every input of the user its
// model publishes what the statements changed, and its layouts' cost spaces
// the publications. A subclass hands its model over in its constructor.
class JovRowView : public QTreeView {
    Q_OBJECT
public:
    void doItemsLayout() override;

protected:
    void setRowModel(JovRowModel* model) { m_rows = model; }
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    JovRowModel* m_rows = nullptr;  // owned by the subclass (a child of this view)
};


// LISTBOX: a column of text items in a scrollable list, one of which the
// user selects. The items are the program's bytes, kept as given (after
// localisation) and shown as UTF-8; positions the program sees start at 1.
//
// Events: ID:_Select:N| when the user changes the selection to item N (a
// click, the arrow keys), ID:_Invoke:N| when the user invokes item N
// (double click, Return or Enter). Changes the program makes send nothing.
//
// Thread rule: the statements (the static members) run on the interpreter
// thread and make one hop each; the widget and its model live on the GUI
// thread.
#pragma once
#include <QAbstractListModel>
#include <QByteArray>
#include <QListView>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt/JovScrolling.h"

// The case-insensitive order of LISTBOX SORT: bytes compared one by one as
// unsigned values after folding A-Z to a-z (other bytes as they are); a
// text that is the start of another comes first. Negative, 0 or positive.
int jovCompareNoCase(const QByteArray& a, const QByteArray& b);

// The items of a list box. The program's statements change them at once;
// the views hear of the changes in batches (at the latest after a short
// delay, and at once before the user's input, a selection, a sort or a
// clear), each change as the row insertion or removal it is. A view told of
// each of 100,000 additions one by one would lay its rows out 100,000 times.
class JovListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit JovListModel(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The program's items, changes the views have not heard of included.
    int count() const { return static_cast<int>(m_items.size()); }
    const QByteArray& at(int row) const { return m_items[static_cast<size_t>(row)]; }
    // row 0 .. count()
    void insert(int row, QByteArray item);
    // row 0 .. count() - 1
    void remove(int row);
    void clear();
    // Sorts by jovCompareNoCase; the selection stays on its item.
    void sort();
    // Tells the views of the pending changes.
    void flush();
    // While flush tells them: the selection changes it brings are no events.
    bool flushing() const { return m_flushing; }

private:
    struct Change {
        bool insert;       // else a removal
        int row;
        QByteArray item;   // what is inserted
    };
    void pend(Change change);

    std::vector<QByteArray> m_items;  // the program's items
    std::vector<QByteArray> m_shown;  // the items the views know: m_items before m_pending
    std::vector<Change> m_pending;
    QTimer m_pendingTimer;
    bool m_flushing = false;
};

class JovListBox : public QListView {
    Q_OBJECT
public:
    JovListBox(const char* id, const JovScrollCode& code);

    // ---- the statements (interpreter thread)
    static void Create(double x1, double y1, double x2, double y2, const char* id, int scrollbar, const char* view);
    static void Add(const char* id, const char* item);
    // Inserts before position; a position outside 1 .. count + 1 adds nothing.
    static void Add(const char* id, int position, const char* item);
    // Removes the first item equal to item, case included; "Item not found" when none is.
    static void Remove(const char* id, const char* item);
    // Removes the item at position; outside the list nothing happens.
    static void Remove(const char* id, int position);
    static void Clear(const char* id);
    // Selects position alone and scrolls to it; outside the list nothing changes.
    static void Select(const char* id, int position);
    static void Sort(const char* id);
    // The text at position; "Item not found" outside the list.
    static const char* Get(const char* id, int position);
    static int Count(const char* id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The user's input meets every item the program has added.
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The 0-based row of position when it names an item, else nullopt.
    std::optional<int> rowOf(long long position) const;
    // The 1-based position of the selected item, or 0 when none is.
    int selectedPosition() const;
    void onSelectionChanged();
    void invoke();

    std::string m_id;  // the program's ID, its bytes as given
    JovListModel* m_model;
    // Set while a statement changes the list: what the program does is no event.
    bool m_programChange = false;
};

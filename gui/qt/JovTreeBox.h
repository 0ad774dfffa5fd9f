// TREEBOX: an outline list of text items. Items have an outline level and
// an expanded flag; a sub-item follows its parent in the full list, and the
// program addresses items by their 1-based position in that full list,
// which includes the items hidden under collapsed parents. The user selects
// (click, arrow keys), invokes (double click, Return) and opens or closes
// heads (the branch indicator, Left and Right, + and -).
//
// Events: ID:_Select:N| when the user changes the selection, ID:_Invoke:N|
// when the user invokes the selected item; N is its full-list position.
//
// Thread rule: the widget lives on the GUI thread; the statements reach it
// through JovInterface::OnControl and report their errors after the hop.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/qt/JovRowModel.h"
#include "gui/qt/JovScrolling.h"

class JovTreeModel;

class JovTreeBox : public JovRowView {
    Q_OBJECT
public:
    // The program's text of an item is kept as its bytes (GET$ returns them
    // as given); the view shows them read as UTF-8.
    struct Item : JovRow {
        std::string text;
        QString label;
        int level = 0;
        bool expanded = true;
        size_t size = 1;         // this item and everything under it
        size_t fullIndex = 0;    // position in the full list, valid below the mark
        Item* nextSame = nullptr;  // the other items with this text
        Item* prevSame = nullptr;
    };

    JovTreeBox(const char* id, const JovScrollCode& code);
    ~JovTreeBox() override;

    // The statements; false where the text they look for is not there.
    void addItem(const std::string& text);
    bool addUnder(const std::string& head, const std::string& text, bool keepExpanded);
    void insertAt(int position, const std::string& text);
    void clearItems();
    bool removeItem(const std::string& text);
    void removeAt(int position);
    bool removeUnder(const std::string& head, const std::string& text);
    void selectAt(int position);
    bool setHeadExpanded(const std::string& head, bool expanded);
    void sortItems();
    // The text at a full-list position; null when there is none.
    const std::string* textAt(int position) const;
    int count() const { return static_cast<int>(m_full.size()); }

    // The full-list position (0-based) of item.
    size_t positionOf(const Item* item) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Item* newItem(const std::string& text, int level);
    // Puts item into the full list at index at, under parent at row.
    void place(Item* item, JovRow* parent, int row, size_t at);
    // Takes item, at full-list index from, with everything under it.
    void take(Item* item, size_t from);
    // The first item with text in full-list order, or null.
    Item* first(const std::string& text) const;
    void forget(Item* item);
    Item* parentItem(const Item* item) const;
    void showExpansion(Item* item);
    void userSelected();
    void userInvoked();
    void queue(const char* what);

    JovTreeModel* m_model = nullptr;
    std::vector<Item*> m_full;             // the full list, in order
    mutable size_t m_numbered = 0;         // fullIndex is right for m_full[0 .. m_numbered)
    std::unordered_map<std::string, Item*> m_byText;  // first of each chain of equal texts
};

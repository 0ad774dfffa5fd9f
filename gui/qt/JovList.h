// The view registry: program-chosen names of the container views the
// program created (window main views, views, box, tab, split and stack
// pages). Entries keep their order; a name may be added twice and every
// lookup finds the oldest entry; names compare exactly, bytes as given. The
// registry never owns or deletes a view.
//
// Only the interpreter thread uses it, or the GUI thread during a blocking
// call while the interpreter thread waits: it needs no lock.
#pragma once
#include <string>
#include <vector>

class QWidget;

class JovList {
public:
    void AddView(const char* name, QWidget* view);
    // Removes the first entry of that name; its index, or -1 when there is none.
    int DelView(const char* name);
    QWidget* GetView(const char* name) const;
    // Index of the first entry of that name; -1 when there is none.
    int ViewNum(const char* name) const;
    int CountItems() const;
    // Null outside 0 .. CountItems() - 1.
    QWidget* ItemAt(int index) const;
    const char* NameAt(int index) const;
    void DelAll();
    // Forgets every entry that refers to view, whatever its name.
    void Forget(const QWidget* view);
    bool Contains(const QWidget* view) const;

private:
    struct Entry {
        std::string name;  // a private copy of the program's name
        QWidget* view;     // not owned: it belongs to its window's view tree
    };
    std::vector<Entry> m_entries;
};

/*
 * Keeps an ordered list of name and view pairs and answers lookups by name, index or view. Removal
 * and lookup by name share ViewNum's linear scan, whose -1 covers both a null name and an unknown
 * one.
 */
#include "gui/qt/JovList.h"

#include <algorithm>

// A null name is stored as an empty one, which ViewNum then finds under "" but not under null.
void JovList::AddView(const char* name, QWidget* view) { m_entries.push_back({name ? name : "", view}); }

int JovList::DelView(const char* name) {
    int index = ViewNum(name);
    if (index >= 0) m_entries.erase(m_entries.begin() + index);
    return index;
}

QWidget* JovList::GetView(const char* name) const {
    int index = ViewNum(name);
    return index < 0 ? nullptr : m_entries[index].view;
}

int JovList::ViewNum(const char* name) const {
    if (!name) return -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int JovList::CountItems() const { return static_cast<int>(m_entries.size()); }

QWidget* JovList::ItemAt(int index) const {
    if (index < 0 || index >= CountItems()) return nullptr;
    return m_entries[index].view;
}

const char* JovList::NameAt(int index) const {
    if (index < 0 || index >= CountItems()) return nullptr;
    // Points into the entry's own string, so adding or removing entries can leave the pointer
    // stale.
    return m_entries[index].name.c_str();
}

void JovList::DelAll() { m_entries.clear(); }

void JovList::Forget(const QWidget* view) {
    std::erase_if(m_entries, [view](const Entry& e) { return e.view == view; });
}

bool JovList::Contains(const QWidget* view) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [view](const Entry& e) { return e.view == view; });
}

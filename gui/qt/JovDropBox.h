// DROPBOX: a label at the left and a field that pops up a menu of items,
// one of which is marked and shown in the field (radio mode). Items are
// texts or separators ("--"); positions the program sees start at 1 and are
// clamped to the items there are.
//
// Event: ID:label| when the user chooses an item (the mouse in the open
// menu, Return there, or the arrow keys on the closed field). Changes the
// program makes send nothing.
//
// Thread rule: the statements (the static members) run on the interpreter
// thread and make one hop each; the widgets live on the GUI thread.
#pragma once
#include <QByteArray>
#include <QString>
#include <QWidget>
#include <string>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;

class JovDropBox : public QWidget {
    Q_OBJECT
    // OPTION SET "label" changes the label at the left.
    Q_PROPERTY(QString jovLabel READ label WRITE setLabel)
public:
    JovDropBox(const char* id, const QByteArray& label);

    // ---- the statements (interpreter thread)
    static void Create(double x1, double y1, double x2, double y2, const char* id, const char* label,
                       const char* view);
    // "--" adds a separator; the first item added is marked.
    static void Add(const char* id, const char* item);
    static void Remove(const char* id, int position);
    static void Clear(const char* id);
    static void Select(const char* id, int position);
    // The label at position ("" for a separator or an empty menu).
    static const char* Get(const char* id, int position);
    static int Count(const char* id);

    QString label() const;
    void setLabel(const QString& label);
    // The keys of the field while its menu is closed; false for other keys.
    bool fieldKey(int key, Qt::KeyboardModifiers modifiers);
    void openMenu();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int count() const;
    QAction* itemAt(int index) const;
    // Index 0 .. count - 1 of position (clamped); -1 when there are no items.
    int indexOf(long long position) const;
    // Marks item (null: none) and shows its label in the field.
    void mark(QAction* item);
    void removeAt(int index);
    void chosen(QAction* item);
    void placeParts();

    std::string m_id;      // the program's ID, its bytes as given
    QLabel* m_label;
    QPushButton* m_field;  // shows the marked item, opens the menu
    QMenu* m_menu;
    QActionGroup* m_radio;
    QAction* m_marked = nullptr;
};

// COLUMNBOX: rows of cells under titled columns. A row has one cell for each
// column that existed when it was made; a cell shows its text, shortened to
// the column's width, or an image when its text is "__Icon__=" and the path
// of an image file. Columns take their cells by their field number (the
// position given to COLUMNBOX COLUMN) and appear in the order they were
// added. The program addresses rows and columns from 1.
//
// Events: ID:_Select:N| when the user changes the selection, ID:_Invoke:N|
// when the user invokes the selected row (double click, Return); N is the
// row's number.
//
// Thread rule: the widget lives on the GUI thread; the statements reach it
// through JovInterface::OnControl and report their errors after the hop.
// Images are decoded on the interpreter thread, before the hop.
#pragma once
#include <QColor>
#include <QImage>
#include <string>
#include <vector>

#include "gui/qt/JovRowModel.h"

class JovColumnModel;

class JovColumnBox : public JovRowView {
    Q_OBJECT
public:
    // The column flags of COLUMNBOX (the user's rights over the columns).
    enum Flag : unsigned { Movable = 1, Resizable = 2, Popup = 4, Removable = 8 };
    // The colours of COLUMNBOX COLOUR.
    enum class Colour { SelectionText, NonFocusSelection, Selection, Text, RowDivider, Background, Count };

    struct Cell {
        std::string text;  // the program's bytes, "__Icon__=" texts whole
        QString label;
        QImage icon;       // null: the cell shows its text
    };
    struct Row : JovRow {
        std::vector<Cell> cells;
    };
    struct Column {
        QString title;
        int field = 0;     // the cell of a row this column shows
        int minWidth = 0, maxWidth = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    JovColumnBox(const char* id, bool hscroll, unsigned flags);

    // The statements.
    void addColumn(const Column& column, int width);
    // COLUMNBOX ADD: the cell column of row number row, made first when the
    // row is not there (row 0 makes a new first row, a number past the end
    // a new last one).
    void setCell(int column, int row, const std::string& text, const QImage& icon);
    bool removeRow(int row);
    void clearRows();
    void selectRow(int row);
    void setColour(Colour role, QColor colour);
    enum class Found { Cell, NoRow, NoColumn };
    Found cellText(int column, int row, std::string& text) const;
    int count() const { return static_cast<int>(rows().size()); }

    QColor colour(Colour role) const { return m_colours[static_cast<int>(role)]; }
    const std::vector<Column>& columns() const { return m_columns; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const std::vector<JovRow*>& rows() const;
    void keepWidth(int section, int width);
    void titleMenu(const QPoint& at);
    void queue(const char* what);

    JovColumnModel* m_model = nullptr;
    std::vector<Column> m_columns;
    unsigned m_flags;
    QColor m_colours[static_cast<int>(Colour::Count)];
};

// CALENDAR and its statements: a date field (QDateEdit) with a calendar
// that pops up, showing day, month and four-digit year in the order and
// with the divider fixed when it is created. The program reads the date as
// the field shows it; the field reports nothing.
//
// Thread rule: the widget lives on the GUI thread; the statements run on
// the interpreter thread and reach it with one hop each. The parsing below
// runs on any thread.
#pragma once
#include <QDate>
#include <QDateEdit>

class JovCalendar : public QDateEdit {
    Q_OBJECT
public:
    static constexpr const char* KIND = "CALENDAR";

    // The three numbers of a date text, read by position: characters 1-2,
    // 4-5 and 7-10 (what stands at 3 and 6 is not looked at), each a
    // decimal number, 0 when it holds no digits.
    struct Fields {
        int first = 0, second = 0, year = 0;
    };
    static Fields ReadFields(const char* text);
    // The date of fields in the given order; invalid when there is no such day.
    static QDate DateOf(const Fields& fields, bool monthFirst);

    enum Divider { DEFAULT_DIVIDER = 0, SLASH = 1, DASH = 2 };
    // What the creation's format$ asks for.
    static Divider DividerOf(const char* format);
    static bool MonthFirstOf(const char* format);

    // date: the date to show; today's when it is not valid.
    JovCalendar(const char* id, QDate date, bool monthFirst, Divider divider);
    bool monthFirst() const { return m_monthFirst; }

    // The statements (interpreter thread).
    static void Create(const QPoint& at, const char* id, const char* format, const char* date, const char* view);
    static void Set(const char* id, const char* date);
    static const char* Get(const char* id);

private:
    bool m_monthFirst;
};

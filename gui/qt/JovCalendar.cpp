#include "gui/qt/JovCalendar.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/qt/JovControl.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

namespace {

// The dividers of the format: the first of these that format$ contains.
constexpr OptionWord<JovCalendar::Divider> dividerWords[] = {
    {"/", JovCalendar::SLASH},
    {"-", JovCalendar::DASH},
};
constexpr const char* MONTH_FIRST_WORD = "MD";
// The field's divider for each Divider (the default one is a dot).
constexpr char DIVIDER_CHARACTERS[] = {'.', '/', '-'};

// The years the field can show: four digits.
const QDate FIRST_DAY(1, 1, 1);
const QDate LAST_DAY(9999, 12, 31);

// The number in length bytes of text from position from (0-based): leading
// blanks, a sign and the digits that follow, as C reads a number; 0 when
// there are none (also when the text is shorter).
int numberAt(const char* text, size_t from, size_t length) {
    const size_t size = std::strlen(text);
    if (from >= size) return 0;
    const std::string part(text + from, std::min(length, size - from));
    return static_cast<int>(std::strtol(part.c_str(), nullptr, 10));
}

}  // namespace

JovCalendar::Fields JovCalendar::ReadFields(const char* text) {
    if (!text) text = "";
    return Fields{numberAt(text, 0, 2), numberAt(text, 3, 2), numberAt(text, 6, 4)};
}

QDate JovCalendar::DateOf(const Fields& fields, bool monthFirst) {
    const int day = monthFirst ? fields.second : fields.first;
    const int month = monthFirst ? fields.first : fields.second;
    // Year 0 does not exist (QDate would count it as 1 BC).
    if (fields.year < FIRST_DAY.year() || fields.year > LAST_DAY.year()) return QDate();
    return QDate(fields.year, month, day);
}

JovCalendar::Divider JovCalendar::DividerOf(const char* format) {
    return jovFindOption(format, dividerWords).value_or(DEFAULT_DIVIDER);
}

bool JovCalendar::MonthFirstOf(const char* format) { return jovContains(format, MONTH_FIRST_WORD); }

JovCalendar::JovCalendar(const char* id, QDate date, bool monthFirst, Divider divider) : m_monthFirst(monthFirst) {
    setObjectName(QString::fromUtf8(id));
    jovMarkControl(this);
    setCalendarPopup(true);
    setDateRange(FIRST_DAY, LAST_DAY);
    const QString d = QString(QChar(DIVIDER_CHARACTERS[divider]));
    setDisplayFormat(monthFirst ? "MM" + d + "dd" + d + "yyyy" : "dd" + d + "MM" + d + "yyyy");
    setDate(date.isValid() ? date : QDate::currentDate());
}

// ---- the statements

void JovCalendar::Create(const QPoint& at, const char* id, const char* format, const char* date, const char* view) {
    JovInterface* app = JovInterface::forView(view);
    JovView* parent = app->RegisteredView(view);
    const bool monthFirst = MonthFirstOf(format);
    const QDate shown = DateOf(ReadFields(date), monthFirst);
    const Divider divider = DividerOf(format);
    app->OnGui([&] {
        auto* calendar = new JovCalendar(id, shown, monthFirst, divider);
        parent->place(calendar, QRect(at, calendar->sizeHint()), JovView::FOLLOW_RIGHT_BOTTOM);
    });
}

void JovCalendar::Set(const char* id, const char* date) {
    const Fields fields = ReadFields(date);
    JovInterface::forControl(id, KIND)->OnControl<JovCalendar>(id, KIND, [&](JovCalendar* calendar) {
        // A day that does not exist leaves the date as it was.
        const QDate day = DateOf(fields, calendar->monthFirst());
        if (day.isValid()) calendar->setDate(day);
    });
}

const char* JovCalendar::Get(const char* id) {
    // The interpreter copies the text at once; the next call reuses this.
    static std::string shown;
    shown = JovInterface::forControl(id, KIND)->OnControl<JovCalendar>(
        id, KIND, [](JovCalendar* calendar) { return calendar->text().toUtf8().toStdString(); });
    return shown.c_str();
}

// ---- the ji_ wrappers

void ji_Calendar1(double x, double y, const char* id, const char* format, const char* date, const char* view) {
    JovCalendar::Create(jovPoint(x, y), id, format, date, view);
}
void ji_Calendar3(const char* id, const char* date) { JovCalendar::Set(id, date); }
const char* ji_Calendar2(const char* id) { return JovCalendar::Get(id); }

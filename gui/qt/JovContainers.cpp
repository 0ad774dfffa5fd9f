// The container statements: VIEW, VIEW REMOVE, BOXVIEW, TABVIEW,
// SPLITVIEW, STACKVIEW and SCROLLBAR with their SET and GET forms, and
// their ji_ wrappers (VIEW DROPZONE is in JovView.cpp).
#include "gui/qt/JovContainers.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QFontMetrics>
#include <qdrawutil.h>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovLocale.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovScrolling.h"
#include "gui/qt/JovStackView.h"
#include "gui/qt/JovView.h"
#include "gui/qt/JovWindow.h"
#include "gui/qt/ji_module.h"

namespace {

// ---- option words (the first contained word of a table wins)

const OptionWord<QTabWidget::TabPosition> TAB_POSITIONS[] = {
    {"top", QTabWidget::North},
    {"bottom", QTabWidget::South},
};
// Only whether a word was found matters here: the callers ask has_value() and never read the bool.
const OptionWord<bool> DIVIDER[] = {{"Divider", true}};
const OptionWord<bool> MINIMUM_SIZES[] = {{"MinimumSizes", true}};
// The horizontal bar wins where an option names both.
const OptionWord<Qt::Orientation> BAR_POSITIONS[] = {
    {"Horizontal Position", Qt::Horizontal},
    {"Vertical Position", Qt::Vertical},
};
// The bare words also match inside longer options, so "Vertical Position" and "Vertical Range"
// both give the vertical bar. Horizontal is tried first and wins where both occur.
const OptionWord<Qt::Orientation> BARS[] = {
    {"Horizontal", Qt::Horizontal},
    {"Vertical", Qt::Vertical},
};
// What the two numbers of the longer SCROLLBAR SET mean: minimum and maximum for Range, small and
// big step for Steps.
enum class BarSetting { Range, Steps };
// "Steps" wins where an option names both.
const OptionWord<BarSetting> BAR_SETTINGS[] = {
    {"Steps", BarSetting::Steps},
    {"Range", BarSetting::Range},
};

// The rule a container gives a child of its own: the window's LAYOUT, or
// the child's default while the layout is "standard".
int ruleIn(const JovView* parent, int defaultRule) {
    // A parent without a window counts like the standard layout, so the child gets its default
    // rule.
    const int layout = parent->jovWindow() ? parent->jovWindow()->layoutRule() : -1;
    return layout != -1 ? layout : defaultRule;
}

// Null when the topmost widget is not a JovWindow. TabAdd needs this because it is given a tab
// view and no parent view.
JovWindow* windowOf(QWidget* widget) { return qobject_cast<JovWindow*>(widget->window()); }

// The size along the split view's direction.
int along(QSize size, bool vertical) { return vertical ? size.width() : size.height(); }

}  // namespace

// ---- BOXVIEW

JovBox::JovBox(const QRect& frame, const QString& label, Border border) : QGroupBox(label), m_border(border) {
    // Every box has this same name. The program's id goes to the inner view in BoxView, and that
    // is the view which is registered.
    setObjectName(QStringLiteral("bbox"));
    setGeometry(frame);
}

// Replaces the painting of QGroupBox completely. The order matters: the border first, then a patch
// of background over it, then the label on the patch.
void JovBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The label stands on the top line of the border with its baseline on
    // the inner view's top edge, so that the inner view never hides it.
    const QFontMetrics metrics(font());
    // Taken from the same InnerFrame that BoxView uses to place the inner view, so the label and
    // the view agree whatever the size of the box.
    const int baseline = InnerFrame(size()).top();
    const QRect label(LABEL_INSET, baseline - metrics.ascent(), metrics.horizontalAdvance(title()), metrics.height());
    // The top line runs at half the baseline's height: with a baseline of 14 it lies at y 7,
    // behind the letters. Right and bottom give up one pixel because drawRect with a thin pen
    // draws one pixel beyond the width and height.
    const QRect edge = rect().adjusted(0, baseline / 2, -1, -1);
    switch (m_border) {
        case Border::None: break;
        case Border::Line:
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(edge);
            break;
        // qDrawShadeRect stays inside its rectangle, so the pixel taken off for drawRect is given
        // back.
        case Border::Bevel: qDrawShadeRect(&painter, edge.adjusted(0, 0, 1, 1), palette(), true, 1); break;
    }
    // Without this return an empty title would still clear a gap of 4 pixels in the top line, from
    // the 2 pixels added on each side below.
    if (title().isEmpty()) return;
    painter.fillRect(label.adjusted(-2, 0, 2, 0), palette().color(backgroundRole()));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPoint(label.left(), baseline), title());
}

// A resize of the box reaches the inner view through the rule that BoxView set for it with
// SetResizingRule.
void JovBox::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    JovView::ApplyResizingRules(this);
}

// ---- TABVIEW

JovTabView::JovTabView(const QRect& frame, const char* id, QTabWidget::TabPosition position) {
    // Qt requires the tab bar to be set before the first tab is added. The tab widget owns it from
    // here on.
    setTabBar(new JovTabBar);
    setObjectName(QString::fromUtf8(id ? id : ""));
    setTabPosition(position);
    setGeometry(frame);
}

void JovTabView::addPage(JovView* page, const QString& label) {
    // addTab moves the page into the tab widget's internal page stack, which then owns it. The
    // parentWidget() below is therefore that stack and not the tab view itself.
    addTab(page, label);
    // The page takes the content area now, not when it is first shown.
    if (QWidget* pages = page->parentWidget()) page->setGeometry(pages->rect());
}

// The width stays the one Qt works out from the label; only the height is replaced, and only while
// an interface is running.
QSize JovTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    if (JovInterface* app = JovInterface::running()) size.setHeight(app->TabHeight());
    return size;
}

// ---- SPLITVIEW

JovSplitView::JovSplitView(const QRect& frame, const char* id, bool vertical, int thickness, JovView* first,
                           JovView* second)
    : QSplitter(vertical ? Qt::Horizontal : Qt::Vertical), m_first(first), m_second(second) {
    setObjectName(QString::fromUtf8(id ? id : ""));
    setGeometry(frame);
    setHandleWidth(thickness);
    // The minimum sizes hold while the user drags: no pane collapses.
    setChildrenCollapsible(false);
    // The panes are resized continuously during a drag and not just when the mouse button is
    // released.
    setOpaqueResize(true);
    // Read before addWidget, because the splitter manages the pane's geometry from then on.
    const int firstSize = along(first->size(), vertical);
    addWidget(first);
    addWidget(second);
    // When the split view grows or shrinks, the second pane takes the difference and the first
    // keeps its size as far as the minimum sizes allow.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    // For a frame 400 wide with a first pane of 200 and a divider of 5, the second pane gets 195.
    // A frame too small for the first pane and the divider gives 0, not a negative size.
    setSizes({firstSize, std::max(0, along(frame.size(), vertical) - firstSize - thickness)});
}

// The starting frames of the panes. Side by side, the gap is taken from the second pane; one above
// the other, it is taken from the first. With a height of 301 the first pane is 150 - GAP high and
// the second starts at 150 and is 151 high.
QRect JovSplitView::FirstPane(QSize size, bool vertical) {
    const int w = size.width(), h = size.height();
    return vertical ? QRect(0, 0, w / 2, h) : QRect(0, 0, w, std::max(0, h / 2 - GAP));
}

QRect JovSplitView::SecondPane(QSize size, bool vertical) {
    const int w = size.width(), h = size.height();
    // Using w - w / 2 gives the odd pixel to this pane: with a width of 401 it starts at 200 +
    // GAP, is 201 - GAP wide and so ends exactly at the edge.
    if (vertical) return QRect(w / 2 + GAP, 0, std::max(0, w - w / 2 - GAP), h);
    return QRect(0, h / 2, w, h - h / 2);
}

// The divider's position is the size of the first pane along the split. The answer is 0 when a
// pane is missing, and value() also gives 0 for an index that is not in the list.
int JovSplitView::divider() const {
    if (!m_first || !m_second) return 0;
    return sizes().value(indexOf(m_first));
}

void JovSplitView::setDivider(int position) {
    if (!m_first || !m_second) return;
    // In a QSplitter the handle with a widget's index lies before that widget, so the divider is
    // the handle of the second pane. Qt moves a position that breaks the minimum sizes to the
    // nearest one allowed.
    moveSplitter(position, indexOf(m_second));
}

// The limits apply along the split only: widths for panes side by side, heights for panes one
// above the other. The other direction is left as it is.
void JovSplitView::setMinimumSizes(int first, int second) {
    auto limit = [this](JovView* pane, int size) {
        if (!pane) return;
        if (vertical()) pane->setMinimumWidth(size);
        else pane->setMinimumHeight(size);
    };
    limit(m_first, first);
    limit(m_second, second);
    // Makes the splitter take the new limits into account now.
    refresh();
}

// ---- SCROLLBAR

JovScrollView::JovScrollView(const char* id, QWidget* target, bool vertical, bool horizontal)
    : m_target(target), m_vertical(vertical), m_horizontal(horizontal) {
    setObjectName(QString::fromUtf8(id ? id : ""));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(BORDER);
    JovScrollCode bars;
    bars.vertical = vertical;
    bars.horizontal = horizontal;
    jovApplyScrollCode(this, bars);
    for (auto [bar, shown] : {std::pair{verticalScrollBar(), vertical}, std::pair{horizontalScrollBar(), horizontal}}) {
        // A bar that is not shown scrolls nothing, not even by the wheel.
        bar->setRange(0, shown ? DEFAULT_MAXIMUM : 0);
        // These steps hold until SCROLLBAR SET with "Steps" replaces them.
        bar->setSingleStep(DEFAULT_SMALL_STEP);
        bar->setPageStep(DEFAULT_BIG_STEP);
    }
    // Where the wrapped view does not reach, its colour shows.
    QWidget* port = viewport();
    QPalette colours = port->palette();
    colours.setColor(QPalette::Window, target->palette().color(target->backgroundRole()));
    port->setPalette(colours);
    port->setBackgroundRole(QPalette::Window);
    port->setAutoFillBackground(true);
    // setParent hides a widget, so its state is kept here and restored after the move. isHidden()
    // is asked because isVisible() would also be false for a view that is merely inside a window
    // not yet shown.
    const bool shownBefore = !target->isHidden();
    target->setParent(port);
    target->move(0, 0);
    target->setVisible(shownBefore);
}

// The inverse of the layout: the frame the scroll view needs so that its viewport lies where the
// wrapped view lay. A target of 100 by 50 with a vertical bar gives a width of 100 + 2 * BORDER +
// JOV_SCROLLBAR_WIDTH and a height of 50 + 2 * BORDER.
QRect JovScrollView::frameAround(const QRect& target) const {
    return target.adjusted(-BORDER, -BORDER, BORDER + (m_vertical ? JOV_SCROLLBAR_WIDTH : 0),
                           BORDER + (m_horizontal ? JOV_SCROLLBAR_WIDTH : 0));
}

// QAbstractScrollArea has both bar objects at all times, so the flags decide which one the program
// may use. OnBar turns the null into JM_SCROLLBAR_NOT_VALID.
QScrollBar* JovScrollView::bar(Qt::Orientation orientation) const {
    if (orientation == Qt::Vertical) return m_vertical ? verticalScrollBar() : nullptr;
    return m_horizontal ? horizontalScrollBar() : nullptr;
}

void JovScrollView::setRange(QScrollBar* bar, int minimum, int maximum) {
    bar->setRange(minimum, maximum);
    // A new maximum changes the target's size even when the bar's value stays the same, and in
    // that case scrollContentsBy is not called.
    fitTarget();
}

// The distances are not needed, since fitTarget works out the position from the current values of
// the bars.
void JovScrollView::scrollContentsBy(int, int) { fitTarget(); }

// Qt delivers the viewport's resize here, so fitTarget already sees the new viewport size.
void JovScrollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    fitTarget();
}

// The target is as large as the viewport plus the maximum of each bar, and is moved up and left by
// the bars' values. With a viewport of 200 by 100, a vertical maximum of 300 and a value of 120,
// it is 200 by 400 and lies at y -120. At the value 300 its last 100 rows fill the viewport.
void JovScrollView::fitTarget() {
    if (!m_target) return;
    const QSize extent(m_horizontal ? std::max(0, horizontalScrollBar()->maximum()) : 0,
                       m_vertical ? std::max(0, verticalScrollBar()->maximum()) : 0);
    if (extent != m_extent) {
        // What scrolls into view is not more room for the view's children.
        JovView::ShiftResizingBase(m_target, extent - m_extent);
        // The part of the target's size that is scroll room. Keeping it lets the next call shift
        // the base by the difference alone: 200 when the maximum goes from 300 to 500.
        m_extent = extent;
    }
    const QPoint at(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    m_target->setGeometry(QRect(at, viewport()->size() + extent));
}

// ---- the statements

namespace {

void View(JovInterface& app, const QRect& frame, const char* id, const char* view) {
    // Looked up before the hop and used without a test inside it, so the code depends on getting a
    // registered view here.
    JovView* parent = app.RegisteredView(view);
    app.OnGui([&] {
        auto* created = new JovView(frame, id, parent->jovWindow(), parent);
        parent->place(created, frame, JovView::FOLLOW_RIGHT_BOTTOM);
        app.Views().AddView(id, created);
    });
}

// VIEW REMOVE: the view, everything inside it and the box it is the inner
// view of go; every registered view among them is forgotten.
void WindowClear(JovInterface& app, const char* view) {
    JovView* removed = app.RegisteredView(view);
    app.OnGuiChecked([&]() -> const char* {
        // The window's main view cannot be removed. The message is returned and not raised here,
        // because this runs on the GUI thread; null means success.
        if (removed == removed->jovWindow()->mainView()) return JM_UNABLE_TO_LOCK;
        QWidget* gone = removed;
        // The inner view of a BOXVIEW takes its box along, or an empty border would stay behind.
        if (auto* box = qobject_cast<JovBox*>(removed->parentWidget())) gone = box;
        app.RemoveView(gone);
        return nullptr;
    });
}

void BoxView(JovInterface& app, const QRect& frame, const char* id, const QString& label, int border,
             const char* view) {
    JovView* parent = app.RegisteredView(view);
    app.OnGui([&] {
        auto* box = new JovBox(frame, label, JovBox::BorderOf(border));
        // The inner frame is relative to the box, hence made from the size alone. The box itself
        // always follows right and bottom in its parent, while the inner view's rule depends on
        // the window's layout.
        auto* inner = new JovView(JovBox::InnerFrame(frame.size()), id, parent->jovWindow(), box);
        parent->place(box, frame, JovView::FOLLOW_RIGHT_BOTTOM);
        JovView::SetResizingRule(box, inner, ruleIn(parent, JovView::FOLLOW_RIGHT_BOTTOM));
        app.Views().AddView(id, inner);
    });
}

void Tab(JovInterface& app, const QRect& frame, const char* id, const char* position, const char* view) {
    JovView* parent = app.RegisteredView(view);
    auto where = jovFindOption(position, TAB_POSITIONS);
    // Raised before the hop, so no widget exists yet when the option is wrong. The code below
    // dereferences the option and needs it to hold a value.
    if (!where) JovInterface::ErrorGen(JM_INVALID_OPTION_CAPITAL);
    app.OnGui([&] { parent->place(new JovTabView(frame, id, *where), frame, JovView::FOLLOW_ALL); });
}

void TabAdd(JovInterface& app, const char* id, const QString& label) {
    app.OnControl<JovTabView>(id, JM_KIND_TABVIEW, [&](JovTabView* tabs) {
        // Pages are named by the tab view's id and their number: the third page of "Tabs" is
        // "Tabs3". Tabs are not removed by the program, so the count gives a new number each time.
        const std::string name = std::string(id) + std::to_string(tabs->count() + 1);
        // The page starts with an empty frame and no parent; addPage supplies both. The window
        // must be passed because it cannot yet be found through a parent.
        auto* page = new JovView(QRect(), name.c_str(), windowOf(tabs), nullptr);
        tabs->addPage(page, label);
        app.Views().AddView(name.c_str(), page);
    });
}

void TabSet(JovInterface& app, const char* id, int n) {
    app.OnControl<JovTabView>(id, JM_KIND_TABVIEW, [&](JovTabView* tabs) {
        // Pages are numbered from 1 for the program and from 0 in Qt. A number outside the range
        // leaves the current page as it is.
        if (n >= 1 && n <= tabs->count()) tabs->setCurrentIndex(n - 1);
    });
}

int TabViewGet(JovInterface& app, const char* id) {
    // Qt reports -1 when there are no pages, which becomes 0 for the program.
    return app.OnControl<JovTabView>(id, JM_KIND_TABVIEW, [](JovTabView* tabs) { return tabs->currentIndex() + 1; });
}

void SplitView(JovInterface& app, const QRect& frame, const char* id, int vertical, int style, const char* view) {
    JovView* parent = app.RegisteredView(view);
    const bool side = vertical > 0;
    // The program addresses the panes by these names: "Split" gives "Split1" and "Split2". Only
    // the panes are registered as views; the split view is found as a control by its own id.
    const std::string first = std::string(id) + "1", second = std::string(id) + "2";
    app.OnGui([&] {
        JovWindow* window = parent->jovWindow();
        // The panes start without a parent because the constructor of JovSplitView adds them to
        // itself and so becomes their owner. It also reads the first pane's size, which must be
        // set by then.
        auto* pane1 = new JovView(JovSplitView::FirstPane(frame.size(), side), first.c_str(), window, nullptr);
        auto* pane2 = new JovView(JovSplitView::SecondPane(frame.size(), side), second.c_str(), window, nullptr);
        auto* split = new JovSplitView(frame, id, side, style != 0 ? 10 : 5, pane1, pane2);
        parent->place(split, frame, JovView::FOLLOW_ALL);
        app.Views().AddView(first.c_str(), pane1);
        app.Views().AddView(second.c_str(), pane2);
    });
}

// The option is checked once the split view is found: a missing split view
// is reported first.
void SplitViewSet(JovInterface& app, const char* id, const char* option, int position) {
    const bool known = jovFindOption(option, DIVIDER).has_value();
    app.OnControl<JovSplitView>(id, JM_KIND_SPLITVIEW, [&](JovSplitView* split) {
        if (known) split->setDivider(position);
    });
    if (!known) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
}

void SplitViewSet(JovInterface& app, const char* id, const char* option, double min1, double min2) {
    const bool known = jovFindOption(option, MINIMUM_SIZES).has_value();
    // Widget minimum sizes must not be negative and have an upper limit, so the program's numbers
    // are brought into that range first.
    auto size = [](double value) { return std::clamp(jovPixels(value), 0, JOV_LARGEST); };
    app.OnControl<JovSplitView>(id, JM_KIND_SPLITVIEW, [&](JovSplitView* split) {
        if (known) split->setMinimumSizes(size(min1), size(min2));
    });
    if (!known) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
}

int SplitViewGet(JovInterface& app, const char* id, const char* option) {
    const bool known = jovFindOption(option, DIVIDER).has_value();
    // The position is read even for an unknown option, so that a missing split view is reported
    // before the option is.
    int position = app.OnControl<JovSplitView>(id, JM_KIND_SPLITVIEW, [](JovSplitView* split) { return split->divider(); });
    if (!known) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
    return position;
}

void StackViews(JovInterface& app, const QRect& frame, const char* id, int count, const char* view) {
    // Checked first, before the view is looked up and before a widget is made.
    if (count > JovStackView::MOST_PAGES) JovInterface::ErrorGen(JM_TOO_MANY_VIEWS);
    JovView* parent = app.RegisteredView(view);
    app.OnGui([&] {
        auto* stack = new JovStackView(frame, id);
        std::vector<JovView*> pages;
        for (int i = 1; i <= count; ++i) {
            const std::string name = std::string(id) + std::to_string(i);
            // Every page covers the whole stack, so its origin is 0, 0 and not that of the frame.
            // With a count of 0 or less the loop makes no pages and the stack stays empty.
            pages.push_back(new JovView(QRect(QPoint(0, 0), frame.size()), name.c_str(), parent->jovWindow(), stack));
        }
        stack->AddViews(pages);
        parent->place(stack, frame, JovView::FOLLOW_ALL);
        for (JovView* page : pages) app.Views().AddView(page->jovName().c_str(), page);
    });
}

void StackViews(JovInterface& app, const char* id, int n) {
    app.OnControl<JovStackView>(id, JM_KIND_STACKVIEW, [&](JovStackView* stack) {
        // Pages count from 1 for the program and from 0 in the stack. 0 and negative numbers
        // change nothing.
        if (n >= 1) stack->SelectView(n - 1);
    });
}

int StackViewGet(JovInterface& app, const char* id) {
    return app.OnControl<JovStackView>(id, JM_KIND_STACKVIEW,
                                       [](JovStackView* stack) { return stack->CurrentView() + 1; });
}

// SCROLLBAR: wraps the first view named view that lies directly in a
// registered view (registry order), where it lay.
void Scrollbar(JovInterface& app, const char* id, int type, const char* view) {
    // 1 is vertical, 2 horizontal and 3 both. Other numbers give neither and are reported only
    // once the view has been found.
    const bool vertical = type == 1 || type == 3, horizontal = type == 2 || type == 3;
    bool found = false;
    app.OnGui([&] {
        JovList& views = app.Views();
        for (int i = 0; i < views.CountItems(); ++i) {
            auto* root = dynamic_cast<JovView*>(views.ItemAt(i));
            if (!root || !root->jovWindow()) continue;
            QWidget* target = JovInterface::FindByName(root, view);
            // The search may also find a view deeper inside root. Such a view is passed over here
            // and can match when its own parent comes up in the registry.
            if (!target || target->parentWidget() != root) continue;
            found = true;
            if (!vertical && !horizontal) return;
            // The scroll view takes the wrapped view's place among its siblings.
            const QObjectList& siblings = root->children();
            // Child widgets are listed from bottom to top, so the next widget after the target is
            // the one directly above it. It must be found before the target is moved into the
            // scroll view and leaves this list.
            QWidget* above = nullptr;
            for (qsizetype k = siblings.indexOf(target) + 1; k < siblings.size() && !above; ++k) {
                above = qobject_cast<QWidget*>(siblings[k]);
            }
            const QRect frame = target->geometry();
            // Done while the target is still a child of root. From here on fitTarget decides its
            // geometry, and the scroll view gets a rule in root instead.
            JovView::SetResizingRule(root, target, -1);
            auto* scroll = new JovScrollView(id, target, vertical, horizontal);
            root->place(scroll, scroll->frameAround(frame), JovView::FOLLOW_RIGHT_BOTTOM);
            // Works only between siblings, hence after place. With nothing above the target, the
            // scroll view stays on top as the newest child.
            if (above) scroll->stackUnder(above);
            return;
        }
    });
    if (!found) JovInterface::Error(view, JM_KIND_VIEW);
    if (!vertical && !horizontal) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
}

// The SET and GET forms find the scroll view, then its bar; failures are
// reported after the hop.
template <class F>
auto OnBar(JovInterface& app, const char* id, std::optional<Qt::Orientation> which, F&& work) {
    const char* failure = nullptr;
    using R = decltype(work(static_cast<JovScrollView*>(nullptr), static_cast<QScrollBar*>(nullptr)));
    // The early exits return an empty R only to satisfy the compiler's single return type; when
    // failure is set, the error below is raised in place of using it.
    auto result = app.OnControl<JovScrollView>(id, JM_KIND_SCROLLBAR, [&](JovScrollView* scroll) -> R {
        if (!which) {
            failure = JM_UNKNOWN_OPTION;
            return R();
        }
        QScrollBar* bar = scroll->bar(*which);
        if (!bar) {
            failure = JM_SCROLLBAR_NOT_VALID;
            return R();
        }
        return work(scroll, bar);
    });
    if (failure) JovInterface::ErrorGen(failure);
    return result;
}

void ScrollbarSet(JovInterface& app, const char* id, const char* option, double value) {
    OnBar(app, id, jovFindOption(option, BAR_POSITIONS), [&](JovScrollView*, QScrollBar* bar) {
        // Qt limits the value to the bar's range. A change of value calls scrollContentsBy, which
        // moves the wrapped view.
        bar->setValue(jovPixels(value));
        // OnBar stores the result in a variable, so the work cannot return void.
        return 0;
    });
}

void ScrollbarSet(JovInterface& app, const char* id, const char* option, double a, double b) {
    auto setting = jovFindOption(option, BAR_SETTINGS);
    // Both words are needed: "Vertical Range" gives Range and the vertical bar. Without a setting
    // no bar is looked for either, so OnBar fails before the work could read the empty setting.
    auto which = setting ? jovFindOption(option, BARS) : std::nullopt;
    OnBar(app, id, which, [&](JovScrollView* scroll, QScrollBar* bar) {
        if (*setting == BarSetting::Range) {
            // Goes through the scroll view and not straight to the bar, because the wrapped view
            // must be resized with the range.
            scroll->setRange(bar, jovPixels(a), jovPixels(b));
        } else {
            bar->setSingleStep(std::max(0, jovPixels(a)));
            bar->setPageStep(std::max(0, jovPixels(b)));
        }
        return 0;
    });
}

double ScrollbarGet(JovInterface& app, const char* id, const char* option) {
    return OnBar(app, id, jovFindOption(option, BARS),
                 [](JovScrollView*, QScrollBar* bar) { return static_cast<double>(bar->value()); });
}

// A null text counts as empty.
QString text(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : ""); }

}  // namespace

// ---- the ji_ wrappers

void ji_View(double x1, double y1, double x2, double y2, const char* id, const char* view) {
    View(*JovInterface::forView(view), jovFrame(x1, y1, x2, y2), id, view);
}
void ji_WindowClear(const char* view) { WindowClear(*JovInterface::forView(view), view); }
void ji_BoxView(double x1, double y1, double x2, double y2, const char* id, const char* label, int border,
                const char* view) {
    BoxView(*JovInterface::forView(view), jovFrame(x1, y1, x2, y2), id, text(_L(label)), border, view);
}
void ji_Tab(double x1, double y1, double x2, double y2, const char* id, const char* position, const char* view) {
    Tab(*JovInterface::forView(view), jovFrame(x1, y1, x2, y2), id, position, view);
}
void ji_TabAdd(const char* id, const char* label) {
    TabAdd(*JovInterface::forControl(id, JM_KIND_TABVIEW), id, text(_L(label)));
}
void ji_TabSet(const char* id, int n) { TabSet(*JovInterface::forControl(id, JM_KIND_TABVIEW), id, n); }
// TABVIEW REMOVE has no effect: tabs stay for as long as their tab view.
void ji_TabDel(const char*, int) {}
int ji_TabViewGet(const char* id) { return TabViewGet(*JovInterface::forControl(id, JM_KIND_TABVIEW), id); }
void ji_SplitView1(double x1, double y1, double x2, double y2, const char* id, int vertical, int style,
                   const char* view) {
    SplitView(*JovInterface::forView(view), jovFrame(x1, y1, x2, y2), id, vertical, style, view);
}
// The whole number selects the divider form of SplitViewSet; the form with two doubles sets the
// minimum sizes.
void ji_SplitView2(const char* id, const char* option, int position) {
    SplitViewSet(*JovInterface::forControl(id, JM_KIND_SPLITVIEW), id, option, position);
}
void ji_SplitView3(const char* id, const char* option, double min1, double min2) {
    SplitViewSet(*JovInterface::forControl(id, JM_KIND_SPLITVIEW), id, option, min1, min2);
}
int ji_SplitViewGet(const char* id, const char* option) {
    return SplitViewGet(*JovInterface::forControl(id, JM_KIND_SPLITVIEW), id, option);
}
void ji_StackView1(double x1, double y1, double x2, double y2, const char* id, int count, const char* view) {
    StackViews(*JovInterface::forView(view), jovFrame(x1, y1, x2, y2), id, count, view);
}
void ji_StackView2(const char* id, int n) { StackViews(*JovInterface::forControl(id, JM_KIND_STACKVIEW), id, n); }
int ji_StackViewGet(const char* id) { return StackViewGet(*JovInterface::forControl(id, JM_KIND_STACKVIEW), id); }
// Here view names the view to be wrapped, not the parent that will hold the new widget as in the
// other creating statements.
void ji_Scrollbar(const char* id, int type, const char* view) {
    Scrollbar(*JovInterface::forView(view), id, type, view);
}
void ji_ScrollbarSet1(const char* id, const char* option, double value) {
    ScrollbarSet(*JovInterface::forControl(id, JM_KIND_SCROLLBAR), id, option, value);
}
void ji_ScrollbarSet2(const char* id, const char* option, double a, double b) {
    ScrollbarSet(*JovInterface::forControl(id, JM_KIND_SCROLLBAR), id, option, a, b);
}
double ji_ScrollbarGet(const char* id, const char* option) {
    return ScrollbarGet(*JovInterface::forControl(id, JM_KIND_SCROLLBAR), id, option);
}

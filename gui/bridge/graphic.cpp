// The GUI command bridge. A wrapper's parameter list (gui/ji_functions.def)
// is its statement's syntax in source order, so one template serves every
// routine: the parameter types tell what to pop (a text for const char*, a
// number for double, a number truncated toward zero for int), and the
// wrapper is called with the values in the order they were written.
#include "gui/bridge/graphic.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "builtins/function.h"
#include "builtins/strings.h"
#include "gui/bridge/gui_loader.h"
#include "interpreter/command.h"
#include "interpreter/diagnostics.h"
#include "interpreter/messages.h"
#include "interpreter/stack.h"
#include "interpreter/state.h"

namespace {

// Whether a routine refuses to work while no window is open.
enum class Window { needed, not_needed };

// Tests the bridge's own count, winopened, and doesn't ask the module. On failure the error is
// already raised, so callers just return without a second message.
bool window_check(Window need) {
    if (need == Window::not_needed || winopened > 0) return true;
    error(ERROR, M_GUI_NO_WINDOW);
    return false;
}

// One value, converted to the wrapper's parameter type.
template <typename T> T from_entry(const StackEntry* e);
// The generic from_entry is only declared, so a wrapper with a parameter type other than the three
// defined here does not build until a specialization is added for it. The text starts as "" rather
// than null, which is what remains if string_arg stores nothing.
template <> const char* from_entry<const char*>(const StackEntry* e) {
    const char* text = "";
    string_arg(e, &text);
    return text;
}
// The value starts at 0, so the result is defined even if number_arg stores nothing. The caller
// learns of a wrong kind from endreason, not from this value.
template <> double from_entry<double>(const StackEntry* e) {
    double value = 0;
    number_arg(e, &value);
    return value;
}
// Goes through the double version, so both number types share one kind check; 2.9 becomes 2 and
// -2.9 becomes -2.
template <> int from_entry<int>(const StackEntry* e) { return truncate_int(from_entry<double>(e)); }

template <typename T> T pop_argument() {
    // Only const char* asks the stack for a text; int and double both ask for a number, as the
    // stack has no separate integer kind here.
    return from_entry<T>(pop(std::is_same_v<T, const char*> ? STACK_STRING : STACK_NUMBER));
}

// The pieces of a table entry R (*JiTable::*)(A...).
template <typename M> struct Entry;
// Matches the type of &JiTable::ji_X, a pointer to a member that is itself a function pointer. R
// and A are deduced from it, so changing a wrapper's signature in the table changes what is popped
// and converted without an edit here.
template <typename R, typename... A> struct Entry<R (*JiTable::*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;

    // Last argument first: the stack holds them in source order.
    template <std::size_t... I> static Args pop_all(std::index_sequence<I...>) {
        // Filled by assignment after construction, because the elements must be set from last to
        // first while a braced list would be evaluated from first to last.
        Args args;
        constexpr std::size_t n = sizeof...(A);
        ((std::get<n - 1 - I>(args) = pop_argument<std::tuple_element_t<n - 1 - I, Args>>()), ...);
        return args;
    }
    // Makes the index list 0 to n - 1 that the overload above unpacks.
    static Args pop_all() { return pop_all(std::index_sequence_for<A...>{}); }

    // Nothing is popped here: values[0] is the first argument in source order, and the array must
    // hold at least as many entries as the wrapper has parameters. That length is not checked.
    template <std::size_t... I> static Args take_all(StackEntry* const* values, std::index_sequence<I...>) {
        return Args{from_entry<A>(values[I])...};
    }
    static Args take_all(StackEntry* const* values) { return take_all(values, std::index_sequence_for<A...>{}); }
};

// For a wrapper without a result this is void, so the result parameters below become void* and the
// nullptr default of statement fits them.
template <auto M> using ResultOf = typename Entry<decltype(M)>::Result;

// Calls the wrapper of entry M with args, the line of cmd recorded first.
// False when the module does not implement M yet; nothing is called then.
template <auto M>
bool call(const Command* cmd, const typename Entry<decltype(M)>::Args& args, ResultOf<M>* result) {
    // A value of the wrong kind (never compiled so) has been reported.
    if (endreason) return false;
    // ->*M picks the function pointer out of the module's table. It is null when the module has no
    // such wrapper, so it must be tested before the call.
    auto wrapper = ji_gui()->*M;
    if (!wrapper) return false;
    // Comes after the null test, so the recorded line changes only when a wrapper is really about
    // to run.
    gui_set_line(cmd);
    // Decided at compile time, as a void call has no value to assign. In the other branch the
    // value is written through result, so a caller of such a wrapper must pass a real address, as
    // closewin and query do.
    if constexpr (std::is_void_v<ResultOf<M>>) {
        std::apply(wrapper, args);
    } else {
        *result = std::apply(wrapper, args);
    }
    return true;
}

// A statement: the window check before anything is popped, then every
// argument off the stack, so that the stack stays balanced also when the
// module lacks the wrapper. True when the wrapper ran.
template <auto M>
bool statement(Command* cmd, Window need = Window::needed, ResultOf<M>* result = nullptr) {
    // On failure the arguments are still on the stack, since error() has been raised before any of
    // them was popped.
    if (!window_check(need)) return false;
    // Popping comes before the test for a missing wrapper, which is made inside call.
    auto args = Entry<decltype(M)>::pop_all();
    // Stops here after a value of the wrong kind, so that the failure is not reported a second
    // time as a missing wrapper. With endreason ruled out, a false from call below can only mean
    // that the table entry is null.
    if (endreason) return false;
    if (call<M>(cmd, args, result)) return true;
    not_implemented(cmd);
    return false;
}

// A function: the dispatcher has popped the arguments already; pushes the
// result (a text is copied: the module reuses its buffer).
template <auto M>
void query(const Command* cmd, StackEntry* const* values, Window need = Window::needed) {
    // When this fails, no result is pushed; the raised error stands in its place.
    if (!window_check(need)) return;
    auto args = Entry<decltype(M)>::take_all(values);
    // Starts as 0 or null. A void wrapper does not compile here, so a function's table entry must
    // return something.
    ResultOf<M> result{};
    if (!call<M>(cmd, args, &result)) {
        // call returns false for two reasons. If endreason is set, a bad argument has been
        // reported already; otherwise the table entry is null and is reported here. Neither case
        // pushes a result.
        if (!endreason) error(ERROR, M_FUNCTION_NOT_IMPLEMENTED);
        return;
    }
    if constexpr (std::is_same_v<ResultOf<M>, const char*>) {
        // A null text from the module becomes the empty text, so the program still gets a string.
        push_string_copy(result ? result : "");
    } else {
        // An int result is widened to double, the form in which the number is pushed.
        push_number(static_cast<double>(result));
    }
}

// Queries that answer 0 while no window is open, without a call.
template <auto M>
void query_or_zero(const Command* cmd, StackEntry* const* values) {
    // The 0 is pushed as a number, so this suits only wrappers with a numeric result; a text
    // function would leave the wrong kind on the stack. The arguments are not converted on this
    // path, so a wrong kind among them goes unreported.
    if (winopened <= 0) {
        push_number(0);
        return;
    }
    // The window check inside query passes, as the count was just seen above 0.
    query<M>(cmd, values);
}

}  // namespace

// No data is attached to the command: openwin takes its values from the stack when it runs.
void create_openwin() { add_command(CommandType::OPENWIN, nullptr); }

// ---- windows

void openwin(Command* cmd) {
    // The count rises only after the wrapper ran. A bad argument or a null table entry leaves it
    // unchanged, so the statements that need a window go on refusing. The check is off because
    // this is the statement that makes the count positive.
    if (statement<&JiTable::ji_OpenWindow>(cmd, Window::not_needed)) ++winopened;
}

// The wrapper's answer decides the count: with two windows open, an answer of 1 brings winopened
// to 1, and a different answer leaves it at 2. closed starts at 0, so a call that never happened
// cannot lower the count. The check is off, so the module is asked even when the count is 0.
void closewin(Command* cmd) {
    int closed = 0;
    if (statement<&JiTable::ji_CloseWindow>(cmd, Window::not_needed, &closed) && closed == 1) --winopened;
}

// From here on a statement routine only names its table entry. The entry's parameter list fixes
// how many values are popped and of which kinds, so it has to agree with what the compiled
// statement pushes; pairing a routine with the wrong entry would unbalance the stack.
void setlayout(Command* cmd) { statement<&JiTable::ji_SetLayout>(cmd); }
void winset1(Command* cmd) { statement<&JiTable::ji_WindowSet1>(cmd); }
void winset3(Command* cmd) { statement<&JiTable::ji_WindowSet3>(cmd); }
void winset4(Command* cmd) { statement<&JiTable::ji_WindowSet4>(cmd); }
void winshow(Command* cmd) { statement<&JiTable::ji_WindowShow>(cmd); }
void winhide(Command* cmd) { statement<&JiTable::ji_WindowHide>(cmd); }

// ---- drawing

void drawtext(Command* cmd) { statement<&JiTable::ji_DrawText>(cmd); }
void drawdot(Command* cmd) { statement<&JiTable::ji_DrawDot>(cmd); }
void drawline(Command* cmd) { statement<&JiTable::ji_DrawLine>(cmd); }
void drawrect(Command* cmd) { statement<&JiTable::ji_DrawRect>(cmd); }
void drawcircle(Command* cmd) { statement<&JiTable::ji_DrawCircle>(cmd); }
void drawellipse(Command* cmd) { statement<&JiTable::ji_DrawEllipse>(cmd); }
void drawcurve(Command* cmd) { statement<&JiTable::ji_DrawCurve>(cmd); }
void drawclear(Command* cmd) { statement<&JiTable::ji_DrawClear>(cmd); }
// Follows the same path as the other winset routines, including the window check.
void winset2(Command* cmd) { statement<&JiTable::ji_WindowSet2>(cmd); }
void drawset1(Command* cmd) { statement<&JiTable::ji_DrawSet1>(cmd); }
void drawset2(Command* cmd) { statement<&JiTable::ji_DrawSet2>(cmd); }
void drawset3(Command* cmd) { statement<&JiTable::ji_DrawSet3>(cmd); }

// ---- containers

void view(Command* cmd) { statement<&JiTable::ji_View>(cmd); }
void winclear(Command* cmd) { statement<&JiTable::ji_WindowClear>(cmd); }
void dropzone(Command* cmd) { statement<&JiTable::ji_DropZone>(cmd); }
void boxview(Command* cmd) { statement<&JiTable::ji_BoxView>(cmd); }
void tab(Command* cmd) { statement<&JiTable::ji_Tab>(cmd); }
void tabadd(Command* cmd) { statement<&JiTable::ji_TabAdd>(cmd); }
void tabset(Command* cmd) { statement<&JiTable::ji_TabSet>(cmd); }
void tabdel(Command* cmd) { statement<&JiTable::ji_TabDel>(cmd); }
void splitview1(Command* cmd) { statement<&JiTable::ji_SplitView1>(cmd); }
void splitview2(Command* cmd) { statement<&JiTable::ji_SplitView2>(cmd); }
void splitview3(Command* cmd) { statement<&JiTable::ji_SplitView3>(cmd); }
void stackview1(Command* cmd) { statement<&JiTable::ji_StackView1>(cmd); }
void stackview2(Command* cmd) { statement<&JiTable::ji_StackView2>(cmd); }
void scrollbar(Command* cmd) { statement<&JiTable::ji_Scrollbar>(cmd); }
void scrollbarset1(Command* cmd) { statement<&JiTable::ji_ScrollbarSet1>(cmd); }
void scrollbarset2(Command* cmd) { statement<&JiTable::ji_ScrollbarSet2>(cmd); }

// ---- controls

void createbutton(Command* cmd) { statement<&JiTable::ji_CreateButton>(cmd); }
void buttonimage(Command* cmd) { statement<&JiTable::ji_ButtonImage>(cmd); }
void createcheckbox(Command* cmd) { statement<&JiTable::ji_CreateCheckBox>(cmd); }
void checkboximage(Command* cmd) { statement<&JiTable::ji_CheckboxImage>(cmd); }
void checkboxset(Command* cmd) { statement<&JiTable::ji_CheckboxSet>(cmd); }
void createradiobutton(Command* cmd) { statement<&JiTable::ji_CreateRadioButton>(cmd); }
void radioset(Command* cmd) { statement<&JiTable::ji_RadioSet>(cmd); }
void createtextcontrol(Command* cmd) { statement<&JiTable::ji_CreateTextControl>(cmd); }
void textcontrol2(Command* cmd) { statement<&JiTable::ji_TextControl2>(cmd); }
void textcontrol3(Command* cmd) { statement<&JiTable::ji_TextControl3>(cmd); }
void textcontrol4(Command* cmd) { statement<&JiTable::ji_TextControl4>(cmd); }
void createtext(Command* cmd) { statement<&JiTable::ji_CreateText>(cmd); }
void slider1(Command* cmd) { statement<&JiTable::ji_Slider1>(cmd); }
void slider2(Command* cmd) { statement<&JiTable::ji_Slider2>(cmd); }
// The numbers shift from here: slider3 to slider6 call ji_SetSlider1 to ji_SetSlider4, while
// slider1 and slider2 keep their own numbers.
void slider3(Command* cmd) { statement<&JiTable::ji_SetSlider1>(cmd); }
void slider4(Command* cmd) { statement<&JiTable::ji_SetSlider2>(cmd); }
void slider5(Command* cmd) { statement<&JiTable::ji_SetSlider3>(cmd); }
void slider6(Command* cmd) { statement<&JiTable::ji_SetSlider4>(cmd); }
void colorcontrol1(Command* cmd) { statement<&JiTable::ji_ColorControl1>(cmd); }
void colorcontrol2(Command* cmd) { statement<&JiTable::ji_ColorControl2>(cmd); }
void spincontrol1(Command* cmd) { statement<&JiTable::ji_SpinControl1>(cmd); }
void spincontrol2(Command* cmd) { statement<&JiTable::ji_SpinControl2>(cmd); }
void calendar1(Command* cmd) { statement<&JiTable::ji_Calendar1>(cmd); }
// calendar2 is not a statement: it returns a value and stands with the functions below.
void calendar3(Command* cmd) { statement<&JiTable::ji_Calendar3>(cmd); }
void texturl1(Command* cmd) { statement<&JiTable::ji_TextURL1>(cmd); }
void texturl2(Command* cmd) { statement<&JiTable::ji_TextURL2>(cmd); }
void tooltip(Command* cmd) { statement<&JiTable::ji_ToolTip>(cmd); }
void tooltipcolor(Command* cmd) { statement<&JiTable::ji_ToolTipColor>(cmd); }
void option1(Command* cmd) { statement<&JiTable::ji_SetOption1>(cmd); }
void option2(Command* cmd) { statement<&JiTable::ji_SetOption2>(cmd); }
// The numbers follow the table entries and skip 3.
void option4(Command* cmd) { statement<&JiTable::ji_SetOption4>(cmd); }
void option5(Command* cmd) { statement<&JiTable::ji_SetOption5>(cmd); }

// ---- menus

void createmenu(Command* cmd) { statement<&JiTable::ji_CreateMenu>(cmd); }
void menu2(Command* cmd) { statement<&JiTable::ji_Menu2>(cmd); }
void menu3(Command* cmd) { statement<&JiTable::ji_Menu3>(cmd); }
void submenu1(Command* cmd) { statement<&JiTable::ji_SubMenu1>(cmd); }
void submenu2(Command* cmd) { statement<&JiTable::ji_SubMenu2>(cmd); }
void submenu3(Command* cmd) { statement<&JiTable::ji_SubMenu3>(cmd); }

// ---- list and drop boxes

void createlistbox(Command* cmd) { statement<&JiTable::ji_CreateListBox>(cmd); }
void listboxadd1(Command* cmd) { statement<&JiTable::ji_ListboxAdd1>(cmd); }
void listboxadd2(Command* cmd) { statement<&JiTable::ji_ListboxAdd2>(cmd); }
void removeitem(Command* cmd) { statement<&JiTable::ji_RemoveItem>(cmd); }
void listboxremove(Command* cmd) { statement<&JiTable::ji_ListboxRemove>(cmd); }
void clearitems(Command* cmd) { statement<&JiTable::ji_ClearItems>(cmd); }
void listboxselect(Command* cmd) { statement<&JiTable::ji_ListboxSelect>(cmd); }
void listsort(Command* cmd) { statement<&JiTable::ji_ListSort>(cmd); }
void createdropbox(Command* cmd) { statement<&JiTable::ji_CreateDropBox>(cmd); }
void createitem(Command* cmd) { statement<&JiTable::ji_CreateItem>(cmd); }
void dropboxremove(Command* cmd) { statement<&JiTable::ji_DropBoxRemove>(cmd); }
void dropboxclear(Command* cmd) { statement<&JiTable::ji_DropBoxClear>(cmd); }
void dropboxselect(Command* cmd) { statement<&JiTable::ji_DropBoxSelect>(cmd); }

// ---- tree and column boxes

void treebox1(Command* cmd) { statement<&JiTable::ji_TreeBox1>(cmd); }
void treebox2(Command* cmd) { statement<&JiTable::ji_TreeBox2>(cmd); }
void treebox3(Command* cmd) { statement<&JiTable::ji_TreeBox3>(cmd); }
// The order here is not numeric, so go by the entry named in each line when adding or moving one.
void treebox12(Command* cmd) { statement<&JiTable::ji_TreeBox12>(cmd); }
void treebox4(Command* cmd) { statement<&JiTable::ji_TreeBox4>(cmd); }
void treebox5(Command* cmd) { statement<&JiTable::ji_TreeBox5>(cmd); }
void treebox8(Command* cmd) { statement<&JiTable::ji_TreeBox8>(cmd); }
void treebox9(Command* cmd) { statement<&JiTable::ji_TreeBox9>(cmd); }
void treebox7(Command* cmd) { statement<&JiTable::ji_TreeBox7>(cmd); }
void treebox10(Command* cmd) { statement<&JiTable::ji_TreeBox10>(cmd); }
void treebox11(Command* cmd) { statement<&JiTable::ji_TreeBox11>(cmd); }
void treesort(Command* cmd) { statement<&JiTable::ji_TreeSort>(cmd); }
void filebox(Command* cmd) { statement<&JiTable::ji_FileBox>(cmd); }
void fileboxadd2(Command* cmd) { statement<&JiTable::ji_FileBoxAdd2>(cmd); }
void columnboxadd(Command* cmd) { statement<&JiTable::ji_ColumnBoxAdd>(cmd); }
void columnboxremove(Command* cmd) { statement<&JiTable::ji_ColumnBoxRemove>(cmd); }
void fileboxclear(Command* cmd) { statement<&JiTable::ji_FileBoxClear>(cmd); }
void columnboxselect(Command* cmd) { statement<&JiTable::ji_ColumnBoxSelect>(cmd); }
void columnboxcolor(Command* cmd) { statement<&JiTable::ji_ColumnBoxColor>(cmd); }

// ---- text editor

void textedit(Command* cmd) { statement<&JiTable::ji_TextEdit>(cmd); }
void textadd(Command* cmd) { statement<&JiTable::ji_TextAdd>(cmd); }
void textset(Command* cmd) { statement<&JiTable::ji_TextSet>(cmd); }
void textset2(Command* cmd) { statement<&JiTable::ji_TextSet2>(cmd); }
void textset3(Command* cmd) { statement<&JiTable::ji_TextSet3>(cmd); }
void textcolor1(Command* cmd) { statement<&JiTable::ji_TextColor1>(cmd); }
void textcolor2(Command* cmd) { statement<&JiTable::ji_TextColor2>(cmd); }
void textclear(Command* cmd) { statement<&JiTable::ji_TextClear>(cmd); }

// ---- dialogs, services and localisation: these work without a window

void createalert(Command* cmd) { statement<&JiTable::ji_CreateAlert>(cmd, Window::not_needed); }
// Differs from the printer function below, which does need an open window.
void printerconfig(Command* cmd) { statement<&JiTable::ji_PrinterConfig>(cmd, Window::not_needed); }
void clipboardcopy(Command* cmd) { statement<&JiTable::ji_ClipboardCopy>(cmd, Window::not_needed); }
void soundplay(Command* cmd) { statement<&JiTable::ji_SoundPlay>(cmd, Window::not_needed); }
// Receives no command, so it passes the global current; the line recorded for the module is that
// command's.
void localize() { statement<&JiTable::ji_SetLocalize>(current, Window::not_needed); }
void localize2(Command* cmd) { statement<&JiTable::ji_SetLocalize2>(cmd, Window::not_needed); }

// ---- functions, one routine per code

namespace {

using Args = StackEntry* const*;

// WINDOW COUNT: the bridge's own count, no call.
void numwindows(const Command*, Args) { push_number(winopened); }
// Keeps the default check: without a window it raises an error instead of answering 0.
void windowgetnum(const Command* c, Args a) { query<&JiTable::ji_WindowGet>(c, a); }

// Events: none of them needs a window.
void getmessages(const Command* c, Args a) { query<&JiTable::ji_CheckMessages>(c, a, Window::not_needed); }
// With the check off, the module is called even when winopened is 0, so the answer then comes from
// the module and not from the bridge.
void getmousemessages(const Command* c, Args a) { query<&JiTable::ji_GetMouseMessages>(c, a, Window::not_needed); }
void keyboardmessages(const Command* c, Args a) { query<&JiTable::ji_KeyboardMessages>(c, a, Window::not_needed); }
void ismousein(const Command* c, Args a) { query<&JiTable::ji_IsMouseIn>(c, a, Window::not_needed); }
void messagesend(const Command* c, Args a) { query<&JiTable::ji_MessageSend>(c, a, Window::not_needed); }
void threadkill(const Command* c, Args a) { query<&JiTable::ji_ThreadKill>(c, a, Window::not_needed); }
void threadget(const Command* c, Args a) { query<&JiTable::ji_ThreadGet>(c, a, Window::not_needed); }

// Drawing.
void drawget1(const Command* c, Args a) { query_or_zero<&JiTable::ji_DrawGet1>(c, a); }
void drawget2(const Command* c, Args a) { query_or_zero<&JiTable::ji_DrawGet2>(c, a); }
// Unlike the two drawing queries above, this one calls the module without a window too, and so
// never takes the shortcut that pushes 0.
void drawget3(const Command* c, Args a) { query<&JiTable::ji_DrawGet3>(c, a, Window::not_needed); }
// Image and SVG creation are functions because their wrappers return a value, which is pushed for
// the program. They need a window, unlike drawget3.
void createimage(const Command* c, Args a) { query<&JiTable::ji_CreateImage>(c, a); }
void createimage2(const Command* c, Args a) { query<&JiTable::ji_CreateImage2>(c, a); }
void createsvg(const Command* c, Args a) { query<&JiTable::ji_CreateSVG>(c, a); }

// Containers.
void scrollbarget(const Command* c, Args a) { query_or_zero<&JiTable::ji_ScrollbarGet>(c, a); }
// Without a window the scroll bar and split view queries answer 0, while the stack and tab view
// queries that follow raise the no-window error.
void splitviewget(const Command* c, Args a) { query_or_zero<&JiTable::ji_SplitViewGet>(c, a); }
void stackviewget(const Command* c, Args a) { query<&JiTable::ji_StackViewGet>(c, a); }
void tabviewget(const Command* c, Args a) { query<&JiTable::ji_TabViewGet>(c, a); }

// Controls and menus.
void textcontrolget(const Command* c, Args a) { query<&JiTable::ji_TextControlGet>(c, a); }
void calendar2(const Command* c, Args a) { query<&JiTable::ji_Calendar2>(c, a); }
void spincontrolget(const Command* c, Args a) { query<&JiTable::ji_SpinControlGet>(c, a); }
void sliderget(const Command* c, Args a) { query<&JiTable::ji_SliderGet>(c, a); }
void colorcontrolget(const Command* c, Args a) { query<&JiTable::ji_ColorControlGet>(c, a); }
void popupmenu(const Command* c, Args a) { query<&JiTable::ji_PopUpMenu>(c, a); }

// Lists, text editor, dialogs, services and localisation.
void listboxget(const Command* c, Args a) { query<&JiTable::ji_ListboxGet>(c, a); }
void listboxcount(const Command* c, Args a) { query<&JiTable::ji_ListboxCount>(c, a); }
void dropboxget(const Command* c, Args a) { query<&JiTable::ji_DropBoxGet>(c, a); }
void dropboxcount(const Command* c, Args a) { query<&JiTable::ji_DropBoxCount>(c, a); }
void treeboxget(const Command* c, Args a) { query<&JiTable::ji_TreeboxGet>(c, a); }
void treeboxcount(const Command* c, Args a) { query<&JiTable::ji_TreeboxCount>(c, a); }
void columnboxget(const Command* c, Args a) { query<&JiTable::ji_ColumnBoxGet>(c, a); }
void columnboxcount(const Command* c, Args a) { query<&JiTable::ji_ColumnBoxCount>(c, a); }
void textget(const Command* c, Args a) { query<&JiTable::ji_TextGet>(c, a); }
void textget3(const Command* c, Args a) { query<&JiTable::ji_TextGet3>(c, a); }
void textget2(const Command* c, Args a) { query<&JiTable::ji_TextGet2>(c, a); }
// The only text editor query that answers 0 without a window; the others around it raise an error.
void textget4(const Command* c, Args a) { query_or_zero<&JiTable::ji_TextGet4>(c, a); }
void textget5(const Command* c, Args a) { query<&JiTable::ji_TextGet5>(c, a); }
// The alert, file panel and clipboard functions work without a window, in line with their
// statement counterparts above.
void newalert(const Command* c, Args a) { query<&JiTable::ji_NewAlert>(c, a, Window::not_needed); }
void getloadfilepanel(const Command* c, Args a) { query<&JiTable::ji_LoadFilePanel>(c, a, Window::not_needed); }
void getsavefilepanel(const Command* c, Args a) { query<&JiTable::ji_SaveFilePanel>(c, a, Window::not_needed); }
void getsavefilepanel2(const Command* c, Args a) { query<&JiTable::ji_SaveFilePanel2>(c, a, Window::not_needed); }
void clipboardpaste(const Command* c, Args a) { query<&JiTable::ji_ClipboardPaste>(c, a, Window::not_needed); }
void printer(const Command* c, Args a) { query<&JiTable::ji_Printer>(c, a); }
void gettranslation(const Command* c, Args a) { query<&JiTable::ji_Translate>(c, a, Window::not_needed); }

using FunctionRoutine = void (*)(const Command*, Args);

// The bridge routine of a GUI function code; null for any other code.
FunctionRoutine function_routine(int code) {
    // Left without a value on purpose of the switch: each case assigns it and the default returns,
    // so a new case must assign it too before its break.
    FunctionRoutine routine;
    switch (code) {
    case FN_WINDOW_COUNT:        routine = numwindows; break;
    case FN_WINDOW_GET:          routine = windowgetnum; break;
    case FN_MESSAGE:             routine = getmessages; break;
    case FN_MOUSE_MESSAGE:       routine = getmousemessages; break;
    case FN_KEYBOARD_MESSAGE:    routine = keyboardmessages; break;
    case FN_ISMOUSEIN:           routine = ismousein; break;
    case FN_MESSAGE_SEND:        routine = messagesend; break;
    case FN_THREAD_REMOVE:       routine = threadkill; break;
    case FN_THREAD_GET:          routine = threadget; break;
    // Codes and routine numbers don't match in these three lines: the code ending in GET3 goes to
    // drawget1, the plain one to drawget2 and the text one to drawget3.
    case FN_DRAW_GET3:           routine = drawget1; break;
    case FN_DRAW_GET:            routine = drawget2; break;
    case FN_DRAW_GET_STR:        routine = drawget3; break;
    case FN_DRAW_IMAGE:          routine = createimage; break;
    case FN_DRAW_IMAGE6:         routine = createimage2; break;
    case FN_SVG:                 routine = createsvg; break;
    case FN_SCROLLBAR_GET:       routine = scrollbarget; break;
    case FN_SPLITVIEW_GET:       routine = splitviewget; break;
    case FN_STACKVIEW_GET:       routine = stackviewget; break;
    case FN_TABVIEW_GET:         routine = tabviewget; break;
    case FN_TEXTCONTROL_GET:     routine = textcontrolget; break;
    case FN_CALENDAR_GET:        routine = calendar2; break;
    case FN_SPINCONTROL_GET:     routine = spincontrolget; break;
    case FN_SLIDER_GET:          routine = sliderget; break;
    case FN_COLORCONTROL_GET:    routine = colorcontrolget; break;
    case FN_POPUPMENU:           routine = popupmenu; break;
    case FN_LISTBOX_GET:         routine = listboxget; break;
    case FN_LISTBOX_COUNT:       routine = listboxcount; break;
    case FN_DROPBOX_GET:         routine = dropboxget; break;
    case FN_DROPBOX_COUNT:       routine = dropboxcount; break;
    case FN_TREEBOX_GET:         routine = treeboxget; break;
    case FN_TREEBOX_COUNT:       routine = treeboxcount; break;
    case FN_COLUMNBOX_GET:       routine = columnboxget; break;
    case FN_COLUMNBOX_COUNT:     routine = columnboxcount; break;
    case FN_TEXTEDIT_GET_STR:    routine = textget; break;
    // The numbers cross here too: STR2 goes to textget3, the plain GET to textget2, NUM3 to
    // textget4 and STR3 to textget5.
    case FN_TEXTEDIT_GET_STR2:   routine = textget3; break;
    case FN_TEXTEDIT_GET:        routine = textget2; break;
    case FN_TEXTEDIT_GET_NUM3:   routine = textget4; break;
    case FN_TEXTEDIT_GET_STR3:   routine = textget5; break;
    case FN_ALERT:               routine = newalert; break;
    case FN_FILEPANEL_LOAD:      routine = getloadfilepanel; break;
    case FN_FILEPANEL_SAVE:      routine = getsavefilepanel; break;
    case FN_FILEPANEL_SAVE2:     routine = getsavefilepanel2; break;
    case FN_CLIPBOARD_PASTE:     routine = clipboardpaste; break;
    case FN_PRINTER:             routine = printer; break;
    case FN_TRANSLATE:           routine = gettranslation; break;
    // The null tells both functions below that the code is not a GUI function, so a new function
    // stays unknown to them until it has a case here.
    default:                     return nullptr;
    }
    return routine;
}

}  // namespace

// True means only that the code belongs to the GUI, not that the call succeeded: a routine that
// raised an error and pushed nothing still gives true. On false nothing has been called or pushed.
// args must hold the values already popped, in source order.
bool gui_function(int code, StackEntry* const* args, const Command* cmd) {
    FunctionRoutine routine = function_routine(code);
    if (!routine) return false;
    routine(cmd, args);
    return true;
}

// Uses the same lookup as gui_function, so the two cannot disagree about a code. It runs no
// routine and makes no window check, so it can be asked at any time.
bool gui_function_code(int code) { return function_routine(code) != nullptr; }

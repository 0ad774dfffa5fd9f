// The GUI command bridge, the core's side of every GUI statement and GUI
// function: each routine checks that a window is open (where its statement
// needs one), takes its arguments, records the line and calls its ji_
// wrapper (gui/ji_functions.def) with the arguments in source order. No Qt
// here: the wrappers live in the GUI module.
#pragma once

struct Command;
struct StackEntry;

// The creator of WINDOW OPEN; every other GUI statement is created by
// add_command alone.
void create_openwin();

// The GUI functions of the FUNCTION dispatcher. args[0] is the first
// argument as written, already popped and still readable; cmd gives the line
// and the library for messages. Pushes one result, or reports an ERROR and
// pushes nothing. Returns false, having touched nothing, if code is not a
// GUI function.
bool gui_function(int code, StackEntry* const* args, const Command* cmd);
// Whether code is one of those GUI functions.
bool gui_function_code(int code);

// Statement bridges, one per GUI command kind, named after the kind. They
// pop their arguments from the value stack.

// windows
void openwin(Command* cmd);
void closewin(Command* cmd);
void setlayout(Command* cmd);
void winset1(Command* cmd);
void winset3(Command* cmd);
void winset4(Command* cmd);
void winshow(Command* cmd);
void winhide(Command* cmd);

// drawing
void drawtext(Command* cmd);
void drawdot(Command* cmd);
void drawline(Command* cmd);
void drawrect(Command* cmd);
void drawcircle(Command* cmd);
void drawellipse(Command* cmd);
void drawcurve(Command* cmd);
void drawclear(Command* cmd);
void winset2(Command* cmd);
void drawset1(Command* cmd);
void drawset2(Command* cmd);
void drawset3(Command* cmd);

// containers
void view(Command* cmd);
void winclear(Command* cmd);
void dropzone(Command* cmd);
void boxview(Command* cmd);
void tab(Command* cmd);
void tabadd(Command* cmd);
void tabset(Command* cmd);
void tabdel(Command* cmd);
void splitview1(Command* cmd);
void splitview2(Command* cmd);
void splitview3(Command* cmd);
void stackview1(Command* cmd);
void stackview2(Command* cmd);
void scrollbar(Command* cmd);
void scrollbarset1(Command* cmd);
void scrollbarset2(Command* cmd);

// controls
void createbutton(Command* cmd);
void buttonimage(Command* cmd);
void createcheckbox(Command* cmd);
void checkboximage(Command* cmd);
void checkboxset(Command* cmd);
void createradiobutton(Command* cmd);
void radioset(Command* cmd);
void createtextcontrol(Command* cmd);
void textcontrol2(Command* cmd);
void textcontrol3(Command* cmd);
void textcontrol4(Command* cmd);
void createtext(Command* cmd);
void slider1(Command* cmd);
void slider2(Command* cmd);
void slider3(Command* cmd);
void slider4(Command* cmd);
void slider5(Command* cmd);
void slider6(Command* cmd);
void colorcontrol1(Command* cmd);
void colorcontrol2(Command* cmd);
void spincontrol1(Command* cmd);
void spincontrol2(Command* cmd);
void calendar1(Command* cmd);
void calendar3(Command* cmd);
void texturl1(Command* cmd);
void texturl2(Command* cmd);
void tooltip(Command* cmd);
void tooltipcolor(Command* cmd);
void option1(Command* cmd);
void option2(Command* cmd);
void option4(Command* cmd);
void option5(Command* cmd);

// menus
void createmenu(Command* cmd);
void menu2(Command* cmd);
void menu3(Command* cmd);
void submenu1(Command* cmd);
void submenu2(Command* cmd);
void submenu3(Command* cmd);

// list and drop boxes
void createlistbox(Command* cmd);
void listboxadd1(Command* cmd);
void listboxadd2(Command* cmd);
void removeitem(Command* cmd);
void listboxremove(Command* cmd);
void clearitems(Command* cmd);
void listboxselect(Command* cmd);
void listsort(Command* cmd);
void createdropbox(Command* cmd);
void createitem(Command* cmd);
void dropboxremove(Command* cmd);
void dropboxclear(Command* cmd);
void dropboxselect(Command* cmd);

// tree and column boxes
void treebox1(Command* cmd);
void treebox2(Command* cmd);
void treebox3(Command* cmd);
void treebox12(Command* cmd);
void treebox4(Command* cmd);
void treebox5(Command* cmd);
void treebox8(Command* cmd);
void treebox9(Command* cmd);
void treebox7(Command* cmd);
void treebox10(Command* cmd);
void treebox11(Command* cmd);
void treesort(Command* cmd);
void filebox(Command* cmd);
void fileboxadd2(Command* cmd);
void columnboxadd(Command* cmd);
void columnboxremove(Command* cmd);
void fileboxclear(Command* cmd);
void columnboxselect(Command* cmd);
void columnboxcolor(Command* cmd);

// text editor
void textedit(Command* cmd);
void textadd(Command* cmd);
void textset(Command* cmd);
void textset2(Command* cmd);
void textset3(Command* cmd);
void textcolor1(Command* cmd);
void textcolor2(Command* cmd);
void textclear(Command* cmd);

// dialogs, services and localisation
void createalert(Command* cmd);
void printerconfig(Command* cmd);
void clipboardcopy(Command* cmd);
void soundplay(Command* cmd);
void localize();  // LOCALIZE takes nothing; a failure names the current command
void localize2(Command* cmd);

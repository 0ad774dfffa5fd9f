// Documentation lines: collected while compiling the main program, offered
// to it as docu$().
#include "frontend/frontend.h"
#include "interpreter/array.h"
#include "interpreter/command.h"
#include "interpreter/memory.h"
#include "interpreter/startup.h"
#include "interpreter/symbol.h"

// Links the DOCU commands in the order they are added and counts them, so that create_docu_array
// can size the array first and fill it in one walk.
static Command* docufirst = nullptr;
static Command* docuhead = nullptr;
static int docucount = 0;

void init_docu() {
    docufirst = docuhead = nullptr;
    docucount = 0;
}

void create_docu(const char* text) {
    if (inlib) return;
    Command* cmd = add_command(CommandType::DOCU, nullptr);
    cmd->payload = my_strdup(text ? text : "");
    if (docuhead) docuhead->next_linked = cmd;
    else docufirst = cmd;
    docuhead = cmd;
    ++docucount;
}

void create_docu_array() {
    Symbol* sym = get_sym("main.docu$", SYM_ARRAY, 3);
    // An array that already exists is kept, so lines added after it was built do not appear in it.
    if (sym->data) return;
    Array* a = create_array('s', 1);
    // Element 0 holds an empty string: three lines give a bound of 4, with texts at 1 to 3.
    a->bounds[0] = docucount + 1;
    char** elements = static_cast<char**>(my_malloc(sizeof(char*) * (docucount + 1)));
    elements[0] = my_strdup("");
    int i = 1;
    for (Command* cmd = docufirst; cmd; cmd = cmd->next_linked) {
        elements[i++] = my_strdup(static_cast<const char*>(cmd->payload));
    }
    a->elements = elements;
    sym->data = a;
}

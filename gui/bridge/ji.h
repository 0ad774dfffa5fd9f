// The one header through which the core reaches the GUI module. Plain C
// types only: no Qt type or header may appear here, so that the core stays
// free of Qt and the module can be loaded with dlopen.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// What the core offers the module. Filled by the loader, valid for the
// whole run.
struct JiHost {
    unsigned size;  // sizeof(JiHost): a module built against another layout is refused
    // Called by the module on the interpreter thread when a statement needs
    // the platform: asks the main thread to create the application and run
    // its event loop, and returns once it runs. When the application cannot
    // start (no display), the error is reported and the program ends here.
    void (*start_application)(void);
    // Called by the module on the main thread from run_application: failure
    // is null once the application object exists, else the reason it could
    // not be created. After a failure the main thread must not return.
    void (*application_ready)(const char* failure);
    // Leaves the full-screen terminal before a GUI error is written.
    void (*leave_terminal)(void);
};

// What the module offers the core: its main-thread entry and the ji_
// wrappers of ji_functions.def. A null wrapper is not implemented yet.
struct JiTable {
    unsigned size;  // sizeof(JiTable)
    // Main thread: creates the application, calls host->application_ready,
    // runs the event loop and returns the program's exit code.
    int (*run_application)(int argc, char** argv);
#define JI(ret, name, params) ret(*name) params;
#include "gui/bridge/ji_functions.def"
#undef JI
};

// The module's one exported symbol: returns its table, keeping host.
typedef const struct JiTable* (*JiTableGetter)(const struct JiHost* host);
#define JI_TABLE_GETTER "jov_gui_table"

#ifdef __cplusplus
}
#endif

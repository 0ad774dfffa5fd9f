/* The GUI module's file, carried inside the jov executable in a section
   that no segment loads: a program that uses no GUI maps none of it, and a
   bound program (a copy of the executable) carries it along. The loader
   reads it from the file when no module is found on disk. */
        .section .jov.gui_module,"",@progbits
        .incbin JOV_EMBEDDED_MODULE
        .section .note.GNU-stack,"",@progbits

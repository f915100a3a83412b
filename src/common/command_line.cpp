// The demo's and the tour's command line: only the display's kind can be chosen; the
// last of --window and --fullscreen wins, as with most programs' repeated options.
#include "command_line.h"

#include <vemo2gl/toolkit.h>

#include <cstdio>
#include <cstring>

int command_line::display_options(const char *program, int argc, char **argv, int *options)
{
    *options = 0;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--window") == 0) {
            *options |= VEMO_WINDOW;
        } else if (std::strcmp(argv[i], "--fullscreen") == 0) {
            *options &= ~VEMO_WINDOW;
        } else {
            std::fprintf(stderr,
                         "%s: unknown argument \"%s\"\n"
                         "  usage: %s [--window | --fullscreen]   (full screen by default)\n",
                         program, argv[i], program);
            return 2;
        }
    }
    return 0;
}

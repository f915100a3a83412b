// The command line the demo and the tour share: --window or --fullscreen (the default).
#ifndef VEMO2GL_COMMAND_LINE_H
#define VEMO2GL_COMMAND_LINE_H

namespace command_line {
// Reads argv into vemo_start_with's options. Returns 0, or after a message on stderr
// naming `program` and what it takes, the exit status 2 for an argument it does not know.
int display_options(const char *program, int argc, char **argv, int *options);
}

#endif

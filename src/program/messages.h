// The toolkit's messages: every one goes through say(), which keeps it as the last
// message (vemo_last_error) and hands it to the game's handler, or writes it to stderr.
// State: the program name messages begin with, the last message and the handler.
#ifndef VEMO2GL_PROGRAM_MESSAGES_H
#define VEMO2GL_PROGRAM_MESSAGES_H

namespace vemo2gl::detail::program {
// The name the toolkit's own messages begin with: vemo_start's, until then "vemo2gl".
const char *program_name();
void set_program_name(const char *name);
// One message, printf-style, without the final newline; it may hold several lines.
void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
}

#endif

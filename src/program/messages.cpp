// The toolkit's messages: kept as the last one, then written to stderr or handed to the
// function a game chose (vemo_set_message_handler), one call per message.
// State: the program name, the last message and the handler with its data.
#include "program/messages.h"

#include <vemo2gl/toolkit.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
char name_text[64] = "vemo2gl";                    // what messages begin with
char last_message[1024] = "";                      // the last message, without newline
void (*handler)(void *, const char *) = nullptr;   // the game's, or null for stderr
void *handler_data = nullptr;                      // handed back to it
}

const char *vemo2gl::detail::program::program_name() { return name_text; }

void vemo2gl::detail::program::set_program_name(const char *name)
{
    std::snprintf(name_text, sizeof name_text, "%s", name);
}

void vemo2gl::detail::program::say(const char *format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(last_message, sizeof last_message, format, args);
    va_end(args);
    if (handler)
        handler(handler_data, last_message);
    else
        std::fprintf(stderr, "%s\n", last_message);
}

const char *vemo_last_error() { return last_message; }

void vemo_set_message_handler(void (*fn)(void *data, const char *message), void *data)
{
    handler = fn;
    handler_data = fn ? data : nullptr;
}

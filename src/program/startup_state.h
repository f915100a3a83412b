// What the start-up shares with the display: the X handlers of the program's own window.
#ifndef VEMO2GL_PROGRAM_STARTUP_STATE_H
#define VEMO2GL_PROGRAM_STARTUP_STATE_H

namespace vemo2gl::detail::program {
// After every display that opens: puts the handlers for a lost X server and for a window
// destroyed by another client (back) in place, since AllegroGL installs its own X error
// handler while it makes a window. Does nothing unless vemo_start has run.
void watch_display();
}

#endif

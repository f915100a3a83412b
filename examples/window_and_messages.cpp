// A game's desktop life: it starts in a window (vemo_start_with and VEMO_WINDOW), F
// switches between the window and full screen by calling gfxGL again, and the toolkit's
// messages come to the game's own function, which shows the last one on the screen
// instead of leaving it on stderr; vemo_last_error has it too. Esc or the close button
// quits.
//
// Run build/examples/window_and_messages.
#include <vemo2gl/toolkit.h>

#include <stdio.h>

namespace {
char shown[256] = "no message yet";   // the last message, first line, for the screen

void on_message(void *data, const char *message)
{
    // The first line of the message; the rest is advice for a terminal.
    int *count = static_cast<int *>(data);
    *count += 1;
    snprintf(shown, sizeof shown, "%.*s", 200, message);
    for (char *c = shown; *c; c++)
        if (*c == '\n')
            *c = '\0';
}
}

int main()
{
    int messages = 0;
    vemo_set_message_handler(on_message, &messages);
    if (const int status = vemo_start_with("window_and_messages", VEMO_WINDOW)) {
        // Nothing could be shown: the terminal gets the message after all.
        fprintf(stderr, "%s\n", vemo_last_error());
        return status;
    }
    // Asking for a picture that is not there gives a message, which lands above.
    BITMAP *missing = vemo_load_picture("window_and_messages", "not-here.bmp", NULL);
    if (missing)
        destroy_bitmap(missing);

    int fullscreen = 0;
    while (!key[KEY_ESC] && !vemo_quitting()) {
        while (keypressed()) {
            if ((readkey() >> 8) == KEY_F) {
                fullscreen = !fullscreen;
                gfxGL(640, 480, fullscreen, 32);
                if (!vemo_display_ok()) {
                    // The message handler has the reason; there is no display to show it.
                    fprintf(stderr, "%s\n", vemo_last_error());
                    vemo_end();
                    return 1;
                }
            }
        }
        clear_to_color(buf, makecol(30, 110, 90));
        textprintf_ex(buf, font, 20, 20, makecol(255, 255, 255), -1, "%s; F switches",
                      fullscreen ? "full screen (or a window where it cannot be had)" : "a window");
        textprintf_ex(buf, font, 20, 40, makecol(255, 255, 255), -1,
                      "%d message(s), last:", messages);
        textout_ex(buf, font, shown, 20, 56, makecol(255, 230, 120), -1);
        doublebuffering();
        rest(16);
    }
    return vemo_end();
}
END_OF_MAIN()

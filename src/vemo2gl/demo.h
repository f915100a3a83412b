// The demo's start-up, one iteration of its loop, and the whole run, kept apart from the
// program's entry so that tests can drive the loop themselves.
#ifndef VEMO2GL_DEMO_H
#define VEMO2GL_DEMO_H

#include <vemo2gl/toolkit.h>

namespace demo {
extern BITMAP *fondale;   // background, from "vemo2b.bmp"
extern BITMAP *bit;       // player sprite, from "vemo2c.bmp"
extern BITMAP *bit3;      // obstacle picture, from "vemo2a.bmp"
extern PALETTE colori;    // filled by every load_bitmap
extern int x, y;          // player position
extern int x2, y2;        // obstacle position
extern int tolleranza;    // how far a rejected step is taken back
extern int cont;          // last collision result

// Brings up Allegro, the keyboard, the display (vemo_start_with these options, full
// screen by default) and the pictures. Returns 0 when the loop can start; otherwise it
// has told the user why on stderr and returns the exit status.
int start(int options = 0);
// One iteration of the loop: present the previous frame, draw the next, move the player.
void frame();
// The whole program: start-up (vemo_start_with these options), the loop at 60 frames a
// second until a press of Esc or a request to quit (vemo_quitting), shut-down. Returns
// the exit status.
int run(int options);
}

#endif

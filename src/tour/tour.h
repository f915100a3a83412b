// The tour: a second program beside the demo that shows the toolkit's routines one scene
// at a time, with music throughout.
#ifndef VEMO2GL_TOUR_H
#define VEMO2GL_TOUR_H

namespace tour {
// The whole program: start-up (vemo_start_with these options), the scenes until Esc,
// shut-down. Returns the exit status.
int run(int options);
}

#endif

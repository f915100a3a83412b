// The tour: a second program beside the demo that shows the toolkit's routines one scene
// at a time, with music throughout.
#ifndef VEMO2GL_TOUR_H
#define VEMO2GL_TOUR_H

// The whole program: start-up (vemo_start_with these options), the scenes until Esc,
// shut-down. Returns the exit status.
int tour_run(int options);

#endif

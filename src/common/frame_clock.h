// The frame clock of the demo and the tour: Allegro's timer ticks at the frame rate and
// each frame waits, resting, for the next tick, so the programs run at the same pace on
// every machine and leave the CPU idle between frames.
#ifndef VEMO2GL_FRAME_CLOCK_H
#define VEMO2GL_FRAME_CLOCK_H

namespace frame_clock {
// Starts the ticks, `rate` a second; Allegro's timer must be installed (gfxGL does).
// Returns 0, or -1 when Allegro has no timer slot left.
int start(int rate);
// Returns at the first tick after the previous call returned, or at once when one has
// already come; ticks missed by a slow frame are not made up.
void wait();
}

#endif

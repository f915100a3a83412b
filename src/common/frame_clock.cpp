// The frame clock: a tick counter that Allegro's timer thread advances, and a wait that
// rests a millisecond at a time until it has moved.
// State: the tick count and the count at the end of the last wait.
#include "frame_clock.h"

#include <vemo2gl/toolkit.h>

namespace frame_clock {
volatile int ticks = 0;   // advanced by the timer, `rate` a second
int shown = 0;            // ticks when the last wait ended
}

namespace {
void tick() { frame_clock::ticks = frame_clock::ticks + 1; }
}

int frame_clock::start(int rate)
{
    shown = ticks;
    return install_int_ex(tick, BPS_TO_TIMER(rate));
}

void frame_clock::wait()
{
    while (ticks == shown)
        rest(1);
    shown = ticks;
}

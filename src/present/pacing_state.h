// Module state of the paced presentation, exposed for tests, with the four seams it
// reaches the outside world through: the calendar clock, the steady clock the shown rate
// is measured on, and the two kinds of wait. The program leaves them at their defaults
// (time, CLOCK_MONOTONIC, vsync, glClear); a test may point them at its own functions to
// drive the clocks and count the waits.
#ifndef VEMO2GL_PACING_STATE_H
#define VEMO2GL_PACING_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::pacing {
extern int tempo1;             // calendar second the current period began; 0: none running
extern int fps;                // calls counted in the current period
extern int fps1;               // count of the last completed period; the number shown
extern int misuratore;         // completed periods whose count fell outside the band
extern int fps3;               // count of the last out-of-band period
extern int rallentatore;       // slow-down factor; may go negative
extern int frame;              // wait multiplier of the current call
extern int intervallo;         // wait-loop counter
extern int arrtext;            // 1 once bittext2 exists
extern BITMAP *bittext2;       // 128 x 16 overlay bitmap
extern char score[80];         // text of the overlay
extern double counted_since;   // steady-clock second of the current count's first call
extern int shown_rate;         // frames per second of the last period: the number shown

extern int (*calendar_second)();     // current calendar second
extern double (*steady_seconds)();   // a steady clock, in seconds
extern void (*retrace_wait)();       // one wait of mode 0
extern void (*clear_wait)();         // one wait of mode 1
}

#endif

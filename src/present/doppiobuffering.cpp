// Paced end of frame. Counts calls in measuring periods of about two calendar seconds,
// steers a slow-down factor toward a wanted count per period by inserting waits
// (vertical retraces, or extra GL buffer clears), can stamp the measured rate into the
// frame's top-left corner, then copies the frame to its destination and clears it.
// The regulator works on the count per period, which at a steady rate is about twice the
// frames per second (a period lasts about two seconds); the overlay shows frames per
// second: the last period's count divided by the real time it took, from its first
// counted call to the call that closed it, on a steady clock.
// State: the regulator's counters below, the rate shown and the overlay bitmap, made at
// first use.
#include "present/pacing_state.h"

#include "internal.h"

#include <alleggl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
int real_second() { return static_cast<int>(std::time(nullptr)); }

double real_steady_seconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Without a display there is no retrace to wait for (and vsync would call into a
// driver that is not there).
void real_retrace_wait()
{
    if (gfx_driver)
        vsync();
}

void real_clear_wait() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

// blit(buffer, dest, 0, 0, 0, 0, w, h): between two separate 32-bit memory bitmaps row by
// row with copy_pixels, as blit clips it (to the buffer's size and the destination's clip
// rectangle, each pixel to the same place); anything else through blit itself.
void copy_frame(BITMAP *buffer, BITMAP *dest, int w, int h)
{
    using vemo2gl::detail::plain_32bit;
    if (!plain_32bit(buffer) || !plain_32bit(dest) || !dest->clip || is_same_bitmap(buffer, dest)) {
        blit(buffer, dest, 0, 0, 0, 0, w, h);
        return;
    }
    const int left = dest->cl > 0 ? dest->cl : 0;
    const int top = dest->ct > 0 ? dest->ct : 0;
    const int right = std::min({w, buffer->w, dest->cr});
    const int bottom = std::min({h, buffer->h, dest->cb});
    for (int y = top; y < bottom && left < right; y++)
        vemo2gl::detail::copy_pixels(vemo2gl::detail::row32(dest, y) + left,
                                     vemo2gl::detail::row32(buffer, y) + left,
                                     static_cast<std::size_t>(right - left));
}

}

namespace vemo2gl::detail::pacing {
int tempo1 = 0;
int fps = 0;
int fps1 = 0;
int misuratore = 0;
int fps3 = 0;
int rallentatore = 0;
int frame = 0;
int intervallo = 0;
int arrtext = 0;
BITMAP *bittext2 = nullptr;
char score[80] = "";
double counted_since = 0.0;
int shown_rate = 0;

int (*calendar_second)() = real_second;
double (*steady_seconds)() = real_steady_seconds;
void (*retrace_wait)() = real_retrace_wait;
void (*clear_wait)() = real_clear_wait;

namespace {
void doppiobuffering(int target, BITMAP *buffer, BITMAP *dest, int show, int reset, int mode)
{
    // No frame to finish: nothing is counted, drawn or copied.
    if (!buffer || !dest)
        return;
    if (reset == 1) {
        misuratore = 0;
        rallentatore = 0;
        fps3 = 0;
        fps = 0;
    }
    // A negative target goes the way of 0: every period would count above it, and the
    // slow-down would grow by a step each period without end.
    if (target <= 0)
        target = 32767;

    if (tempo1 == 0)
        tempo1 = calendar_second();
    // A period closes at the first call in its third calendar second; that call is
    // counted in the next period, which the following call opens.
    if (calendar_second() - 1 > tempo1) {
        tempo1 = 0;
        fps1 = fps;
        const double length = steady_seconds() - counted_since;
        shown_rate = length > 0.0 ? vemo2gl::detail::saturated(std::llround(fps1 / length)) : fps1;
        // The first guess: half the ratio of measured to wanted count.
        if (misuratore == 0)
            rallentatore = (fps1 / target) / 2;
        if (target < fps1 - 2 || target > fps1 + 2) {
            misuratore += 1;
            fps3 = fps1;
            if (fps1 < target)
                rallentatore -= 1;
            if (fps1 > target)
                rallentatore += 1;
        }
        fps = 0;
    }
    fps += 1;
    if (fps == 1)
        counted_since = steady_seconds();

    if (mode == 0)
        frame = 1;
    else if (mode == 1)
        // Products of the regulator's counters grow with every out-of-band period: they
        // are worked out wide and held to the int range rather than let wrap.
        frame = saturated(static_cast<long long>(fps3) * misuratore);

    if (mode == 0 || mode == 1) {
        const int waits = saturated(static_cast<long long>(rallentatore) * frame);
        void (*wait)() = mode == 0 ? retrace_wait : clear_wait;
        for (intervallo = 1; intervallo <= waits; intervallo++) {
            wait();
            if (intervallo == INT_MAX)
                break;
        }
    }

    if (show == 1) {
        if (arrtext == 0) {
            bittext2 = create_bitmap(128, 16);
            if (bittext2) {
                rectfill(bittext2, 0, 0, 128, 16, mask_colour());
                arrtext = 1;
            }
        }
        if (arrtext == 1) {
            std::snprintf(score, sizeof score, "FPS: %d ", shown_rate);
            textout_ex(bittext2, font, score, 0, 0, makecol(255, 255, 255), mask_colour());
            draw_sprite(buffer, bittext2, 10, 10);
            rectfill(bittext2, 0, 0, 128, 16, mask_colour());
        }
    }

    copy_frame(buffer, dest, SCREEN_W, SCREEN_H);
    clear(buffer);
}
}
}   // namespace vemo2gl::detail::pacing

// The toolkit's doppiobuffering (toolkit.h).
void doppiobuffering(int target, BITMAP *buffer, BITMAP *dest, int show, int reset, int mode)
{
    vemo2gl::detail::pacing::doppiobuffering(target, buffer, dest, show, reset, mode);
}

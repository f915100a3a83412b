// Two-layer fade: each call shows the frame composed by the previous call, then composes
// the next one in `work` by laying A and then B over black with the translucency blender.
// The caller steps the level; the fade keeps no run of its own.
#include "dissolvenza_state.h"

#include "colour_standin.h"

namespace fade {
int dissflag = 0;
}

using namespace fade;
using transitions::ColourStandin;

void dissolvenza(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB,
                 int colB, int w, int h, int level)
{
    // What reaches dest trails the level by one call: this is last call's frame.
    blit(work, dest, 0, 0, 0, 0, w, h);
    clear(work);
    // The very first frame is composed into work like every other, so the second call
    // shows it.
    if (dissflag == 0)
        dissflag = 1;

    // A at weight (255 - level) over black, then B at weight level over that: A's share
    // ends near ((255 - level) / 255)^2, so middle levels come out darker than an even
    // mix. Magenta pixels of either picture are skipped and leave what lies beneath.
    {
        ColourStandin a(imgA, colA, w, h);
        set_trans_blender(0, 0, 0, 255 - level);
        draw_trans_sprite(work, a.get(), 0, 0);
    }
    ColourStandin b(imgB, colB, w, h);
    set_trans_blender(0, 0, 0, level);
    draw_trans_sprite(work, b.get(), 0, 0);
}

// The three transitions between two pictures, one after another and round again: a fade
// (dissolvenza) from the day picture to the night one, random blocks (dissolvcas) back to
// day, falling columns (dissolvworm) to night, and so on. Each frame rests 16 ms after
// it is shown, about 60 frames a second. Both pictures are drawn here in code. Esc or
// the close button quits.
//
// Run build/examples/transitions.
#include <vemo2gl/toolkit.h>

#include <cstdio>

namespace {
constexpr int kW = 640, kH = 480;

// A sunny landscape, and the same hills at night.
BITMAP *make_picture(bool night)
{
    BITMAP *p = create_bitmap(kW, kH);
    if (!p)
        return nullptr;
    for (int y = 0; y < kH; y++) {
        const int v = y * 255 / kH;
        hline(p, 0, y, kW - 1,
              night ? makecol(10, 10, 40 + v / 4) : makecol(90 + v / 3, 160 + v / 4, 255));
    }
    if (night) {
        for (int i = 0; i < 120; i++)
            putpixel(p, (i * 197) % kW, (i * 89) % 300, makecol(255, 255, 220));
        circlefill(p, 500, 90, 36, makecol(230, 230, 200));
    } else {
        circlefill(p, 120, 100, 50, makecol(255, 220, 60));
    }
    const int hill = night ? makecol(20, 50, 30) : makecol(60, 170, 70);
    circlefill(p, 160, 620, 300, hill);
    circlefill(p, 520, 660, 320, hill);
    return p;
}

enum Stage { FADE, BLOCKS, COLUMNS, STAGES };
const char *const kNames[STAGES] = {"dissolvenza: a fade", "dissolvcas: random blocks",
                                    "dissolvworm: falling columns"};
}

int main()
{
    if (const int status = vemo_start("transitions"))
        return status;
    BITMAP *day = make_picture(false);
    BITMAP *night = make_picture(true);
    BITMAP *work = create_bitmap(kW, kH);   // where the transitions compose
    if (!day || !night || !work) {
        std::fprintf(stderr, "transitions: out of memory\n");
        vemo_end();
        return 1;
    }
    blit(day, work, 0, 0, 0, 0, kW, kH);

    int stage = FADE;
    int level = 0;   // the fade's level, 0 (from) to 255 (to)
    int hold = 0;    // frames left to show a finished transition
    BITMAP *from = day, *to = night;
    bool quit = false;
    while (!quit && !vemo_quitting()) {
        // Esc is a press, taken from Allegro's keyboard buffer so that no tap is missed.
        while (keypressed())
            if (readkey() >> 8 == KEY_ESC)
                quit = true;

        // doublebuffering() leaves buf black, so every frame puts a whole picture in it.
        if (hold > 0) {
            blit(to, buf, 0, 0, 0, 0, kW, kH);
            if (--hold == 0) {
                // On to the next transition, the other way.
                stage = (stage + 1) % STAGES;
                BITMAP *was = from;
                from = to;
                to = was;
                level = 0;
                // The fade's first call shows what work holds: the picture it starts from.
                blit(from, work, 0, 0, 0, 0, kW, kH);
            }
        } else {
            bool ended = false;
            switch (stage) {
            case FADE:
                // Levels 0, 4, ..., 252, then 255. Each call shows the frame the one
                // before it composed, so the fade is over on the second call at 255.
                dissolvenza(work, buf, from, 0, to, 0, kW, kH, level < 255 ? level : 255);
                level += 4;
                ended = level > 255 + 4;
                break;
            case BLOCKS:
                // 40 x 40 blocks: (640 x 480 / 1600) x 2 = 384 calls, about 6 seconds.
                ended = dissolvcas(work, buf, from, 0, to, 0, kW, kH, 40) == 1;
                break;
            case COLUMNS:
                ended = dissolvworm(work, buf, from, 0, to, 0, kW, kH, 8, 16) == 1;
                break;
            }
            if (ended) {
                // The ending call of dissolvcas writes nothing, and buf was cleared:
                // the finished picture is put up here, for all three alike.
                blit(to, buf, 0, 0, 0, 0, kW, kH);
                hold = 90;
            }
        }
        rectfill(buf, 0, 0, kW - 1, 23, makecol(230, 230, 230));
        textout_ex(buf, font, kNames[stage], 10, 8, makecol(0, 0, 0), -1);

        doublebuffering();
        rest(16);
    }
    destroy_bitmap(work);
    destroy_bitmap(night);
    destroy_bitmap(day);
    return vemo_end();
}
END_OF_MAIN()

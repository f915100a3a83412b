// The three transitions exactly as first written: the fade with two translucent sprite
// draws through Allegro's blender, the block dissolve with one blit of B's block and two
// whole blits a call, the column dissolve with one strip of A per column, B copied whole
// and one strip blit per column every call.
#include "reference.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {
// Picture img, or while it lives a w x h bitmap cleared to col when img is null.
struct Standin {
    BITMAP *own = nullptr;
    BITMAP *pic;
    Standin(BITMAP *img, int col, int w, int h) : pic(img)
    {
        if (!img) {
            own = pic = create_bitmap(w, h);
            clear_to_color(own, col);
        }
    }
    ~Standin()
    {
        if (own)
            destroy_bitmap(own);
    }
};
}

namespace reference_fade {
int dissflag = 0;

void dissolvenza(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB,
                 int colB, int w, int h, int level)
{
    blit(work, dest, 0, 0, 0, 0, w, h);
    clear(work);
    if (dissflag == 0)
        dissflag = 1;
    {
        Standin a(imgA, colA, w, h);
        set_trans_blender(0, 0, 0, 255 - level);
        draw_trans_sprite(work, a.pic, 0, 0);
    }
    Standin b(imgB, colB, w, h);
    set_trans_blender(0, 0, 0, level);
    draw_trans_sprite(work, b.pic, 0, 0);
}
}

namespace reference_block_dissolve {
int dispixflag = 0;
BITMAP *dispixdest3 = nullptr;
double dispixciclo = 0.0;
int disrandx = 0, disrandy = 0;

namespace {
void end_run()
{
    if (dispixdest3)
        destroy_bitmap(dispixdest3);
    dispixdest3 = nullptr;
    disrandx = disrandy = 0;
    dispixflag = 0;
    dispixciclo = 0.0;
}
}

int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB,
               int w, int h, int block)
{
    if (w <= 0 || h <= 0 || block <= 0) {
        end_run();
        return 1;
    }
    const double calls = (static_cast<long long>(w) * h / (block * block)) * 2;
    disrandx = std::rand() % w - block;
    disrandy = std::rand() % h - block;
    if (dispixflag && (dispixdest3->w != w || dispixdest3->h != h))
        end_run();
    if (dispixflag == 0) {
        dispixdest3 = create_bitmap(w, h);
        clear(dispixdest3);
        Standin a(imgA, colA, w, h);
        blit(a.pic, dispixdest3, 0, 0, 0, 0, w, h);
        dispixflag = 1;
    }
    Standin b(imgB, colB, w, h);
    dispixciclo += 1;
    if (dispixciclo < calls)
        blit(b.pic, dispixdest3, disrandx, disrandy, disrandx, disrandy, block, block);
    if (dispixciclo == calls)
        blit(b.pic, dispixdest3, 0, 0, 0, 0, w, h);
    blit(dispixdest3, work, 0, 0, 0, 0, w, h);
    if (dispixciclo <= calls) {
        blit(work, dest, 0, 0, 0, 0, w, h);
        return 0;
    }
    end_run();
    return 1;
}
}

namespace reference_column_dissolve {
int diswormflag = 0;
BITMAP *diswormdest3 = nullptr;
BITMAP *diswormdest4[kColumns] = {};
int disrandwoy[kColumns] = {};
float diswormciclo[kColumns] = {};
int diswra = 0;

int dissolvworm(BITMAP *, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB,
                int w, int h, int speed, int step)
{
    if (h < 20 || step < 1 || step > w || w >= kColumns)
        return 1;
    if (diswormflag == 0) {
        diswormdest3 = create_bitmap(w, h);
        clear(diswormdest3);
        Standin a(imgA, colA, w, h);
        for (diswra = 0; diswra <= w; diswra += step) {
            diswormdest4[diswra] = create_bitmap(step, h);
            clear(diswormdest4[diswra]);
            blit(a.pic, diswormdest4[diswra], diswra, 0, 0, 0, step, h);
            disrandwoy[diswra] = std::max(std::rand() % (h / 20), std::max(h / 240, 1));
        }
        diswormflag = 1;
    }
    {
        Standin b(imgB, colB, w, h);
        blit(b.pic, diswormdest3, 0, 0, 0, 0, w, h);
    }
    for (diswra = 0; diswra <= w; diswra += step) {
        diswormciclo[diswra] += disrandwoy[diswra];
        if (diswormciclo[diswra] >= h / 20)
            disrandwoy[diswra] = speed;
        blit(diswormdest4[diswra], diswormdest3, 0, 0, diswra,
             static_cast<int>(diswormciclo[diswra]), step, h);
    }
    blit(diswormdest3, dest, 0, 0, 0, 0, w, h);
    if (diswormciclo[step] > 2 * (h + h / 20)) {
        for (BITMAP *&strip : diswormdest4) {
            if (strip)
                destroy_bitmap(strip);
            strip = nullptr;
        }
        destroy_bitmap(diswormdest3);
        diswormdest3 = nullptr;
        std::fill(std::begin(disrandwoy), std::end(disrandwoy), 0);
        std::fill(std::begin(diswormciclo), std::end(diswormciclo), 0.0f);
        diswormflag = 0;
        return 1;
    }
    return 0;
}
}

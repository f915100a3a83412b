// The step-by-step forms of the toolkit's routines that have fast forms, for the
// differential tests and the benchmarks, and the generated pictures they run on. Each
// keeps module state of its own under the names the routine's own state has, so that a
// test can run a reference and the toolkit's routine side by side in one process and
// compare every variable. Nothing here is shared with the toolkit's sources.
#ifndef VEMO2GL_TESTS_REFERENCE_H
#define VEMO2GL_TESTS_REFERENCE_H

#include <vemo2gl/toolkit.h>

#include <random>

namespace reference_collision {
extern int arr;
extern BITMAP *bit2, *bit4;
extern int collx, colly;
extern int collcolore, collcolore2;
// The collision test: both canvases refilled and both sprites drawn whole on every call,
// then the (cw + 1) x (ch + 1) points scanned column by column.
int collisione(int sw, int sh, BITMAP *spr1, int cw, int ch, int x1, int y1, BITMAP *spr2, int x2,
               int y2);
}

namespace reference_sprites {
extern int data;
extern BITMAP *oggetto1;
// The sprite: stretched onto the whole canvas, the whole canvas turned onto dest, the
// whole canvas refilled.
void sprite(BITMAP *dest, BITMAP *spr, int w, int h, int x, int y, int angle, int zx, int zy);
}

namespace reference_scroller {
constexpr int kRows = 10000;
extern int array;
extern int schermox, schermoy;
extern BITMAP *bmp2, *bmp3;
extern float b;
extern float inc[kRows];
extern int scorrimentox[kRows], scorrimentoy[kRows];
extern int immy1;
extern int a;
// The scroller: the picture tiled into both halves of the strip with draw_sprite, every
// row stretched in full with stretch_blit, the result drawn turned.
void livscroll(BITMAP *img, BITMAP *dest, int w, int h, int sx, int sy, int px, int py, int angle);
// Back to the state before the first call, its bitmaps released.
void reset();
}

namespace reference_fade {
extern int dissflag;
// The fade: show work, clear it, then A and B through Allegro's translucent sprite draw,
// each over a colour stand-in made for the call when null.
void dissolvenza(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                 int h, int level);
}

namespace reference_block_dissolve {
extern int dispixflag;
extern BITMAP *dispixdest3;
extern double dispixciclo;
extern int disrandx, disrandy;
// The block dissolve as written first: one block of B blitted into the run's picture a
// call (all of B on the last), the picture blitted to work and work to dest.
int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
               int h, int block);
}

namespace reference_column_dissolve {
constexpr int kColumns = 10000;
extern int diswormflag;
extern BITMAP *diswormdest3;
extern BITMAP *diswormdest4[kColumns];
extern int disrandwoy[kColumns];
extern float diswormciclo[kColumns];
extern int diswra;
// The column dissolve: one capture of A's strip per column, B copied whole into the
// run's frame and one strip blit per column every call, the frame copied to dest. A
// negative speed is refused.
int dissolvworm(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                int h, int speed, int step);
}

// pivot_sprite(dest, spr, x, y, cx, cy, itofix(angle)) for whole numbers that may be
// negative: itofix shifts them left, which C++ leaves undefined for negative ints, so
// the 16.16 values are made here by multiplying in unsigned arithmetic (the bits wrap
// the same way, so a large angle stays on the circle).
void reference_pivot(BITMAP *dest, BITMAP *spr, int x, int y, int cx, int cy, int angle);

// A w x h picture of random colours with holes of magenta: each pixel is opaque with
// probability `opaque` (0 gives an all-magenta picture, 1 one without holes).
BITMAP *random_picture(std::mt19937 &rng, int w, int h, double opaque);

// A whole number drawn evenly from lo .. hi inclusive.
int pick(std::mt19937 &rng, int lo, int hi);

#endif

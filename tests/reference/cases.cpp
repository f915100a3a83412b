// Generated pictures for the comparisons between the references and the toolkit, and
// the turned draw the references share among themselves.
#include "reference.h"

int pick(std::mt19937 &rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

BITMAP *random_picture(std::mt19937 &rng, int w, int h, double opaque)
{
    BITMAP *bmp = create_bitmap(w, h);
    std::bernoulli_distribution solid(opaque);
    const int magenta = makecol(255, 0, 255);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            putpixel(bmp, x, y,
                     solid(rng) ? makecol(pick(rng, 0, 254), pick(rng, 0, 255), pick(rng, 0, 255))
                                : magenta);
    return bmp;
}

void reference_pivot(BITMAP *dest, BITMAP *spr, int x, int y, int cx, int cy, int angle)
{
    auto fix = [](int v) { return static_cast<fixed>(static_cast<unsigned>(v) * 65536u); };
    dest->vtable->pivot_scaled_sprite_flip(dest, spr, fix(x), fix(y), fix(cx), fix(cy), fix(angle),
                                           itofix(1), FALSE);
}

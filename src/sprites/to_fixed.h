// Whole numbers as Allegro's 16.16 fixed point, for the sprite routines' positions and
// angles, and the range of positions it can hold.
#ifndef VEMO2GL_SPRITES_TO_FIXED_H
#define VEMO2GL_SPRITES_TO_FIXED_H

#include <vemo2gl/toolkit.h>

// The value itofix gives, but without its shift of a negative int (undefined in C++17,
// and positions and angles may well be negative): the bits wrap instead, so an angle
// that keeps growing stays on the circle (2^32 in 16.16 is 65536 whole turns).
inline fixed to_fixed(int v)
{
    return static_cast<fixed>(static_cast<unsigned>(v) << 16);
}

// Whole numbers that 16.16 fixed point holds.
inline bool in_fixed_range(long long v)
{
    return v >= -32768 && v <= 32767;
}

#endif

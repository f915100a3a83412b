// The small helpers every routine family shares, written once: sizes a bitmap can have,
// the rows of a 32-bit memory bitmap, pictures converted to a colour depth, the mask
// colour, int arithmetic that holds to the range, whole numbers in Allegro's fixed point,
// the "picture or plain colour" rule of the transitions and little-endian reads.
// Private to the library and its tests; games see only <vemo2gl/toolkit.h>.
#ifndef VEMO2GL_INTERNAL_H
#define VEMO2GL_INTERNAL_H

#include <vemo2gl/toolkit.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace vemo2gl::detail {

// ---- Bitmaps -------------------------------------------------------------------------
// Allegro works out a bitmap's byte size and row offsets in int; a request whose bytes
// pass that range would be made too small and then written past, so the routines that
// size work bitmaps from their callers' ints ask here first.

// Whether create_bitmap can make a w x h bitmap of up to 4 bytes a pixel.
inline bool work_bitmap_fits(int w, int h) { return w > 0 && h > 0 && w <= INT_MAX / 4 / h; }

// create_bitmap(w, h), or null when w or h is not positive, when the pixels would not fit
// the int byte count Allegro sizes them with, or when memory runs out.
BITMAP *make_bitmap(int w, int h);

// make_bitmap(w, h) for a work bitmap whose rows are copied to and from the callers'
// bitmaps `apart_from` (any of them may be null) in hot loops: its rows are moved within
// their block so that, modulo 4 KiB, none starts within 1 KiB before the same row of a
// caller with rows as far apart as its own. A load that follows a store to an address
// equal in its low 12 bits waits for that store, and a forward copy from just before
// its destination modulo 4 KiB meets such stores all along the row. Released with
// destroy_bitmap.
BITMAP *make_bitmap_apart(int w, int h, std::initializer_list<BITMAP *> apart_from);

// A 32-bit memory bitmap, whose rows may be read and written directly.
inline bool plain_32bit(BITMAP *bmp)
{
    return is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 32;
}

// Row y of a 32-bit memory bitmap.
inline std::uint32_t *row32(BITMAP *bmp, int y)
{
    return reinterpret_cast<std::uint32_t *>(bmp->line[y]);
}

// Copies n pixels of a row, from and to not overlapping: what memcpy does, at the same
// speed whatever distance modulo 4 KiB lies between the two rows.
void copy_pixels(std::uint32_t *to, const std::uint32_t *from, std::size_t n);
// Whether the processor runs AVX2 (false off x86-64): the routines' wide forms choose by
// it once, at start-up.
bool processor_has_avx2();
// Whether copy_pixels takes its AVX2 form (where the processor has it) rather than SSE2.
extern bool wide_row_copy;

// A picture in the colour depth a routine draws in. Allegro's sprite drawers read their
// picture in the depth of the bitmap they draw onto, so a shallower one would be read
// past the end of its rows. This is the picture itself when it has `depth` (or is null),
// otherwise a converted copy, kept as long as this object. The copy keeps what is
// transparent: magenta stays magenta, and an 8-bit picture is taken through the current
// palette with its colour 0 (Allegro's 8-bit mask) made magenta, as Allegro draws 8-bit
// sprites onto deeper bitmaps. get() is null when the copy cannot be made.
class PictureInDepth {
public:
    PictureInDepth(BITMAP *img, int depth);
    ~PictureInDepth();
    PictureInDepth(const PictureInDepth &) = delete;
    PictureInDepth &operator=(const PictureInDepth &) = delete;

    BITMAP *get() const { return picture_; }

private:
    BITMAP *picture_;
    BITMAP *owned_ = nullptr;
};

// ---- The mask colour -----------------------------------------------------------------
// Magenta: what sprite draws skip and work canvases are filled with to be transparent.
// As a 32-bit pixel it is 0xFF00FF in Allegro's own layout and in AllegroGL's alike.
constexpr std::uint32_t kMaskPixel = 0xFF00FF;

// Magenta in the colour depth of bitmaps made now.
inline int mask_colour() { return makecol(255, 0, 255); }

// ---- Arithmetic ----------------------------------------------------------------------
// A sum or product of caller-given ints, worked out wide, held to the int range rather
// than wrapped.
inline int saturated(long long v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// The value itofix gives, but without its shift of a negative int (undefined in C++17,
// and positions and angles may well be negative): the bits wrap instead, so an angle
// that keeps growing stays on the circle (2^32 in 16.16 is 65536 whole turns).
inline fixed to_fixed(int v) { return static_cast<fixed>(static_cast<unsigned>(v) << 16); }

// Whole numbers that 16.16 fixed point holds.
inline bool in_fixed_range(long long v) { return v >= -32768 && v <= 32767; }

// ---- A picture or a plain colour -----------------------------------------------------
// A transition may be handed a null picture and a colour instead: it then draws from a
// plain w x h area of that colour, the picture's stand-in.

// Copies the part of the picture from (x0, y0) up to but excluding (x1, y1) to the same
// place in `to`, as a blit clips it: img's pixels, or, for a null img, col over the part
// that lies inside its w x h stand-in (and inside `to`).
void copy_picture_part(BITMAP *to, BITMAP *img, int col, int w, int h, int x0, int y0, int x1,
                       int y1);

// Fills the part of bmp from (x0, y0) up to but excluding (x1, y1), cut to the bitmap, with
// col: what a blit from a bitmap cleared to col would leave there.
void fill_area(BITMAP *bmp, int x0, int y0, int x1, int y1, int col);

// The picture as a bitmap, for Allegro calls that need one: img itself when it is not
// null; otherwise a w x h bitmap cleared to col, kept as long as this object, or no
// picture at all when w x h is empty or cannot be allocated (failed() tells which).
class ColourStandin {
public:
    ColourStandin(BITMAP *img, int col, int w, int h);
    ~ColourStandin();
    ColourStandin(const ColourStandin &) = delete;
    ColourStandin &operator=(const ColourStandin &) = delete;

    // The picture to draw from; null when there is nothing to draw.
    BITMAP *get() const { return picture_; }
    // True when a stand-in was needed and could not be made.
    bool failed() const { return failed_; }

private:
    BITMAP *picture_;
    BITMAP *owned_ = nullptr;
    bool failed_ = false;
};

// ---- Bytes ---------------------------------------------------------------------------
// Little-endian words of a byte buffer.
inline unsigned le16(const unsigned char *p) { return p[0] | p[1] << 8; }

inline std::uint32_t le32(const unsigned char *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}   // namespace vemo2gl::detail

#endif

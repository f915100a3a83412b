// The kept frame texture: the CPU's copy of a mipmapped texture, its proof against the
// driver and the upload of the rows that changed.
//
// AllegroGL's allegro_gl_make_texture makes a new mipmapped texture
// every frame and lets the driver generate the nine smaller levels; on Mesa's llvmpipe
// each level is a separate rendering pass that wakes every rasterizer thread, which
// costs more than the rest of the frame. So where it is proven to give the same texture,
// one texture is kept for the run: each frame replaces level 0 and the smaller levels,
// which are computed here the way the driver computes them: a bilinear sample at each
// smaller texel's centre, weights rounded to 1/256, the two pairs of horizontal
// neighbours blended first and the two results then, each blend rounded to nearest.
// The proof runs at the first renderGL of a display: two noise pictures of the staging
// bitmap's size become textures both ways, and every byte of every level read back from
// the driver must match; otherwise every frame takes AllegroGL's way, as before. (On
// llvmpipe the demo's 640 x 480 passes; odd sizes do not, as the driver's sample
// positions there round differently in the last bit.)
// A frame then replaces only the rows of each level that changed since the frame before
// (a game's frames mostly repeat their background), from a copy of the texture kept here.
// Either way the quad, the flip and the GL state left behind are the same.
#include "present/kept_texture.h"
#include "present/present_state.h"

#include "internal.h"

#include <alleggl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemo2gl::detail::present {
GLuint GLtex = 0;
LevelSource level_source = LevelSource::unproven;

namespace {
// One level of the kept texture inside `pixels`, as the texture holds it: bottom row first.
// `pixels` is the CPU's copy of the texture, kept for the run, so that a frame remakes
// and uploads only the rows that differ from the frame before: `dirty` marks them, in
// level 0 by comparison, in a smaller level where a row above it is made from is dirty.
struct Level {
    int w, h;
    std::size_t offset;   // in pixels
    bool halving;         // exactly half the level above on both sides
    std::vector<char> dirty;
};
std::vector<Level> levels;
std::vector<std::uint32_t> pixels;

// The parameters AllegroGL gives its textures, read from the proof texture.
GLint internal_format = GL_RGB8;
// The kept texture's own format and what its level 0 ORs into every pixel. AllegroGL's
// textures of 32-bit bitmaps are RGB; the kept one is then RGBA with every alpha at its
// maximum, because Mesa uploads RGBA bytes into an RGB texture pixel by pixel but copies
// them into an RGBA one whole. An opaque RGBA texture reads back as the RGB one does, and
// the decal mode shows its colours unblended just the same.
GLint own_format = GL_RGBA8;
std::uint32_t alpha_fill = 0;
// Level 0 is GLbmp2's rows (bottom row first) ORed with alpha_fill, as the last kept frame
// made them: false before the first, after a frame of the driver's and after the proof.
bool follows_staging = false;
GLint min_filter = GL_NEAREST_MIPMAP_LINEAR, mag_filter = GL_LINEAR;
GLint wrap_s = GL_REPEAT, wrap_t = GL_REPEAT;

// The levels of a w x h texture, all zero (which the smaller levels of a zero level 0
// are), none dirty.
void plan_levels(int w, int h)
{
    levels.clear();
    std::size_t offset = 0;
    for (;;) {
        const bool halving =
            !levels.empty() && levels.back().w == 2 * w && levels.back().h == 2 * h;
        levels.push_back({w, h, offset, halving, std::vector<char>(h, 0)});
        offset += static_cast<std::size_t>(w) * h;
        if (w == 1 && h == 1)
            break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    pixels.assign(offset, 0);
}

std::uint32_t *level_row(const Level &l, int y)
{
    return &pixels[l.offset + static_cast<std::size_t>(y) * l.w];
}

// The driver's blend of two bytes by a weight of 0 .. 256, rounding to nearest.
inline int lerp8(int a, int b, int weight) { return a + (((b - a) * weight + 128) >> 8); }

// Where the centre of texel i of an n-wide level falls in the level above (m wide): the
// texel to its left or above and the weight of the next one, clamped at the edges.
struct Tap {
    int i0, i1, weight;
};
Tap tap(int i, int n, int m)
{
    const float p =
        ((static_cast<float>(i) + 0.5f) / static_cast<float>(n)) * static_cast<float>(m) - 0.5f;
    const long fixed8 = std::lround(p * 256.0f);
    const int i0 = static_cast<int>(fixed8 >> 8);
    auto clamp = [m](int v) { return v < 0 ? 0 : v >= m ? m - 1 : v; };
    return {clamp(i0), clamp(i0 + 1), static_cast<int>(fixed8 & 255)};
}

// An exact halving, one row: every texel is the 2 x 2 block above it, each row's pair
// averaged rounding up, then the two rows likewise (the weights are all one half).
void halve_row(const std::uint32_t *r0, const std::uint32_t *r1, std::uint32_t *out, int dw)
{
    int x = 0;
#if defined(__SSE2__)
    // _mm_avg_epu8 is exactly (a + b + 1) >> 1 on every byte.
    for (; x + 4 <= dw; x += 4) {
        const __m128 a0 =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r0 + 2 * x)));
        const __m128 a1 =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r0 + 2 * x + 4)));
        const __m128 b0 =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r1 + 2 * x)));
        const __m128 b1 =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r1 + 2 * x + 4)));
        const __m128i top =
            _mm_avg_epu8(_mm_castps_si128(_mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1))));
        const __m128i bottom =
            _mm_avg_epu8(_mm_castps_si128(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1))));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_avg_epu8(top, bottom));
    }
#endif
    for (; x < dw; x++) {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            auto byte = [shift](std::uint32_t p) { return static_cast<int>((p >> shift) & 255); };
            const int top = (byte(r0[2 * x]) + byte(r0[2 * x + 1]) + 1) >> 1;
            const int bottom = (byte(r1[2 * x]) + byte(r1[2 * x + 1]) + 1) >> 1;
            v |= static_cast<std::uint32_t>((top + bottom + 1) >> 1) << shift;
        }
        out[x] = v;
    }
}

// Any other step down (an odd side, or a side already 1), one row: the bilinear sample.
void resample_row(const std::uint32_t *r0, const std::uint32_t *r1, int y_weight, int sw,
                  std::uint32_t *out, int dw)
{
    for (int x = 0; x < dw; x++) {
        const Tap tx = tap(x, dw, sw);
        std::uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            auto byte = [shift](std::uint32_t p) { return static_cast<int>((p >> shift) & 255); };
            const int top = lerp8(byte(r0[tx.i0]), byte(r0[tx.i1]), tx.weight);
            const int bottom = lerp8(byte(r1[tx.i0]), byte(r1[tx.i1]), tx.weight);
            v |= static_cast<std::uint32_t>(lerp8(top, bottom, y_weight)) << shift;
        }
        out[x] = v;
    }
}

// Row y of level 0 (texture row y is the bitmap's row h - 1 - y, as AllegroGL uploads
// it) from a bitmap row; marked dirty where it changes.
void take_top_row(int y, const std::uint32_t *row)
{
    const Level &top = levels[0];
    std::uint32_t *out = level_row(top, y);
    const int w = top.w;
    int x = 0;
    bool changed = false;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(alpha_fill));
    __m128i diff = _mm_setzero_si128();
    for (; x + 4 <= w; x += 4) {
        const __m128i v =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)), alpha);
        diff = _mm_or_si128(
            diff, _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + x))));
    }
    changed = _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) != 0xFFFF;
#endif
    for (; x < w; x++)
        changed |= out[x] != (row[x] | alpha_fill);
    if (!changed)
        return;
    for (x = 0; x < w; x++)
        out[x] = row[x] | alpha_fill;
    levels[0].dirty[y] = 1;
}

// Every smaller level's rows made from a dirty row above, made anew and marked dirty.
void remake_smaller_levels()
{
    for (std::size_t i = 1; i < levels.size(); i++) {
        const Level &s = levels[i - 1];
        Level &d = levels[i];
        for (int y = 0; y < d.h; y++) {
            const Tap ty = d.halving ? Tap{2 * y, 2 * y + 1, 128} : tap(y, d.h, s.h);
            if (!s.dirty[ty.i0] && !s.dirty[ty.i1])
                continue;
            if (d.halving)
                halve_row(level_row(s, ty.i0), level_row(s, ty.i1), level_row(d, y), d.w);
            else
                resample_row(level_row(s, ty.i0), level_row(s, ty.i1), ty.weight, s.w,
                             level_row(d, y), d.w);
            d.dirty[y] = 1;
        }
    }
}

// All levels from a bitmap of level 0's size.
void fill_levels(BITMAP *bmp)
{
    const int h = levels[0].h;
    for (int y = 0; y < h; y++)
        take_top_row(y, row32(bmp, h - 1 - y));
    remake_smaller_levels();
}

// Byte-wise RGBA rows, tightly packed, whatever the caller left in the pixel store.
void plain_pixel_store()
{
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (GLenum p : {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
                     GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS})
        glPixelStorei(p, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
}

// The bound texture's level, read back as RGBA bytes; empty if its size is not w x h.
std::vector<std::uint32_t> read_level(int level, int w, int h)
{
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &th);
    if (tw != w || th != h)
        return {};
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

void mark_clean()
{
    for (Level &l : levels)
        std::fill(l.dirty.begin(), l.dirty.end(), 0);
}

// A texture with the levels of `pixels` and AllegroGL's parameters; left bound.
GLuint make_own_texture()
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap_s);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap_t);
    for (std::size_t i = 0; i < levels.size(); i++)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), own_format, levels[i].w, levels[i].h, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, &pixels[levels[i].offset]);
    mark_clean();
    return tex;
}

// One picture made into a texture by AllegroGL and by fill_levels: true when the two
// have the same levels, byte for byte, and AllegroGL's has no more.
bool same_levels(BITMAP *picture)
{
    GLuint theirs = allegro_gl_make_texture(picture);
    if (!theirs)
        return false;
    glBindTexture(GL_TEXTURE_2D, theirs);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal_format);
    const bool opaque = internal_format == GL_RGB8 || internal_format == GL_RGB;
    own_format = opaque ? GL_RGBA8 : internal_format;
    const unsigned char alpha_byte[4] = {0, 0, 0, 255};
    alpha_fill = 0;
    if (opaque)
        std::memcpy(&alpha_fill, alpha_byte, 4);
    fill_levels(picture);
    // llvmpipe renders the smaller levels in a pass of its own and glGetTexImage does
    // not wait for it: without this the levels can be read half made.
    glFinish();
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
    std::vector<std::vector<std::uint32_t>> expected;
    for (std::size_t i = 0; i < levels.size(); i++)
        expected.push_back(read_level(static_cast<int>(i), levels[i].w, levels[i].h));
    GLint beyond = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, static_cast<GLint>(levels.size()), GL_TEXTURE_WIDTH,
                             &beyond);

    GLuint ours = make_own_texture();
    bool same = beyond == 0;
    for (std::size_t i = 0; same && i < levels.size(); i++)
        same = !expected[i].empty() &&
               read_level(static_cast<int>(i), levels[i].w, levels[i].h) == expected[i];
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &theirs);
    glDeleteTextures(1, &ours);
    return same;
}

// The proof, on two noise pictures of the staging bitmap's size; on success GLtex is the
// texture kept for the run.
bool prove_own_levels()
{
    if (!plain_32bit(GLbmp2))
        return false;
    BITMAP *noise = create_bitmap_ex(32, GLbmp2->w, GLbmp2->h);
    if (!noise)
        return false;
    plain_pixel_store();
    plan_levels(noise->w, noise->h);
    std::mt19937 rng(20261218);
    bool same = true;
    for (int round = 0; same && round < 2; round++) {
        for (int y = 0; y < noise->h; y++)
            for (int x = 0; x < noise->w; x++)
                row32(noise, y)[x] = rng();
        same = same_levels(noise);
    }
    if (same) {
        GLtex = make_own_texture();
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        levels.clear();
        std::vector<std::uint32_t>().swap(pixels);
    }
    glPopClientAttrib();
    destroy_bitmap(noise);
    return same;
}

// The kept texture brought up to `pixels`: each run of dirty rows of each level replaced.
void upload_dirty_rows()
{
    plain_pixel_store();
    glBindTexture(GL_TEXTURE_2D, GLtex);
    for (std::size_t i = 0; i < levels.size(); i++) {
        const Level &l = levels[i];
        for (int y = 0; y < l.h;) {
            if (!l.dirty[y]) {
                y++;
                continue;
            }
            int end = y;
            while (end < l.h && l.dirty[end])
                end++;
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), 0, y, l.w, end - y, GL_RGBA,
                            GL_UNSIGNED_BYTE, level_row(l, y));
            y = end;
        }
    }
    mark_clean();
    glPopClientAttrib();
    glBindTexture(GL_TEXTURE_2D, 0);
}
}

void forget_frame_texture()
{
    level_source = LevelSource::unproven;
    follows_staging = false;
    GLtex = 0;
}

bool levels_follow_staging() { return level_source == LevelSource::kept && follows_staging; }

void take_frame_row(int y, const std::uint32_t *row) { take_top_row(y, row); }

void make_frame_texture(bool top_level_taken)
{
    if (level_source == LevelSource::unproven)
        level_source = prove_own_levels() ? LevelSource::kept : LevelSource::driver;
    if (level_source == LevelSource::driver) {
        follows_staging = false;
        GLtex = allegro_gl_make_texture(GLbmp2);
        return;
    }
    if (top_level_taken)
        remake_smaller_levels();
    else
        fill_levels(GLbmp2);
    upload_dirty_rows();
    follows_staging = true;
}

void release_frame_texture()
{
    // The caller finds no texture bound afterwards either way (a bound texture that is
    // deleted leaves the binding at 0).
    if (level_source == LevelSource::kept)
        glBindTexture(GL_TEXTURE_2D, 0);
    else
        glDeleteTextures(1, &GLtex);
}
}   // namespace vemo2gl::detail::present

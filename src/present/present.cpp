// The presentation: renderGL shows any memory bitmap on one textured quad under a
// perspective projection, then flips; doublebuffering presents a frame drawn into buf,
// the same path with buf's copies made first.
// State: the staging bitmap (first call's size, kept for the run), the frame texture
// (kept_texture.cpp) and the toolkit's two frame bitmaps, buf and gl.
#include "internal.h"
#include "present/kept_texture.h"
#include "present/present_state.h"

#include <alleggl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

BITMAP *buf = nullptr;
BITMAP *gl = nullptr;

namespace vemo2gl::detail::present {
int GLw = 0, GLh = 0;
int GLcr_bmp = 0;
BITMAP *GLbmp2 = nullptr;

namespace {
// The first call's size, which the staging bitmap and the frame texture keep for the run:
// each side at most 4 096 pixels, and no more than the driver's largest texture side.
// The first frame's texture, its smaller levels and their proof grow with the area: on a
// software renderer 4 096 x 4 096 takes about a second, 16 384 x 16 384 over a minute.
constexpr int kLargestSide = 4096;

bool first_size_fits(int w, int h)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const int side = largest > 0 ? std::min<int>(kLargestSide, largest) : kLargestSide;
    return w > 0 && h > 0 && w <= side && h <= side;
}

// Whether src, drawn whole, is a 32-bit picture of the staging bitmap's size that is
// shown at that size: staged, it is a copy, row for row.
bool stages_as_copy(BITMAP *src)
{
    return plain_32bit(src) && plain_32bit(GLbmp2) && src != GLbmp2 && src->w == GLw &&
           src->h == GLh && GLw == GLbmp2->w && GLh == GLbmp2->h && GLbmp2->clip &&
           GLbmp2->cl == 0 && GLbmp2->ct == 0 && GLbmp2->cr == GLw && GLbmp2->cb == GLh;
}

// src scaled into the staging bitmap's top-left GLw x GLh.
void stage(BITMAP *src)
{
    // Allegro stretches only between bitmaps of one colour depth (it would read past the
    // end of a shallower picture's rows): another depth is converted by blit first.
    if (bitmap_color_depth(src) != bitmap_color_depth(GLbmp2)) {
        BITMAP *converted = create_bitmap_ex(bitmap_color_depth(GLbmp2), src->w, src->h);
        if (!converted)
            return;
        blit(src, converted, 0, 0, 0, 0, src->w, src->h);
        stage(converted);
        destroy_bitmap(converted);
        return;
    }
    // A stretch to the same size steps through the source one pixel per pixel: it is a
    // copy, made row by row.
    if (stages_as_copy(src)) {
        for (int y = 0; y < GLh; y++)
            copy_pixels(row32(GLbmp2, y), row32(src, y), static_cast<std::size_t>(GLw));
    } else if (src->w == GLw && src->h == GLh && GLw == GLbmp2->w && GLh == GLbmp2->h) {
        blit(src, GLbmp2, 0, 0, 0, 0, GLw, GLh);
    } else {
        stretch_blit(src, GLbmp2, 0, 0, src->w, src->h, 0, 0, GLw, GLh);
    }
}

// Staging row y from a row of the frame, and level 0 of the kept texture with it. While
// level 0 follows the staging bitmap, a row that the staging bitmap already holds is
// already in level 0 as well, and is left alone.
void stage_row(int y, const std::uint32_t *row, bool levels_follow)
{
    std::uint32_t *staged = row32(GLbmp2, y);
    const std::size_t w = static_cast<std::size_t>(GLbmp2->w);
    const bool same = std::memcmp(staged, row, w * 4) == 0;
    if (!same)
        copy_pixels(staged, row, w);
    if (level_source == LevelSource::kept && !(same && levels_follow))
        take_frame_row(GLbmp2->h - 1 - y, row);
}

// src into the staging bitmap and, with the kept texture, into its level 0, in one pass
// over the rows. Returns whether level 0 was taken so.
bool stage_frame(BITMAP *src)
{
    if (level_source != LevelSource::kept || !stages_as_copy(src)) {
        stage(src);
        return false;
    }
    const bool levels_follow = levels_follow_staging();
    for (int y = 0; y < GLh; y++)
        stage_row(y, row32(src, y), levels_follow);
    return true;
}
}

void draw_frame_quad(float tx, float ty, float tz, float rx, float ry, float rz)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 40.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(tx, ty, tz - 1.0f);
    glRotatef(rx, 1.0f, 0.0f, 0.0f);
    glRotatef(ry, 0.0f, 1.0f, 0.0f);
    glRotatef(rz, 0.0f, 0.0f, 1.0f);

    // The texture is flipped on upload, so (0, 1) is the bitmap's top-left corner.
    glBindTexture(GL_TEXTURE_2D, GLtex);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glEnd();
}

namespace {
// Whether GLbmp2 already holds this frame, copied there by the caller.
enum class Staging { to_do, done };

// The one path of every frame: src scaled into the staging bitmap (unless the caller
// has put it there), the texture made from it, the quad drawn, the buffers flipped.
void present_frame(int w, int h, float tx, float ty, float tz, float rx, float ry, float rz,
                   BITMAP *src, Staging staging)
{
    // Without AllegroGL's display there is no context to draw into; without a picture
    // nothing to show.
    if (!gl_display_open() || !src)
        return;
    // The first call sizes the staging bitmap: it needs a real size, one the driver's
    // textures can take. Later calls scale into that bitmap, and a size no bitmap could
    // have would make the stretch step past the range of its fixed-point positions.
    if (GLcr_bmp == 0 && !first_size_fits(w, h))
        return;
    if (!work_bitmap_fits(std::max(w, 1), std::max(h, 1)))
        return;

    GLw = w;
    GLh = h;
    if (GLcr_bmp == 0) {
        GLbmp2 = create_bitmap(GLw, GLh);
        if (!GLbmp2)
            return;
        GLcr_bmp = 1;
    }
    const bool top_level_taken = staging == Staging::done || stage_frame(src);

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    make_frame_texture(top_level_taken);
    draw_frame_quad(tx, ty, tz, rx, ry, rz);
    release_frame_texture();
    allegro_gl_flip();
}

// Whether bmp is a plain 32-bit 640 x 480 memory bitmap of its own, drawn whole.
bool whole_frame_bitmap(BITMAP *bmp)
{
    return plain_32bit(bmp) && !is_sub_bitmap(bmp) && bmp->w == 640 && bmp->h == 480 &&
           bmp->cl == 0 && bmp->ct == 0 && bmp->cr == 640 && bmp->cb == 480;
}

void copy_if_changed(BITMAP *to, int y, const std::uint32_t *row)
{
    if (std::memcmp(to->line[y], row, 640 * 4) != 0)
        copy_pixels(row32(to, y), row, 640);
}

// Whether a frame of buf can take its copies in one pass: once the first frame has
// settled how the texture is made, and where the three bitmaps are separate plain 32-bit
// 640 x 480 ones.
bool one_pass_ready()
{
    return gl_display_open() && level_source != LevelSource::unproven && GLcr_bmp == 1 &&
           buf != gl && buf != GLbmp2 && gl != GLbmp2 && whole_frame_bitmap(buf) &&
           whole_frame_bitmap(gl) && whole_frame_bitmap(GLbmp2);
}

// The copy into gl, the staging copy into GLbmp2, level 0 of the kept texture (where it
// is in use) and the clear of buf, in one pass over buf's rows, each row while it is in
// the cache; a row already holding what it would be given is left as it is. The bitmaps
// end as the step-by-step calls leave them.
void copy_frame_in_one_pass()
{
    const bool levels_follow = levels_follow_staging();
    for (int y = 0; y < 480; y++) {
        const std::uint32_t *row = row32(buf, y);
        copy_if_changed(gl, y, row);
        stage_row(y, row, levels_follow);
        std::memset(buf->line[y], 0, 640 * 4);
    }
}
}
}   // namespace vemo2gl::detail::present

void renderGL(int w, int h, float tx, float ty, float tz, float rx, float ry, float rz, BITMAP *src)
{
    using vemo2gl::detail::present::Staging;
    vemo2gl::detail::present::present_frame(w, h, tx, ty, tz, rx, ry, rz, src, Staging::to_do);
}

// A frame of buf: buf copied into gl, gl shown full size, the GL buffers cleared for
// the next frame and buf cleared for the caller to draw it.
void doublebuffering()
{
    using vemo2gl::detail::present::Staging;
    if (!buf || !gl)
        return;
    const bool one_pass = vemo2gl::detail::present::one_pass_ready();
    if (one_pass)
        vemo2gl::detail::present::copy_frame_in_one_pass();
    else
        blit(buf, gl, 0, 0, 0, 0, 640, 480);
    vemo2gl::detail::present::present_frame(640, 480, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, gl,
                                            one_pass ? Staging::done : Staging::to_do);
    if (vemo2gl::detail::present::gl_display_open())
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!one_pass)
        clear(buf);
}

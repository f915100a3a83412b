// The toolkit's one public header: every routine game code calls, the shared helper
// `clear`, and the demo's two presentation bitmaps. Include it instead of <allegro.h>:
// it switches off Allegro's own `clear` alias first, so the helper below can take the name.
#ifndef VEMO2GL_TOOLKIT_H
#define VEMO2GL_TOOLKIT_H

#ifndef ALLEGRO_NO_CLEAR_BITMAP_ALIAS
#define ALLEGRO_NO_CLEAR_BITMAP_ALIAS
#endif
#include <allegro.h>

// Clears a bitmap to colour 0 (black).
void clear(BITMAP *bmp);

// ---- Demo ----------------------------------------------------------------------------
// Pixel-exact collision test: 1 when spr1 at (x1, y1) and spr2 at (x2, y2) share an
// opaque pixel at an offset 0..cw, 0..ch (inclusive) from (x1, y1), else 0.
// The two sw x sh work canvases are made at the first call and keep that size.
int collisione(int sw, int sh, BITMAP *spr1, int cw, int ch, int x1, int y1,
               BITMAP *spr2, int x2, int y2);

// ---- Presentation --------------------------------------------------------------------
// The demo's back buffer and the bitmap shown on the textured quad, both 640 x 480.
// The program creates them; doublebuffering() works on them.
extern BITMAP *buf;
extern BITMAP *gl;

// Opens a w x h OpenGL display (full screen if fullscreen is 1 and the display allows
// it, else a window) and sets up the fixed-function state once.
void gfxGL(int w, int h, int fullscreen, int depth);
// Shows src on one textured quad, translated by (tx, ty, tz - 1), turned by rx, ry, rz
// degrees, through a staging bitmap of the first call's size; then flips.
void renderGL(int w, int h, float tx, float ty, float tz, float rx, float ry, float rz,
              BITMAP *src);
// The demo's frame: buf to gl, gl on the quad, flip, clear the GL buffers, clear buf.
void doublebuffering();

// Paced end of frame: counts frames against the calendar clock, waits toward `target`
// frames per measuring period, optionally stamps "FPS: n" at (10, 10), copies buffer to
// dest and clears buffer. mode 0 waits with vsync, 1 with extra GL clears, else none.
void doppiobuffering(int target, BITMAP *buffer, BITMAP *dest, int show, int reset,
                     int mode);

// ---- Sprite effects ------------------------------------------------------------------
// Draws spr stretched to (w + zx) x (h + zy) and turned by angle (256 to a full turn)
// about the centre of its unscaled w x h rectangle at (x, y).
void sprite(BITMAP *dest, BITMAP *spr, int w, int h, int x, int y, int angle, int zx,
            int zy);
// Vertically scrolling picture whose rows widen toward the bottom, drawn turned onto
// dest at (px, py). Call once per frame with the same w and h.
void livscroll(BITMAP *img, BITMAP *dest, int w, int h, int sx, int sy, int px, int py,
               int angle);

// ---- Screen transitions --------------------------------------------------------------
// A null picture stands for a plain w x h area of the matching colour.
// Two-layer fade: level 0 shows A, 255 shows B; dest shows the previous call's frame.
// A null work or dest draws nothing; so does a call whose colour stand-in cannot be made.
void dissolvenza(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB,
                 int colB, int w, int h, int level);
// Random-block dissolve: one block x block square of B per call; returns 1 on the call
// that ends the run, 0 before. A null work or dest, a size or block that is not positive,
// or an area whose picture cannot be allocated draws nothing, drops any run under way
// and returns 1. A call with another w or h than its run's starts a new run with them.
int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB,
               int w, int h, int block);
// Falling-column dissolve: A falls away in step-wide columns to reveal B; returns 1 on
// the call that ends the run, 0 before. Every column starts at one pixel a call or more,
// so every run ends unless speed is 0 (then the columns stop once they have dripped).
// work is not used. A null dest, h below 20, step outside 1 .. w, w of 10000 or more, or
// an area whose frame cannot be allocated draws nothing, drops any run under way and
// returns 1. A call with another w, h or step than its run's starts a new run with them.
int dissolvworm(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB,
                int colB, int w, int h, int speed, int step);

// ---- Music ---------------------------------------------------------------------------
struct ALMP3_MP3STREAM;

// One open music file: the file being streamed and its decoder stream.
struct MP3_FILE_REC {
    PACKFILE *file;
    ALMP3_MP3STREAM *stream;
};

// Opens an MP3 file for streaming; null on any failure.
MP3_FILE_REC *open_mp3_file(const char *filename);
// Starts playback; 0 when started (or already playing), -1 when len is below one frame.
int play_mp3_file(MP3_FILE_REC *mp3, int len, int vol, int pan);
// Call once per frame: 0 playing, 1 ended, -1 not playing, -2 corrupt data,
// -3 data ran out.
int poll_mp3_file(MP3_FILE_REC *mp3);
// Stops and releases everything; null is ignored.
void close_mp3_file(MP3_FILE_REC *mp3);

#endif

// The toolkit's one public header: every routine game code calls, the shared helper
// `clear`, and the demo's two presentation bitmaps. Include it instead of <allegro.h>:
// it switches off Allegro's own `clear` alias first, so the helper below can take the name.
#ifndef VEMO2GL_TOOLKIT_H
#define VEMO2GL_TOOLKIT_H

#ifndef ALLEGRO_NO_CLEAR_BITMAP_ALIAS
#define ALLEGRO_NO_CLEAR_BITMAP_ALIAS
#endif
#include <allegro.h>

// Clears a bitmap to colour 0 (black); null is ignored.
void clear(BITMAP *bmp);

// ---- Program start and end -----------------------------------------------------------
// The start-up every program shares: allegro_init, install_keyboard, 32-bit colour, the
// cleared 640 x 480 bitmaps `buf` and `gl`, then gfxGL(640, 480, 1, 32); also takes over
// the ways a desktop program is asked to end (the window's close button, SIGINT,
// SIGTERM, the X server going away). Returns 0, or prints why on stderr, naming
// `program`, and returns the exit status to end with.
int vemo_start(const char *program);
// Nonzero once the window's close button, SIGINT or SIGTERM asked the program to end;
// loops run while (!key[KEY_ESC] && !vemo_quitting()). A lost X server ends the process
// at once with status 1, after a message on stderr.
int vemo_quitting();
// The orderly shut-down every program ends with (allegro_exit, which releases display
// and sound). Returns the exit status: 0, or 130 after SIGINT, 143 after SIGTERM.
int vemo_end();

// Loads the BMP picture `name` (after the display is open, so it takes the display's
// pixel layout) and fills pal with its palette. The file is checked first: a missing
// file, a directory, or a BMP that is damaged, cut short, of a kind Allegro does not read
// or larger than 16 384 pixels on a side (16 777 216 in all) gives null, after a message
// on stderr naming `program`, the file, the folder and what is wrong. Top-down BMPs load
// right side up. Valid files give the same bitmap and palette as load_bitmap.
BITMAP *vemo_load_picture(const char *program, const char *name, RGB *pal);

// ---- Demo ----------------------------------------------------------------------------
// Pixel-exact collision test: 1 when spr1 at (x1, y1) and spr2 at (x2, y2) share an
// opaque pixel at an offset 0..cw, 0..ch (inclusive) from (x1, y1), else 0.
// The two sw x sh work canvases are made at the first call and keep that size.
// A null sprite, or a first call whose canvas cannot be made (sw or sh not positive, or
// too large), gives 0. Extents may be as large as int allows: only points on the canvas
// are scanned, the rest cannot touch.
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
// degrees, through a staging bitmap of the first call's size; then flips. src may be of
// any colour depth. Does nothing when src is null, when no display is open, or on a
// first call whose w or h is not positive. Leaves no texture bound; where the driver is
// proven to allow it, one texture name stays in use for the run.
void renderGL(int w, int h, float tx, float ty, float tz, float rx, float ry, float rz,
              BITMAP *src);
// The demo's frame: buf to gl, gl on the quad, flip, clear the GL buffers, clear buf.
// Does nothing when buf or gl is null; with no display open only copies and clears.
void doublebuffering();

// Paced end of frame: counts frames against the calendar clock, waits toward `target`
// frames per measuring period, optionally stamps "FPS: n" at (10, 10), copies buffer to
// dest and clears buffer. mode 0 waits with vsync, 1 with extra GL clears, else none.
// A null buffer or dest: the call does nothing at all. Mode 0 with no display open makes
// no waits (there is no retrace to wait for).
void doppiobuffering(int target, BITMAP *buffer, BITMAP *dest, int show, int reset,
                     int mode);

// ---- Sprite effects ------------------------------------------------------------------
// Draws spr stretched to (w + zx) x (h + zy) and turned by angle (256 to a full turn)
// about the centre of its unscaled w x h rectangle at (x, y).
// A null dest or spr draws nothing. Nothing is drawn either when the turning point
// (x + w/2 - zx/2, y + h/2 - zy/2) or the centre (w/2, h/2) lies beyond +-32 767, the
// reach of the 16.16 fixed point Allegro turns in.
void sprite(BITMAP *dest, BITMAP *spr, int w, int h, int x, int y, int angle, int zx,
            int zy);
// Vertically scrolling picture whose rows widen toward the bottom, drawn turned onto
// dest at (px, py). Call once per frame with the same w and h: w of 2 or more, h from
// 2 to 9999; other sizes, a null img or a null dest draw nothing. Steps of any size wrap
// as small ones do, angles wrap by whole turns however large, and a turning point
// (px + w/4, py + h/2) beyond 32767 pixels either way draws nothing.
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

// Opens an MP3 file for streaming; null on any failure, a null name included. ID3v2
// tags of any size ahead of the audio are skipped.
MP3_FILE_REC *open_mp3_file(const char *filename);
// Starts playback; 0 when started (or already playing), -1 when len is below one frame
// or mp3 is null.
int play_mp3_file(MP3_FILE_REC *mp3, int len, int vol, int pan);
// Call once per frame: 0 playing, 1 ended (once the last sound has been heard), -1 not
// playing or mp3 null, -2 corrupt data, -3 data ran out.
int poll_mp3_file(MP3_FILE_REC *mp3);
// Stops and releases everything; null is ignored.
void close_mp3_file(MP3_FILE_REC *mp3);

#endif

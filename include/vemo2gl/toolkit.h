// vemo2gl toolkit, zlib licence (see LICENSE). Copyright (c) 2026 the vemo2gl developers.
//
// vemo2gl's toolkit: the one public header of libvemo2gl (CMake target vemo2gl::toolkit,
// pkg-config module vemo2gl). Every routine game code calls, the helper `clear`, and the
// two frame bitmaps `buf` and `gl`. It compiles as C (C99 and later) and as C++ (C++11
// and later); every routine and both bitmaps have C linkage, so C and C++ games link the
// same library.
//
// Include it instead of <allegro.h>: it switches off Allegro's own `clear` alias
// (ALLEGRO_NO_CLEAR_BITMAP_ALIAS) before including Allegro, so that the toolkit's helper
// can take the name. A file that includes <allegro.h> first must define
// ALLEGRO_NO_CLEAR_BITMAP_ALIAS before it (the CMake target and the pkg-config flags do);
// otherwise this header stops the build with an #error. The names `clear`, `buf` and
// `gl` are the toolkit's: a game must not define globals of its own with them.
// Everything else the library holds is in its own C++ namespace, vemo2gl::detail, so no
// name of a game's own can clash with it.
//
// A game's life: vemo_start once; then each frame read the keys, compose a picture in
// `buf` with Allegro's drawing routines and the toolkit's, and show it with
// doublebuffering(); loop until Esc is pressed or vemo_quitting(); end with
// return vemo_end(). Keys that act once per press (Esc, Space, Enter, a shot, a menu
// choice) come from Allegro's keyboard buffer, which keeps every press until it is read,
// so that a tap that comes and goes within one slow frame is not lost; keys that act for
// as long as they are held (movement) come from key[], which says what is down now:
//     int quit = 0;
//     while (!quit && !vemo_quitting()) {
//         while (keypressed())
//             if (readkey() >> 8 == KEY_ESC)    // the high byte is the KEY_* code
//                 quit = 1;
//         if (key[KEY_RIGHT])
//             x++;
//         ... compose buf, doublebuffering() ...
//     }
//     return vemo_end();
// A key held down repeats its press into the buffer at Allegro's repeat rate, as in a
// text field; set_keyboard_rate(0, 0) after vemo_start makes it one press however long
// it is held.
// Everything runs on the caller's thread. Each routine keeps its state in module
// variables between calls for the whole run: work bitmaps are made at the first call
// (sized from it or from the open display) and kept, so make the display before calling
// them. Sizes and positions are whole pixels; coordinates may lie off a bitmap, drawing
// is clipped. Angles of the sprite routines are Allegro's, 256 to a full turn; those of
// renderGL are degrees. Colours are makecol() values of the open display; magenta,
// makecol(255, 0, 255), is transparent in sprites.
#ifndef VEMO2GL_TOOLKIT_H
#define VEMO2GL_TOOLKIT_H

// Allegro included already, with its `clear` alias: the toolkit's `clear` would be
// silently replaced by Allegro's, which does not accept null.
#if defined(ALLEGRO_COMPAT_H) && !defined(ALLEGRO_NO_CLEAR_BITMAP_ALIAS)
#error                                                                                             \
    "<allegro.h> was included before <vemo2gl/toolkit.h> with Allegro's clear() alias on: include <vemo2gl/toolkit.h> first (it includes Allegro), or define ALLEGRO_NO_CLEAR_BITMAP_ALIAS before <allegro.h> (add -DALLEGRO_NO_CLEAR_BITMAP_ALIAS, as pkg-config --cflags vemo2gl and the CMake target vemo2gl::toolkit do)"
#endif
#ifndef ALLEGRO_NO_CLEAR_BITMAP_ALIAS
#define ALLEGRO_NO_CLEAR_BITMAP_ALIAS
#endif
#include <allegro.h>

#include <vemo2gl/version.h>

#ifdef __cplusplus
extern "C" {
#endif

// The version of the library linked, as VEMO2GL_VERSIONNUM gives it (2.0.0 is 2000000):
// equal to VEMO2GL_VERSION when the game runs with the build it was compiled against.
// Needs nothing first.
int vemo_version(void);

// Clears bmp to colour 0 (black), as clear_bitmap does; null is ignored.
void clear(BITMAP *bmp);

// ---- Program start and end -----------------------------------------------------------
// The start-up every program shares; call it first, once. In order: allegro_init,
// install_keyboard, 32-bit colour, the 640 x 480 bitmaps `buf` and `gl` cleared to black,
// then gfxGL(640, 480, 1, 32): full screen where the display allows it, otherwise a
// 640 x 480 window. It also takes over the ways a desktop program is asked to end: the
// window's close button, SIGINT, SIGTERM and SIGHUP (see vemo_quitting), the X server
// going away and the window destroyed by another program. ALSA's own complaints while
// Allegro's sound looks for a device are kept off stderr. `program` names the program
// in messages (null: "vemo_start"). Returns 0 when the loop can start; otherwise it has
// said what failed (no X display, no OpenGL display, no memory for the frame bitmaps;
// see vemo_last_error) and returns the exit status to end with, 1; return it from main.
// Allegro starts once per process: a second call, or a call after the game's own
// allegro_init, changes nothing (the display, buf and gl stay as they were), says so and
// returns 1.
int vemo_start(const char *program);
// Options of vemo_start_with, added together.
#define VEMO_WINDOW 1        // a 640 x 480 window instead of full screen
#define VEMO_OWN_SIGNALS 2   // leave SIGINT, SIGTERM and SIGHUP to the game's handlers
// vemo_start with options; vemo_start(program) is vemo_start_with(program, 0).
// VEMO_OWN_SIGNALS: the handlers the game had before the call stay in place (Allegro's
// are taken away), so vemo_quitting reports only the close button and vemo_end returns
// 0; the game's handlers then decide. SIGPIPE is ignored either way (a dropped X
// connection must reach the lost-server message).
int vemo_start_with(const char *program, int options);
// Nonzero once the window's close button, SIGINT, SIGTERM or SIGHUP has asked the
// program to end; 0 before. Read it once per frame, beside the keys (see "A game's life"
// above). The request stays until the process ends. A loop that does not read
// it cannot be stopped by it, so: a second signal before the loop has read the first, or
// the first one left unread for 3 seconds, ends the process at once with the signal's
// status (below), without the shut-down, after a line on stderr; the terminal's settings
// are put back first. A lost X server, or the window destroyed by another program, ends
// the process at once with status 1, after a line on stderr naming the program, since no
// display call could work any more.
int vemo_quitting(void);
// The orderly shut-down every program ends with: allegro_exit, which releases the
// display, the sound, the timer and the keyboard. Close music records before it. Returns
// the exit status: 0 normally, 130 after SIGINT, 143 after SIGTERM, 129 after SIGHUP
// (return vemo_end();).
int vemo_end(void);

// ---- Messages ------------------------------------------------------------------------
// The toolkit's messages (what vemo_start, gfxGL and vemo_load_picture say went wrong)
// go to stderr, one line or a few, each message beginning with the program's name.
// The last message the toolkit wrote, without its final newline; "" before the first.
// It stays until the next message. (The messages of a process that ends at once, a lost
// X server or window, go straight to stderr.)
const char *vemo_last_error(void);
// From now on hands each message to fn(data, message) instead of writing it to stderr;
// null fn goes back to stderr. fn is called on the thread that called the routine.
void vemo_set_message_handler(void (*fn)(void *data, const char *message), void *data);

// Loads the BMP picture `name` (a path, relative to the working folder) and fills pal, a
// PALETTE, with its palette (pal may be null). Call it after vemo_start, so the picture
// takes the display's colour depth and pixel layout. The toolkit reads the file itself,
// never through Allegro's BMP reader, and writes every pixel at a place tested against
// the picture. A missing file, a directory, or a BMP that is damaged, cut short, of a
// kind not read (see below) or larger than 16 384 pixels on a side (16 777 216 in all)
// gives null, after a message on stderr naming `program`, the file, the folder and what
// is wrong (a file that is there but unreadable is to be replaced; where a missing one is
// found is the caller's to add); so does a call before allegro_init. Read: 1, 4, 8, 16, 24 and 32 bits a
// pixel, 40-byte (Windows) and 12-byte (OS/2) headers, RLE8 and RLE4, bit fields (16 or
// 32 bits), top-down files (right side up). Valid files give the same bitmap and palette
// as load_bitmap, except where load_bitmap leaves things to chance or reads them wrong:
// - Indices past the file's palette are black: pal's entries past the file's colours
//   are set to black, whatever pal held.
// - Bit-field masks are honoured as written, each colour widened to 8 bits (an empty
//   mask gives 0); a mask that is not one run of bits, or reaches past a 16-bit pixel,
//   refuses the file.
// - A run-length row may run on into its padding (up to the end of the 4-byte words an
//   uncompressed row takes), as ImageMagick writes it: those pixels are dropped. A pixel
//   past that, or above the top row, refuses the file. Pixels a stream skips (end of
//   row, moves) keep colour 0 of the palette.
// The caller owns the bitmap (destroy_bitmap).
BITMAP *vemo_load_picture(const char *program, const char *name, RGB *pal);

// ---- Collision -----------------------------------------------------------------------
// Pixel-exact collision test: 1 when spr1 at (x1, y1) and spr2 at (x2, y2) have an opaque
// (non-magenta) pixel at the same point, looking only at offsets 0..cw and 0..ch from
// (x1, y1), both inclusive, so (cw + 1) x (ch + 1) points; else 0. sw x sh is the canvas
// the sprites are drawn on (normally the screen's size): points outside it never touch.
// Needs 32-bit colour. Call it as often as a frame needs, after each move to test.
// State: two sw x sh canvases made at the first call and kept for the run with that size;
// later calls with another sw x sh use the first size. Nothing starts it over.
// Bad input: a null sprite, or a first call whose canvas cannot be made (sw or sh not
// positive, or too large), gives 0. Extents and positions may be as large as int allows:
// only points on the canvas are scanned, the rest cannot touch. Negative cw or ch: 0.
int collisione(int sw, int sh, BITMAP *spr1, int cw, int ch, int x1, int y1, BITMAP *spr2, int x2,
               int y2);

// ---- Presentation --------------------------------------------------------------------
// The frame bitmaps, both 640 x 480, made by vemo_start: `buf` is the back buffer each
// frame is drawn into, `gl` the bitmap doublebuffering() shows on the textured quad.
extern BITMAP *buf;
extern BITMAP *gl;

// Opens a w x h OpenGL display through AllegroGL and sets up its fixed-function state
// (lighting, colour material, depth test); vemo_start calls it for 640 x 480. Needs
// allegro_init first (called before it, it opens nothing: `screen` stays null, and a
// message and allegro_error say why); installs AllegroGL (once) and Allegro's timer.
// fullscreen 1 asks for full screen, 0 for a window; depth is the colour depth and the
// depth buffer's bits (32). Every setting is a preference: where full screen cannot be
// had, a window of w x h opens. Afterwards the colour depth for new bitmaps is the
// display's (32) with its pixel layout, so make and load bitmaps after it. It ends within
// 15 seconds whatever other programs on the X server do: a display that is not up by
// then ends the process with status 1, after a line on stderr.
// Call it again at any time to change the display (window and full screen, another
// size): the old display closes and the new one opens; the presentation's texture and the
// sprite canvas follow the new display, the toolkit's bitmaps stay valid, and pictures
// loaded before keep working. No result: failure leaves Allegro's `screen` null (and
// allegro_error saying why), says so (see vemo_last_error) and makes vemo_display_ok 0;
// then renderGL and doublebuffering draw nothing until a gfxGL call succeeds.
void gfxGL(int w, int h, int fullscreen, int depth);
// 1 when the last gfxGL call opened its display and it is still open, else 0.
int vemo_display_ok(void);
// Shows the memory bitmap src on one textured quad and flips: src is scaled into a
// staging bitmap of w x h (made at the first call with that call's w x h and kept, so
// later calls scale into the first size), made a mipmapped texture, and drawn on a quad
// of 2 x 2 units at (tx, ty, tz - 1) seen through glFrustum(-1, 1, -1, 1, 1, 40), turned
// by rx, ry, rz degrees about X, Y and Z in that order. tz -0.01 (doublebuffering's) shows the
// whole frame with a border of 2 to 3 pixels; tz 0 puts the quad on the near plane and
// shows nothing, above 0 it is clipped away; more negative is farther and smaller.
// Between frames the caller must clear the colour and depth buffers,
// glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) from <alleggl.h>, before the next
// quad: renderGL draws with the depth test on and does not clear, so an uncleared quad
// fails the test and the display freezes on the old frame. doublebuffering() does it.
// src may be of any colour depth. Does nothing when src is null, when no display is
// open, on a first call whose w or h is not positive or above 4 096 or above the
// driver's largest texture side (GL_MAX_TEXTURE_SIZE; the first frame's texture work
// grows with the area: 4 096 x 4 096 takes about a second on a software renderer), or
// for a later w x h that no bitmap can have (more than 2^31 bytes at 4 bytes a pixel).
// Leaves no texture bound; where the driver is proven to allow it, one texture name
// stays in use for the run, and a frame sends it only the rows that changed since the
// frame before.
void renderGL(int w, int h, float tx, float ty, float tz, float rx, float ry, float rz,
              BITMAP *src);
// The whole presentation of a frame drawn into `buf`, once per frame: copies `buf` to
// `gl`, shows `gl` with renderGL(640, 480, 0, 0, -0.01, 0, 0, 0, gl), clears the colour
// and depth buffers for the next frame and clears `buf` to black. So each frame draws its
// whole picture into `buf` anew. It makes no waits of its own (AllegroGL has no retrace wait): pace the
// loop with Allegro's timer (install_int_ex) or rest(). Does nothing when buf or gl is
// null (vemo_start makes them); with no display open it only copies and clears. It is
// quickest with buf and gl as vemo_start makes them, separate 32-bit 640 x 480 bitmaps
// with no clipping: then the copies and the clear are made in one pass over the rows.
void doublebuffering(void);

// Paced end of frame, once per frame in place of the game's own copy to the screen:
// counts calls in measuring periods of about two calendar seconds, slows the loop toward
// `target` calls per period (at a steady 60 frames a second a period counts 120, so pass
// twice the wanted rate; 0 or less stands for 32767), optionally stamps "FPS: n" at
// (10, 10) in white, then copies buffer to dest (SCREEN_W x SCREEN_H from (0, 0)) and
// clears buffer. dest is `gl` (then show it with renderGL and clear the GL buffers), or
// Allegro's `screen`.
//   show 1 stamps the overlay, anything else none.
//   reset 1 restarts the regulator (its counts and slow-down; the period's start stays).
//   mode 0 waits with vsync, which paces nothing on AllegroGL's displays; mode 1 waits
//   with extra glClear calls and needs the display of gfxGL; any other mode makes no
//   waits, for a loop paced by its own waits (Allegro's timer, or rest() as the
//   examples do).
// The overlay's n is frames per second, not the regulator's count: the last period's
// count divided by the real time it took, rounded, so a steady 60 a second reads
// "FPS: 60" while `target` stays on the count's scale (120 for it); 0 until the first
// period closes.
// State: the regulator's counters and the 128 x 16 overlay bitmap, made at first use.
// A null buffer or dest: the call does nothing at all. Mode 0 with no display open makes
// no waits (there is no retrace to wait for).
void doppiobuffering(int target, BITMAP *buffer, BITMAP *dest, int show, int reset, int mode);

// ---- Sprite effects ------------------------------------------------------------------
// Draws spr onto dest stretched to (w + zx) x (h + zy) pixels and turned by angle (256 to
// a full turn, Allegro's positive way) about the centre of the unscaled w x h rectangle
// whose top-left is (x, y). w x h is normally spr's own size; zx, zy add pixels to width
// and height (negative shrinks), shared by both sides, so with angle 0 the top-left lands
// at (x - zx/2, y - zy/2). The turn stays about the unscaled centre: a grown sprite
// swings. To turn a scaled sprite about its own middle, pass the scaled size as w x h and
// 0 as zx, zy. Magenta pixels of spr are transparent. Call it as often as a frame needs.
// State: a canvas three times the open display's size each way (the destination's, when
// no display is open), made at the first call and kept; open the display first. A
// stretched size beyond the canvas is cut off.
// spr may be of any colour depth: one of another depth than the canvas (the display's)
// is converted for the call, magenta staying transparent; an 8-bit one is taken through
// the current palette with its colour 0 transparent, as Allegro draws 8-bit sprites.
// A null dest or spr draws nothing; so does a spr that is not a memory bitmap (Allegro's
// screen, a video or a system bitmap), or one whose converted copy cannot be made.
// Nothing is drawn either when the turning point (x + w/2 - zx/2, y + h/2 - zy/2) or the
// centre (w/2, h/2) lies beyond +-32 767, the reach of the 16.16 fixed point Allegro
// turns in.
void sprite(BITMAP *dest, BITMAP *spr, int w, int h, int x, int y, int angle, int zx, int zy);
// Vertically scrolling picture whose rows widen toward the bottom, drawn turned onto
// dest, once per frame. The result is w/2 x (h - 1) pixels, from the left w/2 columns of
// img tiled vertically every h rows; each row is stretched about the middle, wider than
// the row above it, and the middle w/2 columns of it are kept. sx moves every row's
// horizontal offset by sx pixels a call, sy scrolls by sy rows a call (either may be
// negative; both wrap). With angle 0 the result's top-left lands at
// (px, py); angle (256 to a full turn) turns it about its point (w/4, h/2). Magenta in
// img is transparent.
// The stretch, exactly: with s = w/2 and f = 2r + 3, column x (0 .. s-1) of the result's
// row r (0 .. h-2) shows column
//     (o + (x + f * (h/2)) * s / (s + h * f)) mod s
// of img (integer division), where o is the rows' horizontal offset: 0 at the first call,
// sx more at each later one, back to 0 when it reaches w or -w. So row r is magnified
// 1 + h * (2r + 3) / s times, about img's column s/2 + o: the stretch depends on h and s
// and grows by the same amount from row to row, as a floor's in perspective does, with
// its horizon (no stretch) at row -(1.5 + s / (2h)). With w 1280 and h 240, row 0 shows
// img's columns 169..470 (x 2.1), row 30 columns 307..332 (x 25) and the last row 4
// columns (x 181). Row r shows img's row r at the first call; the rows then move down
// by sy a call (up for negative sy), img repeating every h rows, and are not stretched
// up or down.
// What img gives: only its columns near the middle reach the lower rows, a few pixels
// of them. So ordinary pictures and a checker of 40-pixel squares come out as flat
// bands (below the first rows each row shows only the one or two colours at img's
// middle, spread over the whole width); columns 1 pixel wide in two colours give lines
// that meet at the horizon; and those columns with their colours swapped in horizontal
// bands that grow taller toward the bottom (band number K / (r + 1.5 + s / (2h)),
// rounded down) give a checkered floor (examples/scrolling_floor.cpp). For a floor the
// width of a W-pixel screen, pass w = 2W: img then needs W columns and h rows, and the
// result is W x (h - 1).
// State: the strip, the result and the row tables are made at the first call for its w
// and h and kept for the run: call it with the same w and h every time. Nothing starts
// it over.
// img may be of any colour depth, converted at each call as sprite converts its picture.
// Bad input: w of 2 or more and h from 2 to 9999 are needed, and the strip, 2 x (w/2) by
// 2h - 1 pixels, must be a size a bitmap can have (below 2^31 bytes at 4 bytes a pixel);
// other sizes, an h other than the first call's, a null img or a null dest draw nothing;
// so does an img that is not a memory bitmap (Allegro's screen, a video or a system
// bitmap). Steps of any size wrap as small ones do, angles wrap by whole turns however
// large, and a turning point (px + w/4, py + h/2) beyond 32767 pixels either way draws
// nothing.
void livscroll(BITMAP *img, BITMAP *dest, int w, int h, int sx, int sy, int px, int py, int angle);

// ---- Screen transitions --------------------------------------------------------------
// Each changes picture A into picture B over many calls, one call per frame, on the
// w x h area at (0, 0) of dest. A null picture stands for a plain w x h area of the
// matching colour (colA, colB); with a picture the colour is not used. work is a w x h
// bitmap of the caller's where frames are composed. While a transition runs every call
// writes the whole area of dest, so draw any overlay after it.

// Two-layer fade under the caller's control: level 0 shows A, 255 shows B, in between A
// at weight (255 - level) and B at weight level laid over black (the middle is darker
// than an even mix); magenta pixels of either are skipped. Each call first copies to
// dest the frame the previous call composed in work, then composes this level's: the
// picture trails the level by one call. So put A in work before a fade's first call, and
// call once more at the last level to show it.
// work may be of 15, 16, 24 or 32 bits; the pictures of any depth, converted to work's
// for the call (as sprite converts), and the colours are the display's, converted too.
// dest takes the frame as blit does, in any depth.
// State: none kept between fades; the caller owns the level and ends the fade.
// A null work or dest draws nothing; so do an 8-bit work (translucency in 8 bits needs
// a colour map the toolkit does not keep), a picture that is not a memory bitmap
// (Allegro's screen, a video or a system bitmap), and a call whose colour stand-in or
// converted picture cannot be made.
void dissolvenza(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                 int h, int level);
// Random-block dissolve: each call copies one block x block square of B, at a random
// place (C's rand(), which the routine never seeds), onto the picture being built and
// shows it on dest. Call (w * h / (block * block)) * 2 completes it with all of B; the
// call after that writes nothing, ends the run and returns 1 (dest keeps B, but draw B
// yourself that frame if your presentation cleared dest). 0 before. The next call starts
// a new run from A. 64 x 64 with 8 x 8 blocks: 128 calls and the ending one.
// State: the run's picture, made at its first call and released at its end. A call with
// another w or h than its run's starts a new run with them.
// A null work or dest, a size or block that is not positive, or an area whose picture
// cannot be allocated draws nothing, drops any run under way and returns 1.
int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
               int h, int block);
// Falling-column dissolve: A falls away in step-wide columns to reveal B; every call
// composes and shows one frame. Each column first drips at its own random speed (C's
// rand(), never seeded here), below h/20 pixels a call, and once it has dropped h/20
// pixels falls at `speed` pixels a call. Returns 1 on the call whose frame has the second
// column (at x = step) dropped past 2 x (h + h/20) (that call still shows its frame), 0
// before; the next call starts a new run. Every column starts at one pixel a call or
// more, so every run ends unless speed is 0 (then the columns stop once they have
// dripped). work is not used.
// State: a capture of A per column and the frame, made at a run's start, released at its
// end. A call with another w, h or step than its run's starts a new run with them.
// A null dest, h below 20, step outside 1 .. w, w of 10000 or more, a negative speed
// (it would carry the columns back up, and the run would never end), or an area whose
// frame cannot be allocated draws nothing, drops any run under way and returns 1.
int dissolvworm(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                int h, int speed, int step);

// ---- Music ---------------------------------------------------------------------------
// An MP3 file (MPEG-1, 2 or 2.5 Layer III) streamed as music: read through Allegro's
// packed files in 32 768-byte blocks, one per poll (see poll_mp3_file for tags between
// joined files), and decoded on the caller's thread inside poll_mp3_file, so the file is
// never in memory whole. Allegro's digital sound must be installed first
// (install_sound(DIGI_AUTODETECT, MIDI_NONE, NULL)); the toolkit never does it. The
// order: open_mp3_file, play_mp3_file, poll_mp3_file every frame while the music is to
// go on, close_mp3_file when done, before vemo_end.
// There is no pause, rewind or seek: to play a file again, close it and open it again.
typedef struct ALMP3_MP3STREAM ALMP3_MP3STREAM;

// One open music file: the file being streamed and its decoder stream. The record owns
// both; only close_mp3_file releases it.
typedef struct MP3_FILE_REC {
    PACKFILE *file;
    ALMP3_MP3STREAM *stream;
} MP3_FILE_REC;

// Opens an MP3 file for streaming by name (a path, as pack_fopen takes it) and reads its
// first block; no sound starts. Returns the record, or null when the file is missing,
// unreadable or empty, holds no Layer III audio (Layer I and II files included), or
// memory runs short; a null name gives null too. Nothing stays allocated on failure.
// Files as people have them play: ID3v2 tags of any size ahead of the audio, APE,
// Lyrics3 and ID3v1 tags after it, VBR files, and joined files that change rate or
// channels (converted to the first part's format).
MP3_FILE_REC *open_mp3_file(const char *filename);
// Starts playback. len is the bytes of decoded sound each audio buffer holds, used as a
// whole number of decoded frames: one frame is 4 608 bytes for MPEG-1 stereo, half that
// for mono, half again for MPEG-2 and 2.5. It sets how much sound one poll queues; make
// it outlast the longest gap between two polls (32 768 is about 0.19 s of 44.1 kHz
// stereo). vol and pan are Allegro's play_audio_stream values (0..255, pan 128 centre).
// len is at most 1 048 576 (about 6 s of 44.1 kHz stereo; the sound driver is handed a
// sample of two such buffers), and far less is enough: a poll reads one block of the
// file, so a buffer whose sound needs more MP3 data than that stops the music with -3.
// Returns 0 when started, and when already playing (nothing changes then, volume and pan
// included); -1 when len is below one frame or above 1 048 576 (nothing starts; the
// record can be played with another len) or mp3 is null. A sound output that cannot
// start is not reported here: with no digital sound installed (or Allegro's silent
// driver, DIGI_NONE) nothing starts, play returns 0 and the polls return -1.
int play_mp3_file(MP3_FILE_REC *mp3, int len, int vol, int pan);
// Keeps the music going; call it once per frame. It reads at most one block, decodes and
// queues at most one audio buffer, and returns at once when Allegro has no free buffer.
// The one exception to the single block is an ID3v2 tag between joined files (cover art
// can make it megabytes): a block that holds nothing but tag is followed by the next at
// once, read into the same buffer (so no more memory is held), and the poll then decodes
// as usual. That is never more than the blocks of one largest tag, 8 195 (256 MiB),
// so tags that follow one another without end cannot keep a poll reading: the next poll
// reads on, and music whose sound runs out meanwhile stops with -3.
// Results (the same as the README's):
//    0  playing (a buffer was queued, or none was free);
//    1  the music has ended and was heard to its end (the sound driver has taken the
//       last sample, whatever len is); reported once;
//   -1  not playing: never started, the sound output could not start, the music stopped
//       at an earlier poll, or mp3 is null;
//   -2  corrupt data the decoder cannot get past; the sound has stopped;
//   -3  the data ran out: one buffer needed more than a block of the file, so len is too
//       large for the file's bitrate (or tags between joined files ran on past what the
//       polls read); the sound has stopped.
// Any result but 0 means the music has stopped; later polls give -1 and the record stays
// valid until closed. Nothing is retried.
int poll_mp3_file(MP3_FILE_REC *mp3);
// Stops the sound if it plays and releases the file, the stream and the record, whatever
// state it is in; null is ignored. The record must not be used afterwards.
void close_mp3_file(MP3_FILE_REC *mp3);

#ifdef __cplusplus
}
#endif

#endif

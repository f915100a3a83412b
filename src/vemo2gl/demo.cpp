// The demo: a player sprite walks over a background by the arrow keys and is stopped
// pixel by pixel by the walls of an obstacle picture. Every frame is drawn into `buf`
// and shown through the OpenGL presentation, 60 frames a second by Allegro's timer, so the
// player walks 60 pixels a second whatever the machine. Esc, the window's close button,
// Ctrl+C or SIGTERM ends it. The arrows are held keys, read from Allegro's key array;
// Esc is a press, read from Allegro's keyboard buffer, so a tap that comes and goes
// within one slow frame still ends the program. Full screen unless started with
// --window.
#include "demo.h"

#include "data_pictures.h"
#include "frame_clock.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace demo {
BITMAP *fondale = nullptr;
BITMAP *bit = nullptr;
BITMAP *bit3 = nullptr;
PALETTE colori = {};
int x = 10, y = 300;
int x2 = 0, y2 = 0;
int tolleranza = 1;
int cont = 0;

namespace {
constexpr int kRate = 60;   // frames a second

// The quickest way to draw each loaded picture that leaves the same pixels as
// draw_sprite. The demo never draws into its pictures, so the way chosen when a picture
// is loaded holds for the whole run: a plain blit when it has no mask pixel (a background
// picture), an RLE sprite when it is mostly holes (the obstacle picture), else
// draw_sprite itself. Both skip the mask colour as draw_sprite does; a test compares the
// demo's frame with one composed by draw_sprite.
enum class Way { SPRITE, BLIT, RLE };
struct Prepared {
    BITMAP *picture = nullptr;
    Way way = Way::SPRITE;
    RLE_SPRITE *rle = nullptr;
    int depth = 0;   // the colour depth the way is for
};
Prepared prepared[3];

void draw_way(BITMAP *dest, const Prepared &p, int px, int py)
{
    switch (p.way) {
    case Way::BLIT:
        blit(p.picture, dest, 0, 0, px, py, p.picture->w, p.picture->h);
        break;
    case Way::RLE:
        draw_rle_sprite(dest, p.rle, px, py);
        break;
    case Way::SPRITE:
        draw_sprite(dest, p.picture, px, py);
        break;
    }
}

void release(Prepared &p)
{
    if (p.rle)
        destroy_rle_sprite(p.rle);
    p = Prepared{};
}

// Chooses the way for a picture just loaded.
void prepare(Prepared &p, BITMAP *pic)
{
    release(p);
    p.picture = pic;
    p.depth = bitmap_color_depth(pic);
    if (!is_memory_bitmap(pic) || p.depth != get_color_depth())
        return;
    const int mask = bitmap_mask_color(pic);
    long holes = 0;
    for (int row = 0; row < pic->h; row++)
        for (int col = 0; col < pic->w; col++)
            holes += getpixel(pic, col, row) == mask;
    if (holes == 0) {
        p.way = Way::BLIT;
    } else if (holes * 2 > static_cast<long>(pic->w) * pic->h) {
        p.rle = get_rle_sprite(pic);
        p.way = p.rle ? Way::RLE : Way::SPRITE;
    }
}

// draw_sprite(dest, pic, px, py), in the way prepared for pic where there is one.
void draw_picture(BITMAP *dest, BITMAP *pic, int px, int py)
{
    for (const Prepared &p : prepared)
        if (p.picture == pic && is_memory_bitmap(dest) && bitmap_color_depth(dest) == p.depth) {
            draw_way(dest, p, px, py);
            return;
        }
    draw_sprite(dest, pic, px, py);
}

// Reads every key pressed since the last call from Allegro's keyboard buffer, where a
// press waits until it is read however short it was; true when Esc was among them. The
// other presses (arrows) are dropped: movement follows what is held down, in key[].
bool esc_pressed()
{
    bool esc = false;
    while (keypressed())
        if (readkey() >> 8 == KEY_ESC)
            esc = true;
    return esc;
}

// One arrow key: step by (dx, dy), and take the step back if it touches a wall.
void step(int dx, int dy)
{
    x += dx;
    y += dy;
    cont = collisione(640, 480, bit, 21, 21, x, y, bit3, x2, y2);
    if (cont == 1) {
        x -= dx * tolleranza;
        y -= dy * tolleranza;
        cont = 0;
    }
}
}

int start(int options)
{
    if (const int status = vemo_start_with("vemo2gl", options))
        return status;

    bit = load_data_picture("vemo2gl", "vemo2c.bmp", colori);
    if (!bit)
        return 1;
    bit3 = load_data_picture("vemo2gl", "vemo2a.bmp", colori);
    if (!bit3)
        return 1;
    fondale = load_data_picture("vemo2gl", "vemo2b.bmp", colori);
    if (!fondale)
        return 1;
    prepare(prepared[0], fondale);
    prepare(prepared[1], bit);
    prepare(prepared[2], bit3);
    return 0;
}

void frame()
{
    doublebuffering();

    draw_picture(buf, fondale, 0, 0);
    draw_picture(buf, bit, x, y);
    draw_picture(buf, bit3, x2, y2);

    // Each key acts on its own, at the position the keys before it left.
    if (key[KEY_RIGHT])
        step(1, 0);
    if (key[KEY_LEFT])
        step(-1, 0);
    if (key[KEY_UP])
        step(0, -1);
    if (key[KEY_DOWN])
        step(0, 1);
}

int run(int options)
{
    const int status = start(options);
    if (status != 0)
        return status;
    if (frame_clock::start(kRate) != 0) {
        std::fprintf(stderr, "vemo2gl: Allegro's timer has no room for the frame clock\n");
        vemo_end();
        return 1;
    }
    while (!esc_pressed() && !vemo_quitting()) {
        frame_clock::wait();
        frame();
    }
    for (Prepared &p : prepared)
        release(p);
    return vemo_end();
}
}   // namespace demo

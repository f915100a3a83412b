// The tour: the toolkit's routines one scene at a time, on the demo's display set-up.
// Each frame is drawn into `buf`, ended by doppiobuffering (FPS overlay on) into `gl`
// and shown by renderGL, 60 frames a second by Allegro's timer. The scenes: a sunny
// landscape cross-faded into a striped wallpaper of player sprites and back
// (dissolvenza); the random-block and falling-column dissolves, from the background to
// a wallpaper of player sprites and from that to the demo's level, each run to its end
// and then back (dissolvcas, dissolvworm); the player sprite turning and breathing
// (sprite); a checkered floor running to the horizon, sliding sideways and rocking
// (livscroll). The project's tune plays throughout through the four music routines,
// restarted when it ends; without a sound device the tour runs silently.
// Space or Enter goes to the next scene (after the last comes the first); Esc, the
// window's close button, Ctrl+C or SIGTERM ends it. The keys are presses, read from
// Allegro's keyboard buffer, so each one counts once, however short it was and however
// slow the frame it fell in, and however long it is held (the key repeat is off).
// State: the pictures, the scene and its frame count, each dissolve's direction and the
// music record.
#include "tour.h"

#include "data_pictures.h"
#include "frame_clock.h"
#include "tour_pictures.h"

#include <vemo2gl/toolkit.h>

#include <alleggl.h>

#include <cmath>
#include <cstdio>

namespace tour {
constexpr int kW = 640, kH = 480;
constexpr int kRate = 60;             // frames a second, kept by the timer below
constexpr int kTarget = 2 * kRate;    // the same counted per two-second measuring period
constexpr int kMusicBuffer = 32768;   // bytes of sound per poll, a third of a second
constexpr int kHold = 60;             // frames a finished dissolve stays on screen
constexpr const char *kTune = "vemo2tour.mp3";

BITMAP *fondale = nullptr;     // the demo's background, "vemo2b.bmp"
BITMAP *bit = nullptr;         // the player sprite, "vemo2c.bmp"
BITMAP *bit3 = nullptr;        // the obstacle picture, "vemo2a.bmp"
BITMAP *livello = nullptr;     // the demo's level: the obstacles over the background
BITMAP *carta = nullptr;       // a wallpaper of player sprites
BITMAP *paesaggio = nullptr;   // the fade's two pictures: a sunny landscape
BITMAP *strisce = nullptr;     // and a striped wallpaper of large player sprites
BITMAP *pavimento = nullptr;   // the scroller's checkered floor
BITMAP *cielo = nullptr;       // and the sky it is shown against
BITMAP *work = nullptr;        // the transitions' work bitmap
PALETTE colori = {};

int scene = 0;   // the scene on screen
int t = 0;       // frames since it began
// Each dissolve's way: background to level (forward 1) or back, and the frames left to
// show its finished picture.
struct Dissolve {
    int forward = 1;
    int hold = 0;
};
Dissolve blocks, columns;
MP3_FILE_REC *music = nullptr;

namespace {
// ---- Music -----------------------------------------------------------------------------
void start_tune()
{
    music = open_mp3_file(kTune);
    if (!music) {
        std::fprintf(stderr, "vemo2tour: cannot play \"%s\"; the tour goes on silently\n", kTune);
        return;
    }
    play_mp3_file(music, kMusicBuffer, 255, 128);
}

void start_music()
{
    // Where no driver works, the detection settles on Allegro's silent driver.
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0 || digi_driver->id == DIGI_NONE) {
        std::fprintf(stderr, "vemo2tour: no sound output (%s); the tour goes on silently\n",
                     allegro_error[0] ? allegro_error : "no sound device answered");
        return;
    }
    start_tune();
}

// Once per frame. The tune starts again when it ends; any other stop is final.
void keep_music_playing()
{
    if (!music)
        return;
    const int result = poll_mp3_file(music);
    if (result == 0)
        return;
    close_mp3_file(music);
    music = nullptr;
    if (result == 1)
        start_tune();
    else
        std::fprintf(stderr, "vemo2tour: the music stopped (%d); the tour goes on silently\n",
                     result);
}

// ---- Scenes ----------------------------------------------------------------------------
// The landscape, then two seconds of cross-fade into the stripes, a moment on those,
// and back the same way.
void fade_scene()
{
    constexpr int kStay = 60, kFade = 120, kPeriod = 2 * (kStay + kFade);
    const int p = t % kPeriod;
    int level = 0;
    if (p < kStay)
        level = 0;
    else if (p < kStay + kFade)
        level = (p - kStay) * 255 / kFade;
    else if (p < 2 * kStay + kFade)
        level = 255;
    else
        level = 255 - (p - 2 * kStay - kFade) * 255 / kFade;
    dissolvenza(work, buf, paesaggio, 0, strisce, 0, kW, kH, level);
}

// A dissolve runs to its reported end, stays a moment, then runs back the other way.
// The ending call of a run writes nothing, so the finished picture is put up here.
template <typename Step>
void dissolve_scene(Dissolve &d, BITMAP *a, BITMAP *b, Step step)
{
    BITMAP *from = d.forward ? a : b;
    BITMAP *to = d.forward ? b : a;
    if (d.hold > 0) {
        blit(to, buf, 0, 0, 0, 0, kW, kH);
        if (--d.hold == 0)
            d.forward = !d.forward;
        return;
    }
    if (step(from, to) == 1) {
        blit(to, buf, 0, 0, 0, 0, kW, kH);
        d.hold = kHold;
    }
}

void blocks_scene()
{
    dissolve_scene(blocks, fondale, carta, [](BITMAP *from, BITMAP *to) {
        return dissolvcas(work, buf, from, 0, to, 0, kW, kH, 32);
    });
}

void columns_scene()
{
    dissolve_scene(columns, carta, livello, [](BITMAP *from, BITMAP *to) {
        return dissolvworm(work, buf, from, 0, to, 0, kW, kH, 3, 16);
    });
}

// The player sprite at 160 x 160, turning and breathing by up to 48 pixels, and at its
// own size going round it the other way.
void sprite_scene()
{
    blit(fondale, buf, 0, 0, 0, 0, kW, kH);
    const int zoom = static_cast<int>(48.0 * std::sin(t / 25.0));
    sprite(buf, bit, 160, 160, 240, 150, t * 2, zoom, zoom);
    const double around = -t / 40.0;
    sprite(buf, bit, bit->w, bit->h, 309 + static_cast<int>(170 * std::cos(around)),
           219 + static_cast<int>(170 * std::sin(around)), -t * 4, 0, 0);
}

// The floor slides sideways one picture pixel every fourth frame, which the widening
// turns into a slow drift at the horizon and a rush in front, and rocks gently from
// side to side, once in about seven seconds.
void scroller_scene()
{
    const int angle = static_cast<int>(std::lround(kFloorTurn * std::sin(t / 70.0)));
    draw_floor(buf, cielo, pavimento, t % 4 == 0, angle);
}

struct Scene {
    const char *caption;
    void (*draw)();
};

const Scene kScenes[] = {
    {"dissolvenza: one picture fades into another, both seen midway", fade_scene},
    {"dissolvcas: the next picture comes in block by random block", blocks_scene},
    {"dissolvworm: the picture drips, then falls away in columns", columns_scene},
    {"sprite: any sprite drawn turned and zoomed", sprite_scene},
    {"livscroll: rows widen toward the bottom: a flat picture becomes a floor", scroller_scene},
};
constexpr int kScenes_n = sizeof kScenes / sizeof kScenes[0];

void caption()
{
    char text[128];
    std::snprintf(text, sizeof text, "%d/%d  %s", scene + 1, kScenes_n, kScenes[scene].caption);
    rectfill(buf, 0, kH - 30, kW - 1, kH - 1, makecol(0, 0, 0));
    textout_ex(buf, font, text, 10, kH - 26, makecol(255, 255, 255), -1);
    textout_ex(buf, font, "Space or Enter: next scene    Esc: quit", 10, kH - 12,
               makecol(160, 160, 160), -1);
}

// The keys pressed since the last call, from Allegro's keyboard buffer: there a press
// waits until it is read, where the key array would show a tap that began and ended
// between two frames not at all.
struct Presses {
    bool quit = false;   // Esc
    int next = 0;        // Space, Enter and the keypad's Enter, one scene each
};

Presses read_presses()
{
    Presses p;
    while (keypressed()) {
        switch (readkey() >> 8) {
        case KEY_ESC:
            p.quit = true;
            break;
        case KEY_SPACE:
        case KEY_ENTER:
        case KEY_ENTER_PAD:
            p.next++;
            break;
        default:
            break;
        }
    }
    return p;
}

int start(int options)
{
    if (const int status = vemo_start_with("vemo2tour", options))
        return status;
    // A key held down is one press. Allegro would otherwise repeat it into the buffer
    // while it is held, and a Space held a moment too long would skip scenes.
    set_keyboard_rate(0, 0);
    if (frame_clock::start(kRate) != 0) {
        std::fprintf(stderr, "vemo2tour: Allegro's timer has no room for the frame clock\n");
        return 1;
    }
    work = create_bitmap(kW, kH);
    if (!work) {
        std::fprintf(stderr, "vemo2tour: out of memory for the transitions' work bitmap\n");
        return 1;
    }
    clear(work);

    // Loaded after the display opens, so the pictures have its pixel layout.
    fondale = load_data_picture("vemo2tour", "vemo2b.bmp", colori);
    bit = fondale ? load_data_picture("vemo2tour", "vemo2c.bmp", colori) : nullptr;
    bit3 = bit ? load_data_picture("vemo2tour", "vemo2a.bmp", colori) : nullptr;
    if (!bit3)
        return 1;
    livello = level_picture(fondale, bit3);
    carta = wallpaper(bit, kW, kH);
    paesaggio = landscape(kW, kH);
    strisce = striped_wallpaper(bit, kW, kH);
    pavimento = checkered_floor();
    cielo = floor_sky(kW, kH);
    if (!livello || !carta || !paesaggio || !strisce || !pavimento || !cielo) {
        std::fprintf(stderr, "vemo2tour: out of memory for the tour's pictures\n");
        return 1;
    }

    start_music();
    return 0;
}
}

int run(int options)
{
    const int status = start(options);
    if (status != 0)
        return status;
    for (;;) {
        const Presses presses = read_presses();
        if (presses.quit || vemo_quitting())
            break;
        if (presses.next > 0) {
            scene = (scene + presses.next) % kScenes_n;
            t = 0;
        }

        kScenes[scene].draw();
        caption();
        // The timer keeps the pace (AllegroGL has no retrace wait), so the frame ends
        // with the overlay and no waits of its own.
        frame_clock::wait();
        doppiobuffering(kTarget, buf, gl, 1, 0, 2);
        renderGL(kW, kH, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, gl);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        keep_music_playing();

        t++;
    }
    close_mp3_file(music);
    music = nullptr;
    return vemo_end();
}
}   // namespace tour

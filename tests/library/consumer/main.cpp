// A game's first contact with the toolkit, without a display: it includes only the
// installed header, links every routine (so every library the archive needs must be on
// the link line), and draws one turned sprite and one fade step into memory bitmaps. Its
// own modules (own_names.cpp) take the generic names the library must not export.
// Prints "ok" and ends with 0 when the pixels are what the routines promise.
#include <vemo2gl/toolkit.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// The game's own, in own_names.cpp.
int almp3_play_mp3stream(ALMP3_MP3STREAM *, int, int, int);

namespace {
// Every public routine, so that the linker needs each object of the archive.
using Routine = void (*)();
volatile Routine every_routine[] = {
    reinterpret_cast<Routine>(&vemo_version),      reinterpret_cast<Routine>(&vemo_start),
    reinterpret_cast<Routine>(&vemo_quitting),     reinterpret_cast<Routine>(&vemo_end),
    reinterpret_cast<Routine>(&vemo_load_picture), reinterpret_cast<Routine>(&clear),
    reinterpret_cast<Routine>(&collisione),        reinterpret_cast<Routine>(&gfxGL),
    reinterpret_cast<Routine>(&renderGL),          reinterpret_cast<Routine>(&doublebuffering),
    reinterpret_cast<Routine>(&doppiobuffering),   reinterpret_cast<Routine>(&sprite),
    reinterpret_cast<Routine>(&livscroll),         reinterpret_cast<Routine>(&dissolvenza),
    reinterpret_cast<Routine>(&dissolvcas),        reinterpret_cast<Routine>(&dissolvworm),
    reinterpret_cast<Routine>(&open_mp3_file),     reinterpret_cast<Routine>(&play_mp3_file),
    reinterpret_cast<Routine>(&poll_mp3_file),     reinterpret_cast<Routine>(&close_mp3_file),
    reinterpret_cast<Routine>(&vemo_start),        reinterpret_cast<Routine>(&vemo_quitting),
    reinterpret_cast<Routine>(&vemo_end),          reinterpret_cast<Routine>(&vemo_load_picture),
};

int fail(const char *what)
{
    std::fprintf(stderr, "consumer: %s\n", what);
    return 1;
}
}

int main()
{
    for (Routine r : every_routine)
        if (!r)
            return fail("a routine has no address");
    if (vemo_version() != VEMO2GL_VERSION)
        return fail("the library linked is not the version of the header");
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return fail("cannot start Allegro");
    set_color_depth(32);

    // A 4 x 4 red square, not turned or zoomed, lands where draw_sprite would put it.
    BITMAP *dest = create_bitmap(16, 16);
    BITMAP *square = create_bitmap(4, 4);
    clear(dest);
    clear_to_color(square, makecol(255, 0, 0));
    sprite(dest, square, 4, 4, 6, 6, 0, 0, 0);
    const bool sprite_right =
        getpixel(dest, 7, 7) == makecol(255, 0, 0) && getpixel(dest, 2, 2) == 0;

    // Level 255 of a fade from black to white shows white.
    BITMAP *work = create_bitmap(16, 16);
    dissolvenza(work, dest, nullptr, makecol(0, 0, 0), nullptr, makecol(255, 255, 255), 16, 16,
                255);
    dissolvenza(work, dest, nullptr, makecol(0, 0, 0), nullptr, makecol(255, 255, 255), 16, 16,
                255);
    const bool fade_right = getpixel(dest, 8, 8) == makecol(255, 255, 255);

    // A file that is not there is refused without a crash.
    const bool music_right = open_mp3_file("no such tune.mp3") == nullptr;
    // The game's own function of the music layer's name is the one called.
    const bool own_called = almp3_play_mp3stream(nullptr, 0, 0, 0) == 7;

    destroy_bitmap(work);
    destroy_bitmap(square);
    destroy_bitmap(dest);
    if (!sprite_right)
        return fail("the sprite is not where it was drawn");
    if (!fade_right)
        return fail("the fade's last level does not show the second colour");
    if (!music_right)
        return fail("a missing music file was opened");
    if (!own_called)
        return fail("the game's own almp3_play_mp3stream was not the one called");
    std::puts("ok");
    return 0;
}
END_OF_MAIN()

/* A C game's first contact with the toolkit, without a display: built by a C compiler
   from the installed header, it links every routine and both frame bitmaps by their C
   names, checks that the library it runs with is the one it was compiled against, and
   draws one sprite into a memory bitmap. Prints "ok" and ends with 0 when all holds. */
#include <vemo2gl/toolkit.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

typedef void (*routine)(void);
/* Every public routine and global, so that the linker needs each object of the
   library under its C name. */
static volatile routine every_routine[] = {
    (routine)vemo_version,    (routine)clear,           (routine)vemo_start,
    (routine)vemo_quitting,   (routine)vemo_end,        (routine)vemo_load_picture,
    (routine)collisione,      (routine)gfxGL,           (routine)renderGL,
    (routine)doublebuffering, (routine)doppiobuffering, (routine)sprite,
    (routine)livscroll,       (routine)dissolvenza,     (routine)dissolvcas,
    (routine)dissolvworm,     (routine)open_mp3_file,   (routine)play_mp3_file,
    (routine)poll_mp3_file,   (routine)close_mp3_file,
};
static BITMAP **volatile frame_bitmaps[] = {&buf, &gl};

static int fail(const char *what)
{
    fprintf(stderr, "consumer: %s\n", what);
    return 1;
}

int main(void)
{
    size_t i;
    BITMAP *dest, *square;
    int sprite_right;
    for (i = 0; i < sizeof every_routine / sizeof every_routine[0]; i++)
        if (!every_routine[i])
            return fail("a routine has no address");
    if (!frame_bitmaps[0] || !frame_bitmaps[1] || buf || gl)
        return fail("the frame bitmaps are not there, or not null before vemo_start");
    if (vemo_version() != VEMO2GL_VERSION)
        return fail("the library linked is not the version of the header");
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return fail("cannot start Allegro");
    set_color_depth(32);

    /* A 4 x 4 red square, not turned or zoomed, lands where draw_sprite would put it. */
    dest = create_bitmap(16, 16);
    square = create_bitmap(4, 4);
    clear(dest);
    clear(NULL);
    clear_to_color(square, makecol(255, 0, 0));
    sprite(dest, square, 4, 4, 6, 6, 0, 0, 0);
    sprite_right = getpixel(dest, 7, 7) == makecol(255, 0, 0) && getpixel(dest, 2, 2) == 0;
    destroy_bitmap(square);
    destroy_bitmap(dest);
    if (!sprite_right)
        return fail("the sprite is not where it was drawn");
    if (open_mp3_file("no such tune.mp3") != NULL)
        return fail("a missing music file was opened");
    puts("ok");
    return 0;
}
END_OF_MAIN()

// A picture loaded from a BMP file with vemo_load_picture and shown, with the loader's
// own message when the file cannot be used: missing, a folder, damaged or cut short,
// of a kind Allegro does not read, or too large. The program then ends with status 1,
// as a game without its pictures should. Esc or the close button quits.
//
// Run it from the folder of the demo's pictures, or name a BMP file:
//   cd build/data && ../examples/picture_file [picture.bmp]
// To see the message, try a damaged file: head -c 100 vemo2b.bmp > cut.bmp.
#include <vemo2gl/toolkit.h>

int main(int argc, char **argv)
{
    const char *name = argc > 1 ? argv[1] : "vemo2b.bmp";
    if (const int status = vemo_start("picture_file"))
        return status;
    // After vemo_start, so that the picture takes the display's colour depth and pixel
    // layout. The palette matters only for 8-bit pictures.
    PALETTE pal;
    BITMAP *picture = vemo_load_picture("picture_file", name, pal);
    if (!picture) {
        // The loader has said on stderr what is wrong with which file in which folder.
        vemo_end();
        return 1;
    }

    bool quit = false;
    while (!quit && !vemo_quitting()) {
        while (keypressed())
            if ((readkey() >> 8) == KEY_ESC)
                quit = true;
        // Scaled to the frame when it is of another size.
        stretch_blit(picture, buf, 0, 0, picture->w, picture->h, 0, 0, 640, 480);
        textprintf_ex(buf, font, 10, 10, makecol(255, 255, 255), makecol(0, 0, 0), "%s: %d x %d",
                      name, picture->w, picture->h);
        doublebuffering();
        rest(16);
    }
    destroy_bitmap(picture);
    return vemo_end();
}
END_OF_MAIN()

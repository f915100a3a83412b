// Music that loops: an MP3 file streamed with the four music routines and started again
// each time it ends, while the frames go on at about 60 a second (each rests 16 ms after
// it is shown). The file is read a block at a time inside poll_mp3_file, once per frame,
// so the loop must keep calling it.
// Without a sound device the program says so and runs silently. Esc or the close
// button quits.
//
// Run it from the build's data folder, which holds the tour's tune:
//   cd build/data && ../examples/looping_music            (plays vemo2tour.mp3)
// or name any MP3 file: build/examples/looping_music song.mp3
#include <vemo2gl/toolkit.h>

#include <cstdio>

namespace {
// Bytes of decoded sound each poll queues: 32768 is about 0.19 s of 44.1 kHz stereo,
// several frames' worth, so a slow frame does not starve the sound.
constexpr int kBuffer = 32768;
}

int main(int argc, char **argv)
{
    const char *tune = argc > 1 ? argv[1] : "vemo2tour.mp3";
    if (const int status = vemo_start("looping_music"))
        return status;
    // The toolkit never installs sound itself. Where no driver works, the detection may
    // settle on Allegro's silent driver, which counts as none here.
    const bool sound =
        install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0 && digi_driver->id != DIGI_NONE;
    if (!sound)
        std::fprintf(stderr, "looping_music: no sound output (%s); running silently\n",
                     allegro_error[0] ? allegro_error : "no sound device answered");

    MP3_FILE_REC *music = nullptr;
    int loops = 0;
    if (sound) {
        music = open_mp3_file(tune);
        if (!music) {
            std::fprintf(stderr, "looping_music: cannot play \"%s\": missing, empty or not MP3\n",
                         tune);
            vemo_end();
            return 1;
        }
        play_mp3_file(music, kBuffer, 255, 128);   // full volume, centred
    }

    const char *state = sound ? "playing" : "silent: no sound device";
    int frame = 0;   // frames shown so far
    bool quit = false;
    while (!quit && !vemo_quitting()) {
        // Esc is a press, taken from Allegro's keyboard buffer so that no tap is missed.
        while (keypressed())
            if (readkey() >> 8 == KEY_ESC)
                quit = true;

        if (music) {
            const int result = poll_mp3_file(music);
            if (result != 0) {
                // Any result but 0 means the music has stopped. There is no rewind: close
                // the record and open the file again to play it once more.
                close_mp3_file(music);
                music = nullptr;
                if (result == 1) {
                    music = open_mp3_file(tune);
                    if (music && play_mp3_file(music, kBuffer, 255, 128) == 0)
                        loops++;
                    else
                        state = "stopped: cannot play the file again";
                } else if (result == -2) {
                    state = "stopped: corrupt data";
                } else if (result == -3) {
                    state = "stopped: the data ran out (buffer too large for the bitrate)";
                } else {
                    state = "stopped: the sound could not start";
                }
            }
        }

        clear_to_color(buf, makecol(40, 20, 60));
        char text[160];
        std::snprintf(text, sizeof text, "%s  %s, played again %d times", tune, state, loops);
        textout_centre_ex(buf, font, text, 320, 230, makecol(255, 255, 255), -1);
        textout_centre_ex(buf, font, "Esc quits", 320, 250, makecol(160, 160, 160), -1);
        // A marker running along a bar, so the picture shows the loop is going.
        rectfill(buf, 40, 300, 599, 319, makecol(240, 160, 40));
        const int at = 40 + (frame * 4) % 540;
        rectfill(buf, at, 300, at + 19, 319, makecol(90, 40, 10));

        doublebuffering();
        frame++;
        rest(16);
    }
    close_mp3_file(music);   // null is ignored
    return vemo_end();
}
END_OF_MAIN()

// Sound capture for the tests: Allegro's real ALSA driver playing into an ALSA "file" PCM.
// A test-local HOME gets an .asoundrc whose default PCM writes everything raw to a file
// (slave "null", so nothing needs a sound card); the mixer is set to pass a single voice
// at volume 255, pan 128 through unchanged.
#ifndef VEMO2GL_TESTS_ALSA_CAPTURE_H
#define VEMO2GL_TESTS_ALSA_CAPTURE_H

#include <string>
#include <vector>

// start_allegro(), then install_sound(DIGI_ALSA, MIDI_NONE) into a fresh capture file at
// `rate` Hz, mixed `period` frames at a time; fails the test if the driver cannot start.
// With nothing to keep time, the capture runs as fast as Allegro's sound thread mixes,
// a period at a go (about 1.8 times real time at 1 024 frames), and after a pause of
// that thread it catches up several periods at once: an audio stream keeps up when each
// half of its sample spans several periods.
void start_sound_capture(int rate = 44100, int period = 1024);
// remove_sound(), then the captured output as interleaved signed 16-bit stereo samples.
std::vector<short> finish_sound_capture();
// The capture folder (the test-local HOME).
std::string capture_dir();

#endif

// Sound capture for the tests: Allegro's real ALSA driver playing into an ALSA "file" PCM.
// A test-local HOME gets an .asoundrc whose default PCM writes everything raw to a file
// (slave "null", so nothing needs a sound card); the mixer is set to pass a single voice
// at volume 255, pan 128 through unchanged.
#ifndef VEMO2GL_TESTS_ALSA_CAPTURE_H
#define VEMO2GL_TESTS_ALSA_CAPTURE_H

#include <string>
#include <vector>

// start_allegro(), then install_sound(DIGI_ALSA, MIDI_NONE) into a fresh capture file at
// `rate` Hz; fails the test if the driver cannot start.
void start_sound_capture(int rate = 44100);
// remove_sound(), then the captured output as interleaved signed 16-bit stereo samples.
std::vector<short> finish_sound_capture();
// The capture folder (the test-local HOME).
std::string capture_dir();

#endif

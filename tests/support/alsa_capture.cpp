#include <gtest/gtest.h>

#include "alsa_capture.h"
#include "allegro_session.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <dlfcn.h>
#include <unistd.h>

namespace {
std::string dir;
std::string raw_path() { return dir + "/capture.raw"; }

// Allegro unloads its ALSA driver module at exit, before LeakSanitizer looks; what the
// driver keeps for good then shows as a leak in an unknown module. Pinning the module
// keeps its name in the report, where the suppressions can match it.
void pin_alsa_module()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t at = line.find('/');
        if (at != std::string::npos && line.find("alleg-alsadigi") != std::string::npos) {
            dlopen(line.substr(at).c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return;
        }
    }
}
}

std::string capture_dir() { return dir; }

void start_sound_capture(int rate, int period)
{
    start_allegro();
    char tmpl[] = "/tmp/vemo-sound-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    std::ofstream(dir + "/.asoundrc") << "pcm.!default {\n"
                                         "  type file\n"
                                         "  slave.pcm \"null\"\n"
                                         "  file \""
                                      << raw_path()
                                      << "\"\n"
                                         "  format \"raw\"\n"
                                         "}\n";
    setenv("HOME", dir.c_str(), 1);
    // One voice at full volume, centre pan, no interpolation: samples go through as given.
    set_config_int("sound", "quality", 1);
    set_config_int("sound", "sound_freq", rate);
    set_config_int("sound", "sound_bits", 16);
    set_config_int("sound", "sound_stereo", 1);
    set_config_string("sound", "alsa_device", "default");
    set_config_int("sound", "alsa_fragsize", period);
    set_volume_per_voice(0);
    reserve_voices(1, 0);
    ASSERT_EQ(install_sound(DIGI_ALSA, MIDI_NONE, nullptr), 0) << allegro_error;
    set_volume(255, -1);
    pin_alsa_module();
}

std::vector<short> finish_sound_capture()
{
    remove_sound();
    std::ifstream in(raw_path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Allegro's driver writes unsigned 16-bit samples, little-endian.
    std::vector<short> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = static_cast<short>((static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8) ^
                                        0x8000);
    std::remove(raw_path().c_str());
    std::remove((dir + "/.asoundrc").c_str());
    rmdir(dir.c_str());
    return samples;
}

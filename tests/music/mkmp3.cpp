// Makes the MP3 files the music tests play: signals synthesized here, encoded by the
// real lame encoder, then cut or padded to the sizes the tests need. Layer I and II
// files are frames with valid headers and empty bodies, which is all a refusal needs.
//   mkmp3 OUTDIR
#include "lame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
std::string out_dir;

std::string path(const std::string &name) { return out_dir + "/" + name; }

void write(const std::string &name, const Bytes &data)
{
    FILE *f = std::fopen(path(name).c_str(), "wb");
    if (!f || (!data.empty() && std::fwrite(data.data(), 1, data.size(), f) != data.size())) {
        std::fprintf(stderr, "mkmp3: cannot write %s\n", path(name).c_str());
        std::exit(1);
    }
    std::fclose(f);
}

Bytes read(const std::string &name)
{
    Bytes data;
    FILE *f = std::fopen(path(name).c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "mkmp3: cannot read %s\n", path(name).c_str());
        std::exit(1);
    }
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    return data;
}

// A gliding tone over a little noise, different on each channel, so that any stretch of
// the sound has one clear alignment against another decode.
std::vector<short> signal(double seconds, int rate, int channels)
{
    const long frames = static_cast<long>(seconds * rate);
    std::vector<short> pcm;
    pcm.reserve(static_cast<size_t>(frames) * channels);
    unsigned noise = 12345;
    double phase[2] = {0, 0};
    for (long i = 0; i < frames; i++) {
        const double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; c++) {
            const double freq = (c ? 330.0 : 220.0) * (1.0 + 0.5 * std::sin(t * 0.7 + c));
            phase[c] += 2 * M_PI * freq / rate;
            noise = noise * 1103515245u + 12345u;
            const double v = 0.35 * std::sin(phase[c]) + 0.05 * ((noise >> 16) / 32768.0 - 1.0);
            pcm.push_back(static_cast<short>(v * 32767));
        }
    }
    return pcm;
}

// Encodes a synthesized signal with lame at a constant bit rate, or with a variable one
// (quality `-kbps`, 0 to 9) when kbps is negative.
Bytes encode(const std::string &name, double seconds, int rate, int channels, int kbps)
{
    if (!lame_encode(signal(seconds, rate, channels), rate, channels, kbps, path(name))) {
        std::fprintf(stderr, "mkmp3: lame could not encode %s\n", path(name).c_str());
        std::exit(1);
    }
    return read(name);
}

Bytes first(const Bytes &data, size_t n)
{
    if (data.size() < n) {
        std::fprintf(stderr, "mkmp3: encoding shorter than %zu bytes\n", n);
        std::exit(1);
    }
    return Bytes(data.begin(), data.begin() + static_cast<long>(n));
}

// Frames with a valid header (4 bytes given) and a zero body.
Bytes frames(unsigned char b1, unsigned char b2, unsigned char b3, int length, int count)
{
    Bytes data;
    for (int i = 0; i < count; i++) {
        Bytes frame(static_cast<size_t>(length), 0);
        frame[0] = 0xFF;
        frame[1] = b1;
        frame[2] = b2;
        frame[3] = b3;
        data.insert(data.end(), frame.begin(), frame.end());
    }
    return data;
}

// Bytes that never hold 0xFF, so no frame header can be found in them.
Bytes no_sync(size_t n)
{
    Bytes data(n);
    for (size_t i = 0; i < n; i++)
        data[i] = static_cast<unsigned char>((i * 7 + 3) % 255);
    return data;
}

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Bytes of a picture as a tagger embeds it: a JPEG start, then noise, 0xFF bytes included,
// so that frame headers turn up in it by chance.
Bytes picture(size_t n)
{
    Bytes data(n);
    unsigned x = 2463534242u;
    for (size_t i = 0; i < n; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] = static_cast<unsigned char>(x >> 24);
    }
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
    std::copy(jpeg, jpeg + 4, data.begin());
    return data;
}

Bytes be32(unsigned v, bool syncsafe)
{
    if (syncsafe)
        v = (v & 0x7F) | (v & 0x3F80) << 1 | (v & 0x1FC000) << 2 | (v & 0xFE00000) << 3;
    return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
            static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
}

Bytes le32(unsigned v)
{
    return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

// An ID3v2 tag as music players write it: a title and a cover picture of `art` bytes, then
// zero padding up to `total` bytes in all (ID3v2.3), or with a footer instead (ID3v2.4).
Bytes id3v2(size_t art, size_t total, bool footer)
{
    const bool v4 = footer;
    const auto frame = [&](const char *id, const Bytes &body) {
        return text(id) + be32(static_cast<unsigned>(body.size()), v4) + Bytes{0, 0} + body;
    };
    Bytes body = frame("TIT2", Bytes{0} + text("Test tune")) +
                 frame("APIC", Bytes{0} + text("image/jpeg") + Bytes{0, 3, 0} + picture(art));
    if (total > body.size() + 10)
        body.resize(total - 10);
    const Bytes size = be32(static_cast<unsigned>(body.size()), true);
    const unsigned char version = v4 ? 4 : 3, flags = footer ? 0x10 : 0;
    Bytes tag = text("ID3") + Bytes{version, 0, flags} + size + body;
    if (footer)
        tag = tag + text("3DI") + Bytes{version, 0, flags} + size;
    return tag;
}

// An APE tag after the audio: a title and a cover picture. Version 2 tags have a header
// ahead of the items as well as the footer after them; version 1 only the footer.
Bytes ape(int version, size_t art)
{
    const auto item = [](const std::string &key, const Bytes &value, unsigned flags) {
        return le32(static_cast<unsigned>(value.size())) + le32(flags) + text(key) + Bytes{0} +
               value;
    };
    const Bytes items = item("Title", text("Test tune"), 0) +
                        item("Cover Art (Front)", text("front.jpg") + Bytes{0} + picture(art), 2);
    const bool header = version == 2;
    const auto frame32 = [&](unsigned flags) {
        return text("APETAGEX") + le32(version == 2 ? 2000 : 1000) +
               le32(static_cast<unsigned>(items.size() + 32)) + le32(2) + le32(flags) + Bytes(8, 0);
    };
    const unsigned has_header = header ? 0x80000000u : 0;
    return (header ? frame32(has_header | 0x20000000u) : Bytes{}) + items + frame32(has_header);
}

// An ID3v1 tag, the last 128 bytes of many files.
Bytes id3v1()
{
    Bytes tag = text("TAG");
    for (const char *field : {"Test tune", "Nobody", "Tests"}) {
        Bytes f = text(field);
        f.resize(30);
        tag = tag + f;
    }
    return tag + text("2026") + Bytes(30, 0) + Bytes{12};
}

// A Lyrics3 (version 2) block with timed lyrics; an ID3v1 tag always follows it.
Bytes lyrics3()
{
    const std::string fields = "IND0000210LYR00037[00:00]La la la\r\n[00:01]La la la again";
    char size[8];
    std::snprintf(size, sizeof size, "%06zu", 11 + fields.size());
    return text("LYRICSBEGIN" + fields + size + "LYRICS200");
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkmp3 OUTDIR\n");
        return 2;
    }
    out_dir = argv[1];
    const size_t kBlock = 32768;

    encode("short.mp3", 1.0, 44100, 2, 128);   // about 16 kB: one short first block
    const Bytes three = encode("three.mp3", 3.0, 44100, 2, 128);
    // Cuts fall inside a frame; the decoder drops that partial last frame.
    write("block.mp3", first(three, kBlock));
    write("block_plus1.mp3", first(three, kBlock + 1));
    const Bytes twelve = encode("twelve.mp3", 12.0, 44100, 2, 128);
    write("blocks4.mp3", first(twelve, 4 * kBlock));
    encode("long.mp3", 20.0, 44100, 2, 128);   // about 320 kB, 10 blocks
    encode("mono22.mp3", 4.0, 22050, 1, 32);   // MPEG-2 Layer III, mono

    // An ID3v2.3 tag of zero padding, then bytes of junk, ahead of the first frame. The
    // tag carries a pair of Layer II headers that only skipping the tag whole avoids.
    Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x0F, 0x68};   // body of 2024 bytes
    Bytes body(2024, 0);
    const Bytes fake = frames(0xFD, 0x80, 0x04, 417, 2);
    std::copy(fake.begin(), fake.begin() + 4, body.begin() + 100);
    std::copy(fake.begin() + 417, fake.begin() + 421, body.begin() + 517);
    tagged.insert(tagged.end(), body.begin(), body.end());
    const Bytes junk = no_sync(300);
    tagged.insert(tagged.end(), junk.begin(), junk.end());
    const Bytes short_mp3 = read("short.mp3");
    tagged.insert(tagged.end(), short_mp3.begin(), short_mp3.end());
    write("id3.mp3", tagged);

    // Damage: a little in the middle (the decoder finds its way past it), and a file whose
    // data turns to garbage after its second block.
    Bytes damaged = twelve;
    for (size_t i = 70000; i < 70300; i++)
        damaged[i] = 0;
    write("damaged.mp3", damaged);
    Bytes garbage = first(twelve, 2 * kBlock + 1000);
    const Bytes tail = no_sync(3 * kBlock);
    garbage.insert(garbage.end(), tail.begin(), tail.end());
    write("garbage_tail.mp3", garbage);

    // Files as people have them: tags before the audio of any size (cover art), one that
    // ends just past the first block, one that ends just before it (the first frame
    // header then spans two blocks) and an ID3v2.4 tag with a footer; tags after the
    // audio; a first frame that is a VBR (Xing and LAME) header; files that change rate
    // or channels where they were joined; and short files whose end falls anywhere.
    const Bytes tune = encode("tune.mp3", 2.2, 44100, 2, 128);   // a little over one block
    const Bytes cover_art = id3v2(100000, 0, false) + tune;
    write("cover_art.mp3", cover_art);
    write("tag_only.mp3", id3v2(100000, 0, false));   // nothing after the tag
    write("tag_cut.mp3", first(cover_art, 60000));    // the file ends inside the tag
    write("tag_past_block.mp3", id3v2(20000, kBlock + 6, false) + tune);
    write("tag_to_block_end.mp3", id3v2(20000, kBlock - 2, false) + tune);
    write("tag_footer.mp3", id3v2(40000, 0, true) + tune);
    write("ape2.mp3", tune + ape(2, 40000));
    write("ape1.mp3", tune + ape(1, 6000) + id3v1());
    write("lyrics3.mp3", tune + lyrics3() + id3v1());
    encode("vbr.mp3", 2.0, 44100, 2, -4);
    const Bytes half22 = encode("half22.mp3", 1.0, 22050, 2, 64);
    const Bytes mono44 = encode("mono44.mp3", 1.0, 44100, 1, 64);
    const Bytes one44 = encode("one44.mp3", 1.0, 44100, 2, 128);
    write("rate_change.mp3", one44 + half22);
    write("channel_change.mp3", one44 + mono44);
    write("joined_tagged.mp3", one44 + id3v2(100000, 0, false) + one44);   // cover art between
    encode("stereo22.mp3", 2.5, 22050, 2, 64);
    encode("few_frames.mp3", 0.12, 44100, 2, 128);
    encode("stereo11.mp3", 2.0, 11025, 2, 32);   // MPEG-2.5

    // Seeds for the fuzz target, read as open_mp3_file reads a file (odd first byte):
    // tags longer than a block ahead of the audio, one with a footer.
    const std::string seeds = out_dir + "/seeds";
    mkdir(seeds.c_str(), 0755);
    write("seeds/large_tag", Bytes{1} + id3v2(40000, 0, false) + first(tune, 20000));
    write("seeds/tag_past_block", Bytes{1} + id3v2(20000, kBlock + 6, false) + first(tune, 20000));
    write("seeds/tag_footer", Bytes{1} + id3v2(34000, 0, true) + first(tune, 20000));

    // Refusals.
    write("empty.mp3", {});
    const char text[] = "This is a plain text file, not MPEG audio at all.\n";
    Bytes prose;
    for (int i = 0; i < 200; i++)
        prose.insert(prose.end(), text, text + sizeof text - 1);
    write("text.mp3", prose);
    write("layer2.mp3", frames(0xFD, 0x80, 0x04, 417, 60));        // MPEG-1 Layer II, 128 kbit/s
    write("layer1.mp3", frames(0xFF, 0x40, 0x04, 136, 60));        // MPEG-1 Layer I, 128 kbit/s
    write("free_format.mp3", frames(0xFB, 0x00, 0x00, 417, 60));   // Layer III, no bit rate
    write("tagged_layer2.mp3", id3v2(100000, 0, false) + frames(0xFD, 0x80, 0x04, 417, 60));
    return 0;
}

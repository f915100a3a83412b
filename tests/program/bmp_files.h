// BMP files made to order, for the picture tests and the picture fuzz target's seeds: one
// of every kind the loader reads, and crafted ones that once got a picture past the
// loader's check into writes outside it, a silent row shift or colours left to chance.
// Plain C++ on bytes; nothing here needs Allegro.
#ifndef VEMO2GL_TESTS_PROGRAM_BMP_FILES_H
#define VEMO2GL_TESTS_PROGRAM_BMP_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bmp_files {
using Bytes = std::vector<unsigned char>;

struct File {
    std::string name;
    Bytes bytes;
    // A plain twin (uncompressed, bottom-up, 40-byte header, masks load_bitmap knows)
    // that load_bitmap reads as this one should load; empty when load_bitmap reads the
    // file itself right, or when the file is to be refused.
    Bytes plain;
};

// Every file below, each once.
const std::vector<File> &all();
// The file of that name; aborts on a name not in the list.
const File &named(const std::string &name);

// Little-endian fields written into a file's bytes.
void put16(Bytes &b, std::size_t at, unsigned v);
void put32(Bytes &b, std::size_t at, std::uint32_t v);

// A BMP file with a 40-byte header: `extra` (bit-field masks and palette, 4 bytes an
// entry) after it, then `data`; `colours` goes into the header's colour count. A negative
// h makes a top-down file.
Bytes bmp(int w, int h, int bpp, int compression, const Bytes &extra, const Bytes &data,
          int colours);
}   // namespace bmp_files

#endif

// A packed file over bytes already in memory, for feeding Allegro's packed-file readers
// (and the music layer's reads) arbitrary data in a test or a fuzz target.
#ifndef VEMO2GL_TESTS_MEMORY_FILE_H
#define VEMO2GL_TESTS_MEMORY_FILE_H

#include <vemo2gl/toolkit.h>

#include <cstddef>

// A packed file that reads the `size` bytes at `data` (which must outlive it). It can
// seek forward and put back the byte just read; writes fail. pack_fclose releases it.
// Null when memory runs out.
PACKFILE *open_memory_packfile(const void *data, std::size_t size);

#endif

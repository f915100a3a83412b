// The packed file over memory: Allegro's vtable of file operations, each on a record of
// the bytes and how far they have been read.
#include "memory_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
// The bytes a memory packed file reads and how far it has read them.
struct MemoryFile {
    const unsigned char *data;
    std::size_t size, at;
};

MemoryFile &memory_of(void *userdata) { return *static_cast<MemoryFile *>(userdata); }

int memory_close(void *userdata)
{
    delete &memory_of(userdata);
    return 0;
}

int memory_getc(void *userdata)
{
    MemoryFile &m = memory_of(userdata);
    return m.at < m.size ? m.data[m.at++] : EOF;
}

// Only the byte just read can go back, and only as it was.
int memory_ungetc(int c, void *userdata)
{
    MemoryFile &m = memory_of(userdata);
    if (m.at == 0 || m.data[m.at - 1] != static_cast<unsigned char>(c))
        return EOF;
    m.at--;
    return c;
}

long memory_fread(void *p, long n, void *userdata)
{
    MemoryFile &m = memory_of(userdata);
    const std::size_t take = n > 0 ? std::min(static_cast<std::size_t>(n), m.size - m.at) : 0;
    std::memcpy(p, m.data + m.at, take);
    m.at += take;
    return static_cast<long>(take);
}

int memory_putc(int, void *) { return EOF; }

long memory_fwrite(AL_CONST void *, long, void *) { return 0; }

// Forward only, as Allegro's packed files seek; not past the end.
int memory_fseek(void *userdata, int offset)
{
    MemoryFile &m = memory_of(userdata);
    if (offset < 0 || static_cast<std::size_t>(offset) > m.size - m.at)
        return -1;
    m.at += static_cast<std::size_t>(offset);
    return 0;
}

int memory_feof(void *userdata)
{
    MemoryFile &m = memory_of(userdata);
    return m.at >= m.size;
}

int memory_ferror(void *) { return 0; }

const PACKFILE_VTABLE memory_vtable = {memory_close, memory_getc, memory_ungetc,
                                       memory_fread, memory_putc, memory_fwrite,
                                       memory_fseek, memory_feof, memory_ferror};
}

PACKFILE *open_memory_packfile(const void *data, std::size_t size)
{
    auto *m = new (std::nothrow) MemoryFile{static_cast<const unsigned char *>(data), size, 0};
    if (!m)
        return nullptr;
    PACKFILE *f = pack_fopen_vtable(&memory_vtable, m);
    if (!f)
        delete m;
    return f;
}

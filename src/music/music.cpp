// MP3 file streaming: an MP3 file of any length played as music while only a couple of
// its 32 768-byte blocks are in memory. The file is read through Allegro's packed-file
// layer; each poll reads a block when the stream layer asks for one (more only to pass
// over a tag between joined files), hands it in, then lets the layer decode the next
// audio buffer. ID3v2 tags at the start of the file (cover art makes them any size) are
// read past block by block before the first block is handed on. Everything runs on the
// caller's thread.
#include "music/music_state.h"
#include "music/almp3_state.h"

#include <cstdlib>
#include <cstring>

namespace vemo2gl::detail::music {

// Each tag is passed over by its size, a block at a time, so that only one block is ever
// held; the rest of the block it ends in moves to the front and is topped up from the file.
long first_block(PACKFILE *file, unsigned char *data)
{
    long len = pack_fread(data, kBlock, file);
    for (long tag; len > 0 && (tag = almp3::id3v2_length(data, static_cast<int>(len))) > 0;) {
        while (tag >= len) {
            if (len < kBlock)   // the file ends inside the tag
                return 0;
            tag -= len;
            len = pack_fread(data, kBlock, file);
            if (len <= 0)
                return len;
        }
        const bool full = len == kBlock;
        std::memmove(data, data + tag, static_cast<size_t>(len - tag));
        len -= tag;
        if (full && tag > 0) {
            const long more = pack_fread(data + len, tag, file);
            len += more > 0 ? more : 0;
        }
    }
    return len;
}

void hand_in_blocks(ALMP3_MP3STREAM *stream, PACKFILE *file, long block)
{
    // Blocks that held only a tag are followed by the next into the same buffer, but never
    // past the blocks a largest tag touches: tags that follow one another without end (a
    // crafted file) must not keep one poll reading.
    for (long reads = 0; reads < most_reads(block); reads++) {
        void *data = almp3_get_mp3stream_buffer(stream);
        if (!data)
            break;
        const long len = pack_fread(data, block, file);
        // A short read, a failed one included, ends the data.
        almp3_free_mp3stream_buffer(stream,
                                    len == block ? -1 : static_cast<int>(len < 0 ? 0 : len));
    }
}

namespace {
MP3_FILE_REC *open_mp3_file(const char *filename)
{
    if (!filename)
        return nullptr;
    auto *mp3 = static_cast<MP3_FILE_REC *>(std::malloc(sizeof(MP3_FILE_REC)));
    if (!mp3)
        return nullptr;
    mp3->file = pack_fopen(filename, "r");
    mp3->stream = nullptr;
    if (mp3->file) {
        unsigned char data[kBlock];
        const long len = first_block(mp3->file, data);
        // A short first block is also the last one.
        if (len > 0)
            mp3->stream =
                almp3_create_mp3stream(data, static_cast<int>(len), len < kBlock ? TRUE : FALSE);
    }
    if (!mp3->stream) {
        if (mp3->file)
            pack_fclose(mp3->file);
        std::free(mp3);
        return nullptr;
    }
    return mp3;
}

int play_mp3_file(MP3_FILE_REC *mp3, int len, int vol, int pan)
{
    if (!mp3)
        return -1;
    return almp3_play_mp3stream(mp3->stream, len, vol, pan);
}

int poll_mp3_file(MP3_FILE_REC *mp3)
{
    if (!mp3)
        return -1;
    // The block the layer asks for is read and handed in before it decodes.
    hand_in_blocks(mp3->stream, mp3->file, kBlock);
    return almp3_poll_mp3stream(mp3->stream);
}

void close_mp3_file(MP3_FILE_REC *mp3)
{
    if (!mp3)
        return;
    pack_fclose(mp3->file);
    almp3_destroy_mp3stream(mp3->stream);
    std::free(mp3);
}
}
}   // namespace vemo2gl::detail::music

// The toolkit's music routines (toolkit.h).
MP3_FILE_REC *open_mp3_file(const char *filename)
{
    return vemo2gl::detail::music::open_mp3_file(filename);
}

int play_mp3_file(MP3_FILE_REC *mp3, int len, int vol, int pan)
{
    return vemo2gl::detail::music::play_mp3_file(mp3, len, vol, pan);
}

int poll_mp3_file(MP3_FILE_REC *mp3) { return vemo2gl::detail::music::poll_mp3_file(mp3); }

void close_mp3_file(MP3_FILE_REC *mp3) { vemo2gl::detail::music::close_mp3_file(mp3); }

// MP3 file streaming: an MP3 file of any length played as music while only a couple of
// its 32 768-byte blocks are in memory. The file is read through Allegro's packed-file
// layer; each poll reads at most one block, hands it to the stream layer when asked,
// then lets the layer decode the next audio buffer. Everything runs on the caller's thread.
#include "toolkit.h"
#include "music/almp3.h"

#include <cstdlib>

namespace music {
const int kBlock = 32768;  // every read of the file asks for this many bytes
}

MP3_FILE_REC *open_mp3_file(const char *filename)
{
    auto *mp3 = static_cast<MP3_FILE_REC *>(std::malloc(sizeof(MP3_FILE_REC)));
    if (!mp3)
        return nullptr;
    mp3->file = pack_fopen(filename, "r");
    mp3->stream = nullptr;
    if (mp3->file) {
        char data[music::kBlock];
        const long len = pack_fread(data, music::kBlock, mp3->file);
        // A short first block is also the last one.
        if (len > 0)
            mp3->stream = almp3_create_mp3stream(data, static_cast<int>(len),
                                                 len < music::kBlock ? TRUE : FALSE);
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
    return almp3_play_mp3stream(mp3->stream, len, vol, pan);
}

int poll_mp3_file(MP3_FILE_REC *mp3)
{
    // The block the layer asks for is read and handed in before it decodes.
    if (void *block = almp3_get_mp3stream_buffer(mp3->stream)) {
        const long len = pack_fread(block, music::kBlock, mp3->file);
        // A short read, a failed one included, ends the data.
        almp3_free_mp3stream_buffer(mp3->stream,
                                    len == music::kBlock ? -1 : static_cast<int>(len < 0 ? 0 : len));
    }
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

// A game's own modules under the plain words a game would choose for them: the names the
// toolkit's routine families use inside the library, and functions named as the music
// layer's operations are. The library keeps all of those inside vemo2gl::detail, so this
// file links beside it; a name the archive still exported would end the link with
// "multiple definition", or have the game call the library's code instead of its own.
#include <vemo2gl/toolkit.h>

namespace collision {
int arr[4];
BITMAP *bit2, *bit4;
int collx, colly, collcolore, collcolore2;
}
namespace scroller {
int a, b, array, schermox, schermoy, immy1;
float inc[16];
void reset() {}
int strip_x(int offset) { return offset; }
}
namespace sprites {
int data;
BITMAP *oggetto1;
}
namespace transitions {
BITMAP *make_bitmap(int, int) { return nullptr; }
}
namespace fade {
int dissflag;
bool wide_rows;
}
namespace block_dissolve {
int dispixflag, disrandx, disrandy;
}
namespace column_dissolve {
int diswormflag, diswra;
}
namespace present {
int GLw, GLh, GLcr_bmp;
bool gl_display_open() { return false; }
}
namespace pacing {
int tempo1, fps, fps1, frame;
}
namespace program {
int quit_signal, close_pressed;
}
namespace music {
long first_block(PACKFILE *, unsigned char *) { return 0; }
}
namespace almp3 {
int id3v2_length(const unsigned char *, int) { return 0; }
}
namespace frame_clock {
int start(int) { return 0; }
void wait() {}
}

// The game's own music layer, by the names of the library's.
int almp3_play_mp3stream(ALMP3_MP3STREAM *, int, int, int) { return 7; }
int almp3_poll_mp3stream(ALMP3_MP3STREAM *) { return 7; }
void *almp3_get_mp3stream_buffer(ALMP3_MP3STREAM *) { return nullptr; }

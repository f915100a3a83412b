// The frame texture that renderGL draws: kept for the run with its levels made here where
// the driver is proven to make them the same way, else made anew by AllegroGL each frame.
#ifndef VEMO2GL_PRESENT_KEPT_TEXTURE_H
#define VEMO2GL_PRESENT_KEPT_TEXTURE_H

#include <cstdint>

namespace vemo2gl::detail::present {
// A new display is a new GL context: the kept texture, if any, went with the old one,
// and the new driver has to prove itself again.
void forget_frame_texture();
// Whether the kept texture's level 0 holds the staging bitmap's rows as the last kept
// frame left them: then a staging row that does not change leaves its level 0 row as it is.
bool levels_follow_staging();
// Row y of the kept texture's level 0 (the staging bitmap's row 479 - y for a 640 x 480
// frame) taken from a bitmap row, for a caller that copies the frame in one pass.
void take_frame_row(int y, const std::uint32_t *row);
// This frame's texture in GLtex, from GLbmp2, by the way the proof chose (proving it on
// the display's first frame); level 0 is not taken again if the caller already took it.
void make_frame_texture(bool top_level_taken);
// After the quad: the kept texture unbound, or the frame's own texture deleted.
void release_frame_texture();
}

#endif

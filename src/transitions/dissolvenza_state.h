// Module state of the two-layer fade, exposed for tests.
#ifndef VEMO2GL_DISSOLVENZA_STATE_H
#define VEMO2GL_DISSOLVENZA_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::fade {
extern int dissflag;       // 1 once the fade has been called
extern bool wide_rows;     // the row loops built for AVX2 are used (where the processor has it)
extern bool widest_rows;   // those built for AVX-512 are, before the AVX2 ones (likewise)
}

#endif

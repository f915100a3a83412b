// A game stuck in an endless loop: it starts as every program does and then draws frames
// for ever without ever asking vemo_quitting, so a request to end is never read.
// With STUCK_LOOP_OWN_SIGNALS set in its environment it keeps its own SIGINT and SIGTERM handler (vemo_start_with's
// VEMO_OWN_SIGNALS), which says so and ends with status 42.
#include <vemo2gl/toolkit.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace {
void own_handler(int)
{
    static const char said[] = "stuck_loop: its own handler ran\n";
    ssize_t written = write(STDERR_FILENO, said, sizeof said - 1);
    (void)written;
    _exit(42);
}
}

int main()
{
    int options = 0;
    if (std::getenv("STUCK_LOOP_OWN_SIGNALS")) {
        signal(SIGINT, own_handler);
        signal(SIGTERM, own_handler);
        options = VEMO_OWN_SIGNALS;
    }
    if (const int status = vemo_start_with("stuck_loop", options))
        return status;
    for (;;) {
        doublebuffering();
        rest(16);
    }
}
END_OF_MAIN()

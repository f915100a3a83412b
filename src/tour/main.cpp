// Entry of the tour program; everything it does is in tour.cpp. It takes --window or
// --fullscreen (the default).
#include "tour.h"

#include "command_line.h"

#include <vemo2gl/toolkit.h>

int main(int argc, char **argv)
{
    int options = 0;
    if (const int status = command_line::display_options("vemo2tour", argc, argv, &options))
        return status;
    return tour::run(options);
}
END_OF_MAIN()

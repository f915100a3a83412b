// Entry of the demo program; everything it does is in demo.cpp. It takes --window or
// --fullscreen (the default).
#include "demo.h"
#include "command_line.h"

int main(int argc, char **argv)
{
    int options = 0;
    if (const int status = command_line::display_options("vemo2gl", argc, argv, &options))
        return status;
    return demo::run(options);
}
END_OF_MAIN()

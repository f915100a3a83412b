// Entry of the demo program; everything it does is in demo.cpp.
#include "demo.h"

int main()
{
    return demo::run();
}
END_OF_MAIN()

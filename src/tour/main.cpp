// Entry of the tour program; everything it does is in tour.cpp.
#include "tour.h"

#include <vemo2gl/toolkit.h>

int main()
{
    return tour::run();
}
END_OF_MAIN()

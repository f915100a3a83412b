// Entry of the tour program; everything it does is in tour.cpp.
#include "tour.h"

#include <vemo2gl/toolkit.h>

int main()
{
    return tour_run();
}
END_OF_MAIN()

// Entry of the tour program; everything it does is in tour.cpp.
#include "tour.h"

#include "toolkit.h"

int main()
{
    return tour_run();
}
END_OF_MAIN()

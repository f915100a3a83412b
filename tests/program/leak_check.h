// The environment a test gives a whole program it starts, so that in the sanitizer build
// LeakSanitizer checks what the program loses by the time it has ended. Libraries the
// program closes on its way out are kept loaded (keep_loaded.cpp), so that their
// allocations keep their names; the one leak of a system library at exit is suppressed
// by name (exit_leaks.supp), nothing else. In the plain build there is nothing to check
// and nothing is changed.
#ifndef VEMO2GL_TESTS_LEAK_CHECK_H
#define VEMO2GL_TESTS_LEAK_CHECK_H

#include <string>
#include <vector>

// "NAME=value" settings for start_program: the sanitizer's options with the leak check
// on and failing the program (abort), the suppressions, and the preloads.
std::vector<std::string> leak_checked_exit();

#endif

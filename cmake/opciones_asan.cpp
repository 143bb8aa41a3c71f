// Linked into every program of a build with AddressSanitizer.
//
// A program that gains a capability when it starts (the client's file
// capability for its low port) runs as a secure program: the kernel hands
// its /proc/self files to root, so the runtime, which reads its options from
// /proc/self/environ, finds none. ASAN_OPTIONS, LSAN_OPTIONS and the tests'
// report folder never reach it, and the runtime's own defaults apply, leak
// check included. That check cannot work there either: it traces the
// process's threads from a helper and needs the suppressions file the
// options would have named (it crashed now and then, or reported the
// libraries' known leaks). Such a program runs without the leak check; the
// same code is checked for leaks in the programs and tests that start
// without a capability.
#include <sys/auxv.h>

extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return getauxval(AT_SECURE) ? "detect_leaks=0" : "";
}

/*
 * Reports a broken invariant on stderr with its place, then aborts the process.
 */
#include "fuzzcheck.h"

#include <cstdio>
#include <cstdlib>

void fuzzFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

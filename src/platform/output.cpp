/*
 * Prints a line, then flushes because stdio block-buffers a pipe.
 */
#include "platform/output.h"

#include <cstdio>

void PrintLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

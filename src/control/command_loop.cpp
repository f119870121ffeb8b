#include "control/command_loop.h"

#include <cstdio>

// Placeholder until the command loop lands.
int RunEngine() {
    std::printf("Tarnsel\n");
    return 0;
}

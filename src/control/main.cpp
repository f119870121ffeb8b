#include "control/command_loop.h"

int main() { return RunEngine(); }

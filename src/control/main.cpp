/*
 * Runs the engine and returns its result as exit status.
 */
#include "protocol/xboard.h"

int main() { return RunEngine(); }

// Starting the engine's input reader over, for tests that put a fresh pipe
// or file on standard input.
#pragma once

#include "platform/input.h"

// Forgets everything buffered and a seen end of input.
inline void ResetInputForTests() { inputBuffer = InputBuffer{}; }

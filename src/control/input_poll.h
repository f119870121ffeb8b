// Non-blocking look at standard input while the engine searches.
#pragma once

// Nonzero when unread input is waiting (0 after "nointer").
int InputAvailable();

// Asked by the searches at their polling points: true when the running
// search must stop (input waiting, or the hard time limit passed).
bool CheckInput();

#pragma once

// The program's body: start-up, then the command loop until "quit".
// Returns the process exit code.
int RunEngine();

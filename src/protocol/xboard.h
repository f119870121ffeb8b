#pragma once

// The program's body: start-up, then the command loop until "quit".
// Returns the process exit code.
int RunEngine();

// The analysis status that xboard asks for with ".": "stat01: " then the
// elapsed centiseconds, the nodes, the iteration's depth, the root moves
// left and in all, and the root move being searched.
void PrintAnalysisStatus();

// The UCI front end: when the first word the engine reads is "uci", the rest
// of the run speaks UCI. The same search, evaluation, books, tablebases and
// time management serve it; only the conversation differs. After "uci" the
// engine prints nothing but UCI lines and "info string" lines.
#pragma once

// Answers "uci" and runs the UCI conversation until "quit" or the end of
// input; returns the exit code.
int RunUci();

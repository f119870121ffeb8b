// Standard output: every message of the engine is a line ended by a newline
// and a flush, so that an interface reading the pipe sees it at once.
#pragma once

void PrintLine(const char* text);

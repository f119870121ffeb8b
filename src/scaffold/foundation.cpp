// Placeholders so the tree links while the real routines are written.
#include "position/setup.h"
#include "platform/input.h"

char epdMoveTexts[MaxEpdBestMoves][EpdMoveTextSize];
int epdBestMoveCount;
Move epdBestMoves[MaxEpdBestMoves];

void SetupFromString(const char*) {}
int ReadEpdMoveToken(const char*, int&) { return 0; }
void SetupFromFileLine(const char*, int) {}
void EditPosition() {}
void DisplayBoard() {}

bool ReadWord(char* buffer, int size) { if (size > 0) buffer[0] = 0; return false; }
bool ReadNumber(int32_t& value) { value = 0; return false; }
void ReadRestOfLine(char* buffer, int size) { if (size > 0) buffer[0] = 0; }
int UnreadInputWaiting() { return 0; }
void ResetInputForTests() {}

// Placeholders so the tree links while the real routines are written.
#include "platform/input.h"

bool ReadWord(char* buffer, int size) { if (size > 0) buffer[0] = 0; return false; }
bool ReadNumber(int32_t& value) { value = 0; return false; }
void ReadRestOfLine(char* buffer, int size) { if (size > 0) buffer[0] = 0; }
int UnreadInputWaiting() { return 0; }
void ResetInputForTests() {}

// Placeholders so the tree links while the game units are written.
#include "control/timeman.h"
#include "platform/clock.h"
#include "position/gamerecord.h"
#include "position/notation.h"

// Gives the game-record, notation and clock functions bodies that do nothing or return 0 or false,
// apart from MoveToText, which writes an empty string.
void SaveUndoState() {}
void CommitGameMove(Move) {}
void RecordSnapshot(Move) {}
int RepeatsGamePosition() { return 0; }
void CheckGameEnd() {}
void UndoLastMove() {}
// Stores the terminator unconditionally, so buffer must be non-null with room for one char.
void MoveToText(char* buffer, Move) { buffer[0] = 0; }
int TryUserMove(const char*) { return 0; }
Move ParseSanMove(char*, int) { return 0; }
int32_t searchStart = 0, targetTime = 0, softLimit = 0, hardLimit = 0;
void AllocateTime() {}
void ReallocateTime() {}
int32_t ElapsedCentiseconds() { return 0; }
bool TargetTimeUsed() { return false; }
bool TimeLimitReached(bool) { return false; }
void CountFullMove() {}
void UncountFullMove() {}
int32_t ClockCentiseconds() { return 0; }
int64_t CalendarSeconds() { return 0; }

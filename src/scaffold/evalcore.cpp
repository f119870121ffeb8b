// Temporary placeholders so the tree links while the evaluation is written.
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/passed_pawns.h"

int32_t rootCastlingRightsWhite = 0;
int32_t rootCastlingRightsBlack = 0;
int32_t whiteKingDanger = 0;
int32_t blackKingDanger = 0;

PawnEntry pawnTable[PawnTableEntries];
PawnEntry* currentPawnEntry = &pawnTable[0];

Score Evaluate(int, Score, Score) { return materialBalance; }
Score EvaluatePawns() { return 0; }
Score EvaluatePassedPawns() { return 0; }
Score EvaluatePawnRace(int) { return 0; }

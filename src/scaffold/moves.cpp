// Placeholders so the tree links while the moves layer is being written.
#include "position/attack.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/see.h"
#include "search/perft.h"

// Supplies exchange values, move generation, attack tests, make and unmake, and perft as bodies
// that leave the board alone. The tests and the make functions answer 0, and callers reach make
// and unmake through four function pointers.
int StaticExchangeWhite(Square, Square) { return 0; }
int StaticExchangeBlack(Square, Square) { return 0; }

HistoryTable historyWhite;
HistoryTable historyBlack;
int32_t captureThreshold;
// Returning list itself as the end makes the range empty, so a loop from list to the returned
// pointer runs zero times.
MoveEntry* GenerateMovesWhite(MoveEntry* list, int, int) { return list; }
MoveEntry* GenerateMovesBlack(MoveEntry* list, int, int) { return list; }
MoveEntry* GenerateCapturesWhite(MoveEntry* list) { return list; }
MoveEntry* GenerateCapturesBlack(MoveEntry* list) { return list; }

int KingAttackedWhite() { return 0; }
int KingAttackedBlack() { return 0; }
int CastlingSquareAttackedWhite(Square) { return 0; }
int CastlingSquareAttackedBlack(Square) { return 0; }
int KingExposedWhite(Square) { return 0; }
int KingExposedBlack(Square) { return 0; }

int MakeWhiteFull(int, Move) { return 0; }
void UnmakeWhiteFull(Move) {}
int MakeBlackFull(int, Move) { return 0; }
void UnmakeBlackFull(Move) {}
int MakeWhitePlain(int, Move) { return 0; }
void UnmakeWhitePlain(Move) {}
int MakeBlackPlain(int, Move) { return 0; }
void UnmakeBlackPlain(Move) {}
void MakeCaptureWhite(Move) {}
void UnmakeCaptureWhite(Move) {}
void MakeCaptureBlack(Move) {}
void UnmakeCaptureBlack(Move) {}
// The four slots must hold one matching family, since an unmake has to reverse exactly what its
// make did. SelectMakeRoutines leaves them alone, so they stay on the Full family.
int (*MakeWhite)(int, Move) = MakeWhiteFull;
void (*UnmakeWhite)(Move) = UnmakeWhiteFull;
int (*MakeBlack)(int, Move) = MakeBlackFull;
void (*UnmakeBlack)(Move) = UnmakeBlackFull;
void SelectMakeRoutines() {}
int GivesCheckWhite(Move) { return 0; }
int GivesCheckBlack(Move) { return 0; }

uint64_t perftNodes;
void PerftWhite(int, int, int) {}
void PerftBlack(int, int, int) {}

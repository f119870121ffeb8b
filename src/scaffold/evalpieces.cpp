// Placeholders so the tree links while the evaluation terms are written.
#include "eval/endgame.h"
#include "eval/king_safety.h"
#include "eval/pieces.h"

// Supplies the king, piece and endgame evaluation terms as constants. The score functions that
// take no argument return 0 and the tables are zero-filled, so none of them shifts a sum. Nothing
// here reads the board or writes a global, so the calls depend on no order.
const int32_t KingSquareDanger[120] = {};
const int32_t KingEndgameBoth[120] = {};
const int32_t KingEndgameKingside[120] = {};
const int32_t KingEndgameQueenside[120] = {};
const int32_t KingDangerTable[64] = {};
const int32_t KingAttackTable[128] = {};
const uint8_t KingDangerWeight[64] = {};
Score EvaluateKingSafety() { return 0; }
Score EvaluateKingCentralisation() { return 0; }
Score EvaluateCastlingWhite() { return 0; }
Score EvaluateCastlingBlack() { return 0; }
Score EvaluateBackRanks() { return 0; }
Score EvaluateKingAttack() { return 0; }

// In C++ a const at namespace scope is private to its file unless an extern declaration came
// first, so other files can link to these tables only if an included header declares them extern.
const int32_t KnightTable[120] = {};
const int32_t KnightOutpost[120] = {};
const int32_t BishopTable[120] = {};
const int32_t RookTable[120] = {};
const int32_t QueenTable[120] = {};
const uint8_t KnightTropism[8] = {};
const uint8_t BishopTropism[8] = {};
const uint8_t RookTropism[8] = {};
const uint8_t RookFileTropism[8] = {};
const uint8_t QueenTropism[8] = {};
const uint8_t QueenFileTropism[8] = {};
int32_t whiteTropism = 0;
int32_t blackTropism = 0;
Score EvaluatePieces() { return 0; }
Score EvaluateKnightsWhite() { return 0; }
Score EvaluateKnightsBlack() { return 0; }
Score EvaluateBishopsWhite() { return 0; }
Score EvaluateBishopsBlack() { return 0; }
Score EvaluateBishopPairWhite() { return 0; }
Score EvaluateBishopPairBlack() { return 0; }
Score EvaluateRooksWhite() { return 0; }
Score EvaluateRooksBlack() { return 0; }
Score EvaluateQueensWhite() { return 0; }
Score EvaluateQueensBlack() { return 0; }

// Starts at the same value RecognizeEndgame returns; that function does not store its result here.
WinRestriction winRestriction = WinRestrictionNone;
const int32_t KbnDarkCorner[120] = {};
const int32_t KbnLightCorner[120] = {};
const int32_t LoneKingEdge[120] = {};
WinRestriction RecognizeEndgame(int) { return WinRestrictionNone; }
Score EvaluateMopUp() { return 0; }
// Returns its argument rather than 0, because a scaling step that returned 0 would wipe out the
// score passed in.
Score ScaleOppositeBishops(Score score) { return score; }

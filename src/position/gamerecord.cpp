// The record of the game actually played: moves and undo records, the
// repetition store, undo and the game-end test.
#include "position/gamerecord.h"

#include <cstring>

#include "position/attack.h"
#include "position/engine_driver.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "protocol/front_end.h"

int engineSide = 1;
int gameResult = GameInProgress;
bool pondering = false;

namespace {

void StorePlacement(int slot) {
    for (int s = 0; s < 120; ++s) snapshots[slot][s] = static_cast<int8_t>(board[s].piece);
}

int PlacementEquals(int slot) {
    for (int s = 0; s < 120; ++s)
        if (snapshots[slot][s] != board[s].piece) return 0;
    return 1;
}

// 1 if the side to move has at least one legal move.
int HasLegalMove() {
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = ForSideToMove(GenerateMovesWhite, GenerateMovesBlack)(list, sideInCheck, epSquare);
    for (MoveEntry* e = list; e < end; ++e) {
        if (ForSideToMove(MakeWhite, MakeBlack)(sideInCheck, e->move)) {
            ForSideToMove(UnmakeWhite, UnmakeBlack)(e->move);
            return 1;
        }
    }
    return 0;
}

// A game that outgrows the record keeps its latest plies: the oldest move and
// its undo record are dropped, so undo reaches back at most that far.
void MakeRoomInRecord() {
    if (gamePly < MaxGamePlies) return;
    std::memmove(&gameMoves[0], &gameMoves[1], sizeof(gameMoves[0]) * (MaxGamePlies - 1));
    std::memmove(&gameRecord[0], &gameRecord[1], sizeof(gameRecord[0]) * (MaxGamePlies - 1));
    gamePly = MaxGamePlies - 1;
}

}  // namespace

void SaveUndoState() {
    MakeRoomInRecord();
    GameRecordEntry& entry = gameRecord[gamePly];
    entry.epSquare = epSquare;
    entry.lastMove = lastMove;
    entry.previousMove = previousMove;
    entry.whiteKingsideBlock = whiteKingsideBlock;
    entry.whiteQueensideBlock = whiteQueensideBlock;
    entry.blackKingsideBlock = blackKingsideBlock;
    entry.blackQueensideBlock = blackQueensideBlock;
}

void RecordSnapshot(Move move) {
    const PieceCode arrived = board[ToSquareOf(move)].piece;
    const bool irreversible = CapturedPieceOf(move) != Empty || arrived == WhitePawn ||
                              arrived == BlackPawn || IsPromotion(move);
    if (irreversible) {
        StorePlacement(0);
        reversibleCount = 1;
        return;
    }
    if (reversibleCount >= MaxSnapshots) {
        // More reversible positions in a row than the store holds (possible only
        // in force mode, long after the fifty-move line): the oldest slot is
        // dropped. Repetition tests only look at distances from the newest slot,
        // so they stay right, and the count stays above the fifty-move mark.
        std::memmove(&snapshots[0], &snapshots[1], sizeof(snapshots[0]) * (MaxSnapshots - 1));
        reversibleCount = MaxSnapshots - 1;
    }
    StorePlacement(reversibleCount);
    ++reversibleCount;
}

int RepeatsGamePosition() {
    for (int k = reversibleCount - 2; k >= 0; k -= 2)
        if (PlacementEquals(k)) return 1;
    return 0;
}

void CommitGameMove(Move move) {
    MakeRoomInRecord();  // SaveUndoState normally has
    gameMoves[gamePly] = move;
    ++gamePly;
    previousMove = lastMove;
    lastMove = move;
    RecordSnapshot(move);
    if (IsDoublePush(move))
        epSquare = sideToMove == 0 ? FromSquareOf(move) - 10 : FromSquareOf(move) + 10;
    else
        epSquare = 0;
    sideToMove = 1 - sideToMove;
    CheckGameEnd();
    if (sideToMove == 0) CountFullMove();
}

void CheckGameEnd() {
    sideInCheck = ForSideToMove(KingAttackedWhite, KingAttackedBlack)();
    const bool quiet = pondering;

    if (!HasLegalMove()) {
        engineSide = ForceMode;
        if (quiet) return;
        if (sideInCheck)
            frontEnd.gameEnded(sideToMove == 0 ? GameEnd::BlackMates : GameEnd::WhiteMates);
        else
            frontEnd.gameEnded(GameEnd::Stalemate);
    }

    if (reversibleCount > 100) {
        engineSide = ForceMode;
        if (!quiet) frontEnd.gameEnded(GameEnd::FiftyMoves);
        return;
    }

    if (reversibleCount >= 3) {
        int matches = 0;
        for (int k = reversibleCount - 3; k >= 0; k -= 2) matches += PlacementEquals(k);
        if (matches >= 2) {
            engineSide = ForceMode;
            if (!quiet) frontEnd.gameEnded(GameEnd::Repetition);
            return;
        }
    }

    if (pieceLists[WhitePawn][0] == 0 && pieceLists[BlackPawn][0] == 0 &&
        whitePieceWeight + blackPieceWeight < 5) {
        engineSide = ForceMode;
        if (!quiet) frontEnd.gameEnded(GameEnd::InsufficientMaterial);
    }
}

void UndoLastMove() {
    if (gamePly == 0) {
        frontEnd.refused(Refusal::NoMoveToUndo, "");
        return;
    }
    --gamePly;
    const Move m = gameMoves[gamePly];
    if (sideToMove == 0) {
        UnmakeBlackFull(m);
        sideInCheck = KingAttackedBlack();
    } else {
        UnmakeWhiteFull(m);
        sideInCheck = KingAttackedWhite();
    }
    const GameRecordEntry& entry = gameRecord[gamePly];
    epSquare = entry.epSquare;
    whiteKingsideBlock = entry.whiteKingsideBlock;
    whiteQueensideBlock = entry.whiteQueensideBlock;
    blackKingsideBlock = entry.blackKingsideBlock;
    blackQueensideBlock = entry.blackQueensideBlock;
    lastMove = entry.lastMove;
    previousMove = entry.previousMove;
    sideToMove = 1 - sideToMove;
    // The restored counters may give a castling right back: the slots must
    // hold the routines that know castling again.
    SelectMakeRoutines();
    if (reversibleCount > 0) --reversibleCount;
    engineSide = ForceMode;
    if (sideToMove == 1) UncountFullMove();
}

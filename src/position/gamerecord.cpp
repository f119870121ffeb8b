// The record of the game actually played: moves and undo records, the
// repetition store, undo and the game-end test.
#include "position/gamerecord.h"

#include <cstring>

#include "frontend/front_end.h"
#include "position/attack.h"
#include "position/engine_driver.h"
#include "position/makemove.h"
#include "position/movegen.h"

int fiftyMoveOffset = 0;

namespace {

void StorePlacement(int slot) {
    for (int s = 0; s < 120; ++s) snapshots[slot][s] = static_cast<int8_t>(pos.board[s].piece);
}

int PlacementEquals(int slot) {
    for (int s = 0; s < 120; ++s)
        if (snapshots[slot][s] != pos.board[s].piece) return 0;
    return 1;
}

// 1 if the side to move has at least one legal move.
int HasLegalMove() {
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = ForSideToMove(GenerateMovesWhite, GenerateMovesBlack)(list, pos.sideInCheck, pos.epSquare);
    for (MoveEntry* e = list; e < end; ++e) {
        if (ForSideToMove(MakeWhite, MakeBlack)(pos.sideInCheck, e->move)) {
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
    entry.epSquare = pos.epSquare;
    entry.lastMove = pos.lastMove;
    entry.previousMove = pos.previousMove;
    entry.whiteKingsideBlock = pos.whiteKingsideBlock;
    entry.whiteQueensideBlock = pos.whiteQueensideBlock;
    entry.blackKingsideBlock = pos.blackKingsideBlock;
    entry.blackQueensideBlock = pos.blackQueensideBlock;
}

void RecordSnapshot(Move move) {
    const PieceCode arrived = pos.board[ToSquareOf(move)].piece;
    const bool irreversible = CapturedPieceOf(move) != Empty || arrived == WhitePawn ||
                              arrived == BlackPawn || IsPromotion(move);
    if (irreversible) {
        fiftyMoveOffset = 0;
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
    pos.previousMove = pos.lastMove;
    pos.lastMove = move;
    RecordSnapshot(move);
    if (IsDoublePush(move))
        pos.epSquare = pos.sideToMove == 0 ? FromSquareOf(move) - 10 : FromSquareOf(move) + 10;
    else
        pos.epSquare = 0;
    pos.sideToMove = 1 - pos.sideToMove;
    CheckGameEnd();
    if (pos.sideToMove == 0) CountFullMove();
}

bool PlayGameMove(Move move) {
    SelectMakeRoutines();
    SaveUndoState();
    if (!ForSideToMove(MakeWhite, MakeBlack)(pos.sideInCheck, move)) return false;
    CommitGameMove(move);
    return true;
}

void CheckGameEnd() {
    pos.sideInCheck = ForSideToMove(KingAttackedWhite, KingAttackedBlack)();

    if (!HasLegalMove()) GameEnds(pos.sideInCheck ? (pos.sideToMove == 0 ? GameEnd::BlackMates : GameEnd::WhiteMates)
                                                  : GameEnd::Stalemate);

    if (reversibleCount + fiftyMoveOffset > 100) {
        GameEnds(GameEnd::FiftyMoves);
        return;
    }

    if (reversibleCount >= 3) {
        int matches = 0;
        for (int k = reversibleCount - 3; k >= 0; k -= 2) matches += PlacementEquals(k);
        if (matches >= 2) {
            GameEnds(GameEnd::Repetition);
            return;
        }
    }

    if (pos.pieceLists[WhitePawn][0] == 0 && pos.pieceLists[BlackPawn][0] == 0 &&
        pos.whitePieceWeight + pos.blackPieceWeight < 5)
        GameEnds(GameEnd::InsufficientMaterial);
}

bool UndoLastMove() {
    if (gamePly == 0) {
        frontEnd.refused(Refusal::NoMoveToUndo, "");
        return false;
    }
    --gamePly;
    const Move m = gameMoves[gamePly];
    if (pos.sideToMove == 0) {
        UnmakeBlackFull(m);
        pos.sideInCheck = KingAttackedBlack();
    } else {
        UnmakeWhiteFull(m);
        pos.sideInCheck = KingAttackedWhite();
    }
    const GameRecordEntry& entry = gameRecord[gamePly];
    pos.epSquare = entry.epSquare;
    pos.whiteKingsideBlock = entry.whiteKingsideBlock;
    pos.whiteQueensideBlock = entry.whiteQueensideBlock;
    pos.blackKingsideBlock = entry.blackKingsideBlock;
    pos.blackQueensideBlock = entry.blackQueensideBlock;
    pos.lastMove = entry.lastMove;
    pos.previousMove = entry.previousMove;
    pos.sideToMove = 1 - pos.sideToMove;
    // The restored counters may give a castling right back: the slots must
    // hold the routines that know castling again.
    SelectMakeRoutines();
    if (reversibleCount > 0) --reversibleCount;
    if (pos.sideToMove == 1) UncountFullMove();
    return true;
}

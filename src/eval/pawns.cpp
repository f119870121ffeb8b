// Pawn structure: piece-square values, isolated, doubled, connected and passed
// pawns, and the king-shelter counts of both wings, cached per pawn structure.
#include "eval/pawns.h"

#include "eval/eval_common.h"

#include <cstdio>

#include <cstdlib>

PER_THREAD EvalState evalState;

void AllocatePawnTable() {
    if (evalState.pawnTable != nullptr) return;
    evalState.pawnTable = static_cast<PawnEntry*>(std::calloc(PawnTableEntries, sizeof(PawnEntry)));
    if (evalState.pawnTable == nullptr) {
        std::fputs("Not enough memory\n", stdout);
        std::fflush(stdout);
        std::exit(1);
    }
    evalState.currentPawnEntry = evalState.pawnTable;
}

void ReleasePawnTable() {
    std::free(evalState.pawnTable);
    evalState.pawnTable = nullptr;
    evalState.currentPawnEntry = nullptr;
}

namespace {

// White's view; a Black pawn on s reads PawnTable[MirrorSquare[s]]. The d2/e2
// penalty urges the centre pawns forward.
const int32_t PawnTable[120] = {
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // rank 8
    0, 15, 18, 26, 29, 29, 26, 18, 15,  0,   // rank 7
    0, 14, 17, 24, 27, 27, 24, 17, 14,  0,
    0,  3,  6, 12, 15, 15, 12,  6,  3,  0,
    0,  2,  5, 10, 13, 13, 10,  5,  2,  0,
    0,  1,  4,  8, 11, 11,  8,  4,  1,  0,
    0,  0,  3,  6, -7, -7,  6,  3,  0,  0,   // rank 2
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   // rank 1
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};

// By the pawn's rank counted from its own side.
const int32_t PassedPawnBonus[8] = {0, 0, 8, 16, 32, 60, 120, 160};

// By the number of isolated pawns: the penalty grows faster than the count.
const int32_t IsolatedPenalty[9] = {0, 12, 24, 56, 66, 80, 90, 100, 110};
// By the number of isolated pawns on files without an enemy pawn in front.
const int32_t IsolatedOpenPenalty[9] = {0, 5, 10, 15, 20, 25, 30, 35, 40};

const uint8_t ShelterMovedWeight[8] = {0, 1, 2, 3, 4, 5, 6, 7};
const uint8_t ShelterOpenWeight[4] = {0, 8, 13, 16};
const uint8_t ShelterNoPawnWeight[4] = {0, 3, 7, 9};

// Square of file f (1..8) on rank r (1..8).

// Shelter counts of one wing.
struct WingCounts {
    int open = 0, whiteNone = 0, blackNone = 0, whiteMoved = 0, blackMoved = 0;
};

// One file of a wing's shelter scan. extraFile is the b- or g-file, whose
// advanced pawn leaves the fianchetto square weaker.
void CountShelterFile(WingCounts& w, int file, int i, int extraFile,
                      const int whiteRear[10], const int blackRear[10]) {
    if (whiteRear[file] == 8 && blackRear[file] == 1) {
        w.open += 1;
        return;
    }
    // The outer two files are always examined; the third only once the wing
    // already shows a weakness.
    if (i < 3 || w.open || w.blackNone || w.whiteNone || w.whiteMoved) {
        if (whiteRear[file] == 8) {
            w.whiteNone += 1;
        } else if (pos.board[SquareAt(file, 2)].piece != WhitePawn) {
            w.whiteMoved += 1;
            if (pos.board[SquareAt(file, 3)].piece != WhitePawn) w.whiteMoved += 1;
            if (file == extraFile) w.whiteMoved += 1;
        }
    }
    if (i < 3 || w.open || w.blackNone || w.whiteNone || w.blackMoved) {
        if (blackRear[file] == 1) {
            w.blackNone += 1;
        } else if (pos.board[SquareAt(file, 7)].piece != BlackPawn) {
            w.blackMoved += 1;
            if (pos.board[SquareAt(file, 6)].piece != BlackPawn) w.blackMoved += 1;
            if (file == extraFile) w.blackMoved += 1;
        }
    }
}

}  // namespace

Score EvaluatePawns() {
    // A thread's first evaluation finds no table yet (the engine and the
    // search's helpers allocate theirs before they search).
    if (evalState.pawnTable == nullptr) AllocatePawnTable();
    PawnEntry* entry = &evalState.pawnTable[pos.pawnKey & (PawnTableEntries - 1)];
    evalState.currentPawnEntry = entry;
    if (entry->storedPawnKey == pos.pawnKey) return entry->pawnScore;

    const int whiteCount = pos.pieceLists[WhitePawn][0];
    const int blackCount = pos.pieceLists[BlackPawn][0];

    // Rear pawn of each file; files 0 and 9 are empty sentinels.
    int whiteRear[10], blackRear[10];
    for (int f = 0; f < 10; ++f) {
        whiteRear[f] = 8;
        blackRear[f] = 1;
    }
    int whiteFiles = 0, blackFiles = 0, whiteLight = 0, blackLight = 0;
    for (int i = 1; i <= whiteCount; ++i) {
        const Square s = pos.pieceLists[WhitePawn][i];
        const int f = FileOf[s], r = RankOf[s];
        if (r < whiteRear[f]) whiteRear[f] = r;
        whiteFiles |= FileBit(f);
        whiteLight += LightSquare[s];
    }
    for (int i = 1; i <= blackCount; ++i) {
        const Square s = pos.pieceLists[BlackPawn][i];
        const int f = FileOf[s], r = RankOf[s];
        if (r > blackRear[f]) blackRear[f] = r;
        blackFiles |= FileBit(f);
        blackLight += LightSquare[s];
    }

    int32_t score = 0;
    int isoW = 0, isoOpenW = 0, isoB = 0, isoOpenB = 0;
    int whitePassed = 0, blackPassed = 0;

    for (int i = 1; i <= whiteCount; ++i) {
        const Square s = pos.pieceLists[WhitePawn][i];
        const int f = FileOf[s], r = RankOf[s];
        score += PawnTable[s];
        if (whiteRear[f - 1] == 8 && whiteRear[f + 1] == 8) {
            isoW += 1;
            if (blackRear[f] < r) isoOpenW += 1;
        } else if (pos.board[s - 1].piece == WhitePawn || pos.board[s + 1].piece == WhitePawn) {
            score += 2;  // side by side with a neighbour
        }
        if (whiteRear[f] < r) score -= 10;  // doubled: an own pawn behind
        if (blackRear[f] < r && blackRear[f - 1] <= r && blackRear[f + 1] <= r) {
            const int32_t bonus = PassedPawnBonus[r];
            score += bonus;
            if (whiteRear[f] < r) score -= bonus >> 1;
            whitePassed |= FileBit(f);
        }
    }

    for (int i = 1; i <= blackCount; ++i) {
        const Square s = pos.pieceLists[BlackPawn][i];
        const int f = FileOf[s], r = RankOf[s];
        score -= PawnTable[MirrorSquare[s]];
        if (blackRear[f - 1] == 1 && blackRear[f + 1] == 1) {
            isoB += 1;
            if (whiteRear[f] > r) isoOpenB += 1;
        } else if (pos.board[s - 1].piece == BlackPawn || pos.board[s + 1].piece == BlackPawn) {
            score -= 2;
        }
        if (blackRear[f] > r) score += 10;
        if (whiteRear[f] > r && whiteRear[f - 1] >= r && whiteRear[f + 1] >= r) {
            const int32_t bonus = PassedPawnBonus[9 - r];
            score -= bonus;
            if (blackRear[f] > r) score += bonus >> 1;
            blackPassed |= FileBit(f);
        }
    }

    score += IsolatedPenalty[isoB] - IsolatedPenalty[isoW] +
             IsolatedOpenPenalty[isoOpenB] - IsolatedOpenPenalty[isoOpenW];

    // Shelter: queenside files a, b, c and kingside files h, g, f, outer first.
    WingCounts q, k;
    for (int i = 1; i <= 3; ++i) {
        CountShelterFile(q, i, i, 2, whiteRear, blackRear);
        CountShelterFile(k, 9 - i, i, 7, whiteRear, blackRear);
    }
    const uint8_t* N = ShelterNoPawnWeight;
    const uint8_t* M = ShelterMovedWeight;
    const uint8_t* O = ShelterOpenWeight;

    entry->storedPawnKey = pos.pawnKey;
    entry->pawnScore = static_cast<int16_t>(score);
    entry->whitePassedFiles = static_cast<uint8_t>(whitePassed);
    entry->blackPassedFiles = static_cast<uint8_t>(blackPassed);
    entry->whiteKingsideShelter =
        static_cast<uint8_t>((N[k.blackNone] >> 1) + M[k.whiteMoved] + N[k.whiteNone] + O[k.open]);
    entry->whiteQueensideShelter =
        static_cast<uint8_t>((N[q.blackNone] >> 1) + M[q.whiteMoved] + N[q.whiteNone] + O[q.open]);
    entry->blackKingsideShelter =
        static_cast<uint8_t>((N[k.whiteNone] >> 1) + M[k.blackMoved] + N[k.blackNone] + O[k.open]);
    entry->blackQueensideShelter =
        static_cast<uint8_t>((N[q.whiteNone] >> 1) + M[q.blackMoved] + N[q.blackNone] + O[q.open]);
    entry->whitePawnFiles = static_cast<uint8_t>(whiteFiles);
    entry->blackPawnFiles = static_cast<uint8_t>(blackFiles);
    entry->whiteLightPawns = static_cast<uint8_t>(whiteLight);
    entry->blackLightPawns = static_cast<uint8_t>(blackLight);
    return score;
}

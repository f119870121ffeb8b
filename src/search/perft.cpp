#include "search/perft.h"

#include "position/makemove.h"
#include "position/makemove_paths.h"
#include "position/movegen.h"
#include "search/search_driver.h"

uint64_t perftNodes;
bool perftInterruptible = false;
bool perftInterrupted = false;

namespace {

// Calls of Perft between two looks at the input: a look costs a system call,
// and 1024 calls (some millions of leaves at depth 7) take a few hundredths
// of a second.
constexpr uint32_t InputPollMask = 0x3FF;
uint32_t perftCalls = 0;

// True when the count must stop: input (or the end of it) has arrived while
// the command loop's count runs. Once set, every call returns at once.
inline bool MustStopCount() {
    if (perftInterrupted) return true;
    if (!perftInterruptible || (++perftCalls & InputPollMask) != 0) return false;
    perftInterrupted = InputAvailable() != 0;
    return perftInterrupted;
}

// The make and unmake routines a count uses: the slots' contents, called
// directly (and so inlined) when they are the Full or the Plain family, or
// through the slots otherwise. Nothing changes the slots during a count.
template <bool Castling>
struct DirectRoutines {
    static int MakeWhite(int inCheck, Move move) { return make_paths::Make<0, Castling>(inCheck, move); }
    static void UnmakeWhite(Move move) { make_paths::Unmake<0, Castling>(move); }
    static int MakeBlack(int inCheck, Move move) { return make_paths::Make<1, Castling>(inCheck, move); }
    static void UnmakeBlack(Move move) { make_paths::Unmake<1, Castling>(move); }
};

struct SlotRoutines {
    static int MakeWhite(int inCheck, Move move) { return ::MakeWhite(inCheck, move); }
    static void UnmakeWhite(Move move) { ::UnmakeWhite(move); }
    static int MakeBlack(int inCheck, Move move) { return ::MakeBlack(inCheck, move); }
    static void UnmakeBlack(Move move) { ::UnmakeBlack(move); }
};

// Side 0 White, 1 Black to move. Each call handles two plies, the side's
// move and the reply, so it calls the other side's generator and make
// routines directly. The leaves of one call are counted locally and added to
// perftNodes at its end.
template <int Side, class R>
void Perft(int depth, int epSquare, int inCheck) {
    // The en-passant target after a double push: the square the pawn passed over.
    constexpr int OwnPassed = Side == 0 ? -10 : 10;
    constexpr auto Generate = Side == 0 ? GenerateMovesWhite : GenerateMovesBlack;
    constexpr auto GenerateReplies = Side == 0 ? GenerateMovesBlack : GenerateMovesWhite;
    constexpr auto Make = Side == 0 ? R::MakeWhite : R::MakeBlack;
    constexpr auto Unmake = Side == 0 ? R::UnmakeWhite : R::UnmakeBlack;
    constexpr auto MakeReply = Side == 0 ? R::MakeBlack : R::MakeWhite;
    constexpr auto UnmakeReply = Side == 0 ? R::UnmakeBlack : R::UnmakeWhite;
    constexpr auto GivesCheck = Side == 0 ? GivesCheckWhite : GivesCheckBlack;
    constexpr auto ReplyGivesCheck = Side == 0 ? GivesCheckBlack : GivesCheckWhite;

    if (MustStopCount()) return;
    MoveEntry moves[MaxMovesPerList];
    MoveEntry replies[MaxMovesPerList];
    uint64_t leaves = 0;
    MoveEntry* const end = Generate(moves, inCheck, epSquare);
    if (depth <= 1) {
        for (MoveEntry* m = moves; m != end; ++m) {
            if (!Make(inCheck, m->move)) continue;
            ++leaves;
            Unmake(m->move);
        }
        perftNodes += leaves;
        return;
    }
    for (MoveEntry* m = moves; m != end; ++m) {
        const Move move = m->move;
        if (!Make(inCheck, move)) continue;
        const int ep1 = IsDoublePush(move) ? FromSquareOf(move) + OwnPassed : 0;
        const int check1 = GivesCheck(move);
        MoveEntry* const replyEnd = GenerateReplies(replies, check1, ep1);
        if (depth - 1 <= 1) {
            for (MoveEntry* r = replies; r != replyEnd; ++r) {
                if (!MakeReply(check1, r->move)) continue;
                ++leaves;
                UnmakeReply(r->move);
            }
        } else {
            for (MoveEntry* r = replies; r != replyEnd; ++r) {
                const Move reply = r->move;
                if (!MakeReply(check1, reply)) continue;
                Perft<Side, R>(depth - 2, IsDoublePush(reply) ? FromSquareOf(reply) - OwnPassed : 0,
                               ReplyGivesCheck(reply));
                UnmakeReply(reply);
                if (perftInterrupted) break;
            }
        }
        Unmake(move);
        if (perftInterrupted) return;
    }
    perftNodes += leaves;
}

template <int Side>
void PerftFromSlots(int depth, int epSquare, int inCheck) {
    perftCalls = 0;  // a small count never looks at the input
    if (MakeWhite == MakeWhiteFull && UnmakeWhite == UnmakeWhiteFull && MakeBlack == MakeBlackFull &&
        UnmakeBlack == UnmakeBlackFull)
        Perft<Side, DirectRoutines<true>>(depth, epSquare, inCheck);
    else if (MakeWhite == MakeWhitePlain && UnmakeWhite == UnmakeWhitePlain && MakeBlack == MakeBlackPlain &&
             UnmakeBlack == UnmakeBlackPlain)
        Perft<Side, DirectRoutines<false>>(depth, epSquare, inCheck);
    else
        Perft<Side, SlotRoutines>(depth, epSquare, inCheck);
}

}  // namespace

void PerftWhite(int depth, int epSquare, int inCheck) { PerftFromSlots<0>(depth, epSquare, inCheck); }
void PerftBlack(int depth, int epSquare, int inCheck) { PerftFromSlots<1>(depth, epSquare, inCheck); }

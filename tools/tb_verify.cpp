// Successor check of endgame table files, written apart from the generator:
// every position of each table is set up on the engine's own board, its legal
// moves come from the engine's generator and make routines, and every value is
// read through the engine's probe. A position's value must be the best of its
// successors' values one move further (mate or stalemate when it has no legal
// move, en-passant answers after a double push included), and a position the
// side to move cannot be in (the other king in check) must have no value.
//
//   tb_verify --tb DIR [--jobs N] [--every K] [TABLE ...]
//
// Without TABLE names every table found in DIR is checked. Each job is a
// process of its own (the engine has one global board). --every K checks
// every K-th entry only (a sample of a 5-man table in minutes, not hours).
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "knowledge/tablebase.h"
#include "platform/tablebase_format.h"
#include "position/attack.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "startup/config.h"

namespace {

// The value for the side to move: won in p plies is p, lost in p plies is
// -(p + 1) (mated now is -1), a draw 0; Unknown when the tables do not answer.
constexpr int Unknown = 100000;
constexpr int DrawValue = 0;

// The probe's Score turned back into plies for the side to move; this also
// checks that the Score has the form the probe gives.
int ValueOfProbe(int ply, int side) {
    const Score r = ProbeTablebase(ply, side, 0);
    if (r == NoTablebaseResult) return Unknown;
    if (r == 0) return DrawValue;
    // The search's own mate score: the side mated at ply p scores p - 32767
    // in its own view.
    const int mover = side == 0 ? r : -r;
    if (mover > 0) return (MateScore - mover) - ply;  // mates in n moves: 2n - 1 plies
    return -((mover + MateScore - ply) + 1);          // mated in n moves: 2n plies
}

// One ply further, seen from the other side.
int Back(int childValue) {
    if (childValue == Unknown || childValue == DrawValue) return childValue;
    return childValue > 0 ? -(childValue + 2) : -childValue;
}

// Order for the side to move: quick wins, then draws, then slow losses.
int Preference(int v) {
    if (v > 0) return 1000 - v;
    if (v == 0) return 0;
    return -1000 - v;
}

bool Better(int a, int b) { return Preference(a) > Preference(b); }

void SetUp(const TbMen& men, const int* squares, int side) {
    for (Square s = 0; s < 120; ++s)
        if (FileOf[s] != 0 && RankOf[s] != 0) pos.board[s].piece = Empty;
    for (auto& list : pos.pieceLists) list[0] = 0;
    pos.materialBalance = pos.whitePieceWeight = pos.blackPieceWeight = pos.menCount = 0;
    for (int i = 0; i < men.n; ++i) {
        const PieceCode code = (men.type[i] - 1) + (men.colour[i] ? 8 : 0);
        const Square s = SquareFrom64[squares[i]];
        if (men.type[i] == 6) {
            pos.board[s].piece = code;
            pos.board[s].listSlot = 0;
            pos.pieceLists[code][0] = s;
            continue;
        }
        AddToList(code, s);
        ++pos.menCount;
        if (men.colour[i] == 0) {
            if (code != WhitePawn) pos.whitePieceWeight += PieceWeight[code];
            pos.materialBalance += PieceValue[code];
        } else {
            if (code != BlackPawn) pos.blackPieceWeight += PieceWeight[code];
            pos.materialBalance -= PieceValue[code];
        }
    }
    RecomputeKeys();
    pos.sideToMove = side;
    pos.epSquare = 0;
}

int InCheck(int side) { return side == 0 ? KingAttackedWhite() : KingAttackedBlack(); }
MoveEntry* Generate(int side, MoveEntry* list, int inCheck, int ep) {
    return side == 0 ? GenerateMovesWhite(list, inCheck, ep) : GenerateMovesBlack(list, inCheck, ep);
}
int Make(int side, int inCheck, Move m) { return side == 0 ? MakeWhite(inCheck, m) : MakeBlack(inCheck, m); }
void Unmake(int side, Move m) { side == 0 ? UnmakeWhite(m) : UnmakeBlack(m); }

// The value of the position after a move, for the side now to move, ply plies
// from the start; after a double push the en-passant captures count too.
int ChildValue(int mover, Move m, int ply) {
    const int side = 1 - mover;
    int best = ValueOfProbe(ply, side);
    if (!IsDoublePush(m)) return best;
    const int ep = FromSquareOf(m) + (mover == 0 ? -10 : 10);
    MoveEntry list[MaxMovesPerList];
    const int inCheck = InCheck(side);
    MoveEntry* end = Generate(side, list, inCheck, ep);
    for (MoveEntry* e = list; e < end; ++e) {
        if (!IsEnPassant(e->move) || !Make(side, inCheck, e->move)) continue;
        const int v = Back(ValueOfProbe(ply + 1, mover));
        Unmake(side, e->move);
        if (v == Unknown || best == Unknown)
            best = Unknown;
        else if (Better(v, best))
            best = v;
    }
    return best;
}

struct Tally {
    uint64_t positions = 0, mismatches = 0, unanswered = 0;
};

void CheckTable(const TbMaterial& m, uint64_t every, Tally& tally) {
    TbMen men;
    TbMenOfMaterial(m, men);
    const uint64_t entries = TbEntryCount(m);
    char name[16];
    TbMaterialName(m, name);
    int reported = 0;
    for (int side = 0; side < 2; ++side)
        for (uint64_t index = 0; index < entries; index += every) {
            int sq[TbMaxMen];
            TbSquaresOfIndex(m, index, sq);
            bool clash = false;
            for (int i = 0; i < men.n; ++i)
                for (int j = 0; j < i; ++j) clash = clash || sq[i] == sq[j];
            if (clash) continue;
            SetUp(men, sq, side);
            const int stored = ValueOfProbe(0, side);
            int expected;
            if (InCheck(1 - side)) {
                expected = Unknown;
            } else {
                ++tally.positions;
                const int inCheck = InCheck(side);
                MoveEntry list[MaxMovesPerList];
                MoveEntry* end = Generate(side, list, inCheck, 0);
                bool any = false;
                expected = Unknown;
                bool unknownChild = false;
                for (MoveEntry* e = list; e < end; ++e) {
                    if (!Make(side, inCheck, e->move)) continue;
                    const int v = Back(ChildValue(side, e->move, 1));
                    Unmake(side, e->move);
                    if (v == Unknown) {
                        unknownChild = true;
                        continue;
                    }
                    if (!any || Better(v, expected)) expected = v;
                    any = true;
                }
                if (!any && !unknownChild) expected = inCheck ? -1 : DrawValue;  // mate or stalemate
                if (unknownChild) {
                    ++tally.unanswered;
                    continue;
                }
            }
            if (stored == expected) continue;
            ++tally.mismatches;
            if (reported++ < 5)
                std::printf("%s side %d index %llu: stored %d, successors give %d\n", name, side,
                            static_cast<unsigned long long>(index), stored, expected);
        }
}

std::vector<std::string> TablesIn(const std::string& folder) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return out;
    while (dirent* e = readdir(dir)) {
        std::string n = e->d_name;
        const size_t dot = n.find(".nbw");
        if (dot == std::string::npos) continue;
        n = n.substr(0, dot);
        bool known = false;
        for (const std::string& t : out) known = known || t == n;
        if (!known) out.push_back(n);
    }
    closedir(dir);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    int jobs = 1;
    uint64_t every = 1;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--tb" && i + 1 < argc)
            folder = argv[++i];
        else if (a == "--jobs" && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--every" && i + 1 < argc)
            every = static_cast<uint64_t>(std::max(1, std::atoi(argv[++i])));
        else if (!a.empty() && a[0] != '-')
            names.push_back(a);
        else {
            std::fprintf(stderr, "usage: tb_verify --tb DIR [--jobs N] [--every K] [TABLE ...]\n");
            return 2;
        }
    }
    if (folder.empty() || folder.size() >= TbPathSize) {
        std::fprintf(stderr, "tb_verify: --tb DIR is needed (at most %d characters)\n", TbPathSize - 1);
        return 2;
    }
    if (names.empty()) names = TablesIn(folder);
    if (names.empty()) {
        std::fprintf(stderr, "tb_verify: no tables in %s\n", folder.c_str());
        return 2;
    }
    // The engine's start-up work for the board and the tables.
    SeedRandom(7);
    NextRandom();
    FillKeyTables(10);
    ClearBoard();
    BuildSquareTables();
    pos.whiteKingsideBlock = pos.whiteQueensideBlock = pos.blackKingsideBlock = pos.blackQueensideBlock = 1;
    SelectMakeRoutines();
    std::snprintf(TbPath, TbPathSize, "%s", folder.c_str());
    TbCache = 256;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    InitTablebases();

    const auto start = std::chrono::steady_clock::now();
    auto checkShare = [&](int job) {
        int failed = 0;
        for (size_t k = static_cast<size_t>(job); k < names.size(); k += static_cast<size_t>(jobs)) {
            TbMaterial m;
            if (!TbParseMaterial(names[k].c_str(), m)) {
                std::printf("%s: no table name\n", names[k].c_str());
                failed = 1;
                continue;
            }
            Tally tally;
            const auto began = std::chrono::steady_clock::now();
            CheckTable(m, every, tally);
            std::printf("%-6s %10llu legal positions, %llu disagree with their successors, %llu with "
                        "unanswered successors (%.1f s)\n",
                        names[k].c_str(), static_cast<unsigned long long>(tally.positions),
                        static_cast<unsigned long long>(tally.mismatches),
                        static_cast<unsigned long long>(tally.unanswered),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
            if (tally.mismatches || tally.unanswered || tally.positions == 0) failed = 1;
        }
        return failed;
    };
    int failed = 0;
#ifdef _WIN32
    jobs = 1;
    failed = checkShare(0);
#else
    if (jobs == 1) {
        failed = checkShare(0);
    } else {
        std::vector<pid_t> children;
        for (int job = 0; job < jobs; ++job) {
            const pid_t pid = fork();
            if (pid < 0) return 2;
            if (pid == 0) std::_Exit(checkShare(job));
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
        }
    }
#endif
    std::printf("%s: %zu tables checked in %.1f s\n", failed ? "FAILED" : "All agree", names.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return failed;
}

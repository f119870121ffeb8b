// The engine with the generated 3- and 4-man tables (run/tb, made by the
// "tables" build target) against Stockfish as the other side: it mates from
// won positions within the tables' distance, converts won KRKP and KQKR
// positions, and holds drawn ones. The tables in this process judge every
// position the engine leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "control/game_control.h"
#include "knowledge/tablebase.h"
#include "knowledge/tablebase_fixture.h"
#include "position/attack.h"
#include "position/notation.h"
#include "support/engine_process.h"
#include "support/moves_helpers.h"
#include "support/test_position_setup.h"

namespace {

const char* const StockfishPath = "/usr/games/stockfish";
const std::string TableFolder = TARNSEL_TABLE_DIR;

// The tables' verdict for the side to move: +n mates in n moves, -n is
// mated in n moves (mated now: -1000), 0 a draw; Unknown without an answer.
constexpr int Unknown = 100000;
constexpr int MatedNow = -1000;

int Verdict() {
    const int side = pos.sideToMove;
    const Score r = ProbeTablebase(0, side, pos.epSquare);
    if (r == NoTablebaseResult) return Unknown;
    if (r == 0) return 0;
    // Plies to the mate: the side mated at ply p scores p - 32767 in its own view.
    const int mover = side == 0 ? r : -r;
    if (mover > 0) return (MateScore - mover + 1) / 2;
    const int plies = mover + MateScore;
    return plies == 0 ? MatedNow : -(plies / 2);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Plays the move given as coordinate text in this process's game; false when
// it is not legal here.
bool Play(const std::string& text) {
    for (Move m : LegalMoves(pos.sideToMove, pos.epSquare, pos.sideInCheck)) {
        char buffer[16];
        MoveToText(buffer, m);
        if (Lower(buffer) == Lower(text)) {
            PlayGameMove(m);
            return true;
        }
    }
    return false;
}

struct Endgame {
    const char* name;
    const char* fen;   // the engine is the side to move
    bool won;          // won: it must mate; else the tables say draw and it must not lose
    int engineMoves;   // moves to play when holding a draw
};

const Endgame Endgames[] = {
    {"KQK", "8/8/8/4k3/8/8/8/KQ6 w - -", true, 0},
    {"KRK", "8/8/8/4k3/8/8/8/KR6 w - -", true, 0},
    {"KBNK", "8/8/8/4k3/8/8/8/KBN5 w - -", true, 0},
    {"KQKR", "8/8/8/3k4/8/8/3r4/KQ6 w - -", true, 0},
    {"KRKP", "8/8/8/8/8/4k3/1p6/1K5R w - -", true, 0},
    {"KRKP drawn, the pawn's side", "1K6/8/8/8/8/5k2/6p1/6R1 b - -", false, 12},
    {"KQKP drawn, the pawn's side", "8/8/8/8/8/Q7/2pk4/K7 b - -", false, 12},
};

}  // namespace

TEST(TablebaseEndgames, EngineConvertsWinsAndHoldsDraws) {
    if (!TablebaseFixture::PathExists(TableFolder + "/complete"))
        GTEST_SKIP() << "no tables in " << TableFolder << " (cmake --build build --target tables)";
    if (access(StockfishPath, X_OK) != 0) GTEST_SKIP() << "stockfish is not installed";
    ASSERT_LT(TableFolder.size(), 100u) << "TbPath holds 99 characters";

    for (const Endgame& game : Endgames) {
        InitForTests();
        ASSERT_TRUE(SetupForTests(game.fen)) << game.name;
        const std::string start = game.fen;
        std::snprintf(TbPath, TbPathSize, "%s", TableFolder.c_str());
        TbCache = 8;
        testing::internal::CaptureStdout();
        InitTablebases();
        testing::internal::GetCapturedStdout();
        const int verdict = Verdict();
        if (game.won)
            ASSERT_TRUE(verdict > 0 && verdict != Unknown) << game.name << ": the tables say " << verdict;
        else
            ASSERT_EQ(verdict, 0) << game.name << ": the tables say it is no draw";
        const int engineSide = pos.sideToMove;

        const std::string ini = "BookLearn FALSE\nHash 8\nTbPath " + TableFolder + "\nTbCache 8\n";
        EngineProcess engine(
            std::vector<EngineProcess::File>{{"Tarnsel.ini", ini}, {"pos.epd", start + "\n"}});
        ASSERT_TRUE(engine.WaitReady()) << game.name;
        EngineProcess stockfish({}, StockfishPath);
        stockfish.Send("uci");
        bool ok = false;
        stockfish.WaitForLine("uciok", 10000, &ok);
        ASSERT_TRUE(ok) << "stockfish did not answer uci";

        engine.Send("new");
        engine.Send("force");
        engine.Send("setup pos.epd 1");
        engine.Send(game.won ? "st 5" : "st 1");
        engine.Send("go");
        std::string moves;
        int engineMoves = 0;
        bool mated = false, lost = false;
        for (int ply = 0; ply < 200; ++ply) {
            std::string text;
            if (pos.sideToMove == engineSide) {
                // A drawn game may end by repetition: the engine then says so instead.
                const std::vector<std::string> lines = engine.WaitForLine(
                    [](const std::string& l) { return l.rfind("move ", 0) == 0 || l.rfind("1/2-1/2", 0) == 0; },
                    30000, &ok);
                ASSERT_TRUE(ok) << game.name << ": no move from the engine after" << moves;
                if (lines.back().rfind("1/2-1/2", 0) == 0) {
                    EXPECT_FALSE(game.won) << game.name << ": " << lines.back() << " after" << moves;
                    break;
                }
                text = lines.back().substr(5);
                ASSERT_TRUE(Play(text)) << game.name << ": illegal move " << text << " after" << moves;
                ++engineMoves;
                // What the engine leaves behind must still be lost for the other side
                // (or at least not won for it, when holding a draw).
                const int after = Verdict();
                if (game.won && !(after < 0)) lost = true;
                if (!game.won && after > 0 && after != Unknown) lost = true;
            } else {
                stockfish.Send("position fen " + start + " 0 1" + (moves.empty() ? "" : " moves" + moves));
                stockfish.Send("go movetime 50");
                const std::vector<std::string> lines = stockfish.WaitForLine(
                    [](const std::string& l) { return l.rfind("bestmove ", 0) == 0; }, 20000, &ok);
                ASSERT_TRUE(ok) << game.name << ": no move from stockfish";
                text = lines.back().substr(9, lines.back().find(' ', 9) - 9);
                ASSERT_TRUE(Play(text)) << game.name << ": stockfish's " << text << " after" << moves;
                engine.Send(text);
            }
            moves += " " + Lower(text);
            EXPECT_FALSE(lost) << game.name << ": the engine's " << text << " throws the result away after"
                               << moves;
            if (lost) break;
            if (LegalMoves(pos.sideToMove, pos.epSquare, pos.sideInCheck).empty()) {
                mated = pos.sideInCheck != 0;
                break;
            }
            if (!game.won && engineMoves >= game.engineMoves && pos.sideToMove != engineSide) break;
        }
        if (game.won) {
            EXPECT_TRUE(mated && pos.sideToMove != engineSide) << game.name << ": no mate after" << moves;
            EXPECT_LE(engineMoves, verdict) << game.name << ": a mate in " << verdict << " took longer:" << moves;
        } else {
            EXPECT_FALSE(mated && pos.sideToMove == engineSide) << game.name << ": mated after" << moves;
        }
        engine.Send("quit");
        stockfish.Send("quit");
    }
}

// Through UCI with the tables: the mates shown are the true distances (a
// mate-limited search ends by itself), and a double push that lets an enemy
// pawn take en passant into a lost ending is not played (b7-b5 a5xb6).
TEST(TablebaseEndgames, UciShowsTrueMateDistancesAndAvoidsEnPassantLosses) {
    if (!TablebaseFixture::PathExists(TableFolder + "/complete"))
        GTEST_SKIP() << "no tables in " << TableFolder << " (cmake --build build --target tables)";
    ASSERT_LT(TableFolder.size(), 100u) << "TbPath holds 99 characters";
    struct Case {
        const char* fen;
        const char* go;
        const char* score;  // of the last info line
        const char* bestmove;
        bool forbidden;  // the bestmove is the one that must not be played
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", "go mate 1", " score mate 1 ", "b1b8", false},
        {"8/8/7k/8/6K1/Q7/8/8 w - - 0 1", "go depth 2", " score mate 4 ", "", false},
        {"4Q3/2k5/8/8/K7/8/8/8 b - - 0 1", "go depth 2", " score mate -6 ", "", false},
        {"8/1p6/8/P7/8/8/2k5/K7 b - - 0 1", "go depth 4", " score cp 0 ", "b7b5", true},
    };
    const std::string ini = "BookLearn FALSE\nHash 8\nTbPath " + TableFolder + "\nTbCache 8\n";
    EngineProcess engine(std::vector<EngineProcess::File>{{"Tarnsel.ini", ini}});
    ASSERT_TRUE(engine.started());
    engine.Send("uci");
    bool ok = false;
    engine.WaitForLine("uciok", 20000, &ok);
    ASSERT_TRUE(ok);
    for (const Case& c : cases) {
        engine.Send(std::string("position fen ") + c.fen);
        engine.Send(c.go);
        bool done = false;
        const std::vector<std::string> lines =
            engine.WaitForLine([](const std::string& l) { return l.rfind("bestmove", 0) == 0; }, 20000, &done);
        ASSERT_TRUE(done) << c.fen << " " << c.go << ": no bestmove by itself";
        std::string last;
        for (const std::string& l : lines)
            if (l.rfind("info depth", 0) == 0 && l.find(" score ") != std::string::npos) last = l;
        EXPECT_NE(last.find(c.score), std::string::npos) << c.fen << ": " << last;
        const std::string best = lines.back().substr(9, 4);
        if (c.forbidden) {
            EXPECT_NE(best, c.bestmove) << c.fen;
        } else if (*c.bestmove != 0) {
            EXPECT_EQ(best, c.bestmove) << c.fen;
        }
    }
    engine.Send("quit");
    EXPECT_EQ(engine.WaitExit(20000), 0);
}

// Perft against Stockfish as a referee: random legal games from the reference
// positions, with our perft and Stockfish's "go perft" compared along them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "support/engine_process.h"
#include "support/moves_helpers.h"

namespace {

const char* const StockfishPath = "/usr/games/stockfish";

// Stockfish's perft total of a position, or -1 when it did not answer.
long long StockfishPerft(EngineProcess& stockfish, const std::string& fen, int depth) {
    // FEN text from FenOf ends at the en-passant field, so the two move counters are appended to
    // complete it.
    stockfish.Send("position fen " + fen + " 0 1");
    stockfish.Send("go perft " + std::to_string(depth));
    bool found = false;
    std::vector<std::string> lines = stockfish.WaitForLine(
        [](const std::string& l) { return l.rfind("Nodes searched:", 0) == 0; }, 20000, &found);
    if (!found) return -1;
    // The match is the last line returned; stoll skips the blank after the colon.
    return std::stoll(lines.back().substr(std::strlen("Nodes searched:")));
}

TEST(StockfishReferee, PerftAlongRandomGames) {
    if (access(StockfishPath, X_OK) != 0) GTEST_SKIP() << "stockfish is not installed";
    EngineProcess stockfish({}, StockfishPath);
    ASSERT_TRUE(stockfish.started());
    stockfish.Send("uci");
    bool ready = false;
    stockfish.WaitForLine("uciok", 10000, &ready);
    ASSERT_TRUE(ready) << "stockfish did not answer uci";

    const std::vector<PerftRecord> records = ReadPerftFile();
    ASSERT_FALSE(records.empty());
    // The fixed seed repeats the same games on each run, while one generator shared by all rounds
    // gives each round different games from the same positions.
    std::mt19937 random(7);
    int compared = 0, games = 0;
    for (int round = 0; round < 12; ++round) {
        for (const PerftRecord& r : records) {
            InitForTests();
            ASSERT_TRUE(SetupForTests(r.fen.c_str())) << r.fen;
            ++games;
            for (int ply = 0; ply < 100; ++ply) {
                if (ply % 5 == 0) {
                    // Plies 0, 15, 30 and so on go to depth 3, the other multiples of 5 to depth
                    // 2: a full 100-ply game makes 20 comparisons, 7 of them at depth 3.
                    const int depth = ply % 15 == 0 ? 3 : 2;
                    const std::string fen = FenOf(pos.sideToMove, pos.epSquare);
                    const uint64_t ours = PerftOfGame(depth);
                    const long long theirs = StockfishPerft(stockfish, fen, depth);
                    // Checked before the cast below, which would turn -1 into a huge count.
                    ASSERT_GE(theirs, 0) << "no answer from stockfish for " << fen;
                    ASSERT_EQ(ours, static_cast<uint64_t>(theirs)) << fen << " depth " << depth;
                    ++compared;
                }
                std::vector<Move> legal = LegalMoves(pos.sideToMove, pos.epSquare, pos.sideInCheck);
                // Mate or stalemate ends the game, after any comparison due at this ply.
                if (legal.empty()) break;
                PlayGameMove(legal[random() % legal.size()]);
            }
        }
    }
    stockfish.Send("quit");
    // Twelve rounds need at least 17 records to get here: 12 * 17 = 204.
    EXPECT_GE(games, 200);
    EXPECT_GT(compared, 2000);
}

}  // namespace

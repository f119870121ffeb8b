// A sample of the generated 4-man tables (run/tb) against Stockfish's own
// mate search, which knows nothing of our tables: for positions the tables
// call a mate in n moves, "go mate n" must find exactly a mate in n (a
// shorter mate, or none, means a wrong distance).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "knowledge/tablebase_fixture.h"
#include "platform/tablebase_access.h"
#include "platform/tablebase_format.h"
#include "support/engine_process.h"

namespace {

const char* const StockfishPath = "/usr/games/stockfish";
const std::string TableFolder = TARNSEL_TABLE_DIR;

std::string FenOf(const TbMen& men, const int* squares, int side) {
    char cells[64];
    for (char& c : cells) c = 0;
    const char letters[7] = {0, 'p', 'n', 'b', 'r', 'q', 'k'};
    for (int i = 0; i < men.n; ++i) {
        const char l = letters[men.type[i]];
        cells[squares[i]] = men.colour[i] == 0 ? static_cast<char>(l - 'a' + 'A') : l;
    }
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = cells[rank * 8 + file];
            if (c == 0) {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank) fen += '/';
    }
    return fen + (side == 0 ? " w - - 0 1" : " b - - 0 1");
}

// The "score mate k" of Stockfish's last info line before bestmove; 0 when
// it found none within the time.
int StockfishMate(EngineProcess& stockfish, const std::string& fen, int n) {
    stockfish.Send("ucinewgame");
    stockfish.Send("position fen " + fen);
    stockfish.Send("go mate " + std::to_string(n));
    bool found = false;
    std::vector<std::string> lines = stockfish.WaitForLine(
        [](const std::string& l) { return l.rfind("bestmove", 0) == 0; }, 20000, &found);
    if (!found) {
        stockfish.Send("stop");
        std::vector<std::string> more = stockfish.WaitForLine(
            [](const std::string& l) { return l.rfind("bestmove", 0) == 0; }, 5000, &found);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    int mate = 0;
    for (const std::string& l : lines) {
        const size_t at = l.find(" score mate ");
        if (at != std::string::npos) mate = std::stoi(l.substr(at + 12));
    }
    return mate;
}

}  // namespace

TEST(TablebaseStockfish, MateDistancesAgreeWithStockfishsMateSearch) {
    if (!TablebaseFixture::PathExists(TableFolder + "/complete"))
        GTEST_SKIP() << "no tables in " << TableFolder << " (cmake --build build --target tables)";
    if (access(StockfishPath, X_OK) != 0) GTEST_SKIP() << "stockfish is not installed";
    testing::internal::CaptureStdout();
    TbInitialise(TableFolder.c_str());
    testing::internal::GetCapturedStdout();
    static char cache[64 * TbBlockSize];
    TbSetCache(cache, sizeof(cache));

    EngineProcess stockfish({}, StockfishPath);
    stockfish.Send("uci");
    bool ok = false;
    stockfish.WaitForLine("uciok", 10000, &ok);
    ASSERT_TRUE(ok) << "stockfish did not answer uci";

    const char* const names[] = {"kqkr", "krkn", "kbnk", "kqkp", "krkp", "kbbk", "krkb", "kpkp", "kppk", "kqkq"};
    int compared = 0;
    for (const char* name : names) {
        TbMaterial m;
        ASSERT_TRUE(TbParseMaterial(name, m));
        TbMen men;
        TbMenOfMaterial(m, men);
        int counts[10] = {};
        for (int t = 0; t < 5; ++t) {
            counts[t] = m.count[0][t];
            counts[5 + t] = m.count[1][t];
        }
        const int table = TbFindTable(counts);
        ASSERT_GT(table, 0) << name;
        const uint64_t entries = TbEntryCount(m);
        int picked = 0;
        // A fixed walk through the table with a stride prime to its size.
        for (uint64_t k = 0, index = 12345; k < entries && picked < 3; ++k, index = (index + 1000003) % entries) {
            const int side = static_cast<int>(k & 1);
            const int b = TbRead(table, side, index);
            const int n = 127 - b;  // mates in n moves for b in 1..126
            if (b == TbBroken || b <= 0 || n < 3 || n > 6) continue;
            int squares[TbMaxMen];
            TbSquaresOfIndex(m, index, squares);
            const std::string fen = FenOf(men, squares, side);
            EXPECT_EQ(StockfishMate(stockfish, fen, n), n) << name << " " << fen << ": our mate in " << n;
            ++picked;
            ++compared;
        }
        EXPECT_EQ(picked, 3) << name;
    }
    stockfish.Send("quit");
    RecordProperty("positions", compared);
}

// The book builder: writes the engine's two opening books and shows what is
// in them.
//
//   book_builder main [--plies N] [--min-count K] [--out FILE] GAMES.pgn...
//       "Tarnsel.book": every position after each of the first N moves
//       (default 20) of every game, counted (by the game's "Weight" tag, 1
//       when it has none); positions counted fewer than K times (default 1)
//       are left out.
//   book_builder style [--out FILE] LINES.txt...
//       "TSstyle.book" from lines of the form "<class> <moves>", '#' starting
//       a comment. Class 0 marks the positions that White's moves of the line
//       reach (a line White wants), class 1 those of Black's moves, classes 2
//       (playable) and 4 (the only line) every position of the line.
//   book_builder dump BOOK
//       Every record as text: placement, side to move, class, count.
//   book_builder lines [--plies N] GAMES.pgn...
//       Each game's moves in coordinate notation, one game a line.
//
// Moves may be written in algebraic (Nf3, O-O, e8=Q) or coordinate (g1f3)
// notation; a game with a FEN tag starts from its position. A move that cannot be read ends its game with a message naming
// the file and line; the positions before it still count.
#include <array>
#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "knowledge/book.h"
#include "pgn_moves.h"
#include "platform/files.h"
#include "position/notation.h"
#include "position/position.h"

namespace {

using Key = std::array<uint8_t, BookKeySize>;

struct KeyOrder {
    bool operator()(const Key& a, const Key& b) const { return CompareBookKeys(a.data(), b.data()) < 0; }
};

struct Entry {
    int64_t count = 0;
    int styleClass = -1;
};

using BookMap = std::map<Key, Entry, KeyOrder>;

// Anything will do: the engine never reads it.
const char Header[BookHeaderSize] = {'T', 'B', 'K', '1'};

void Usage() {
    std::fprintf(stderr,
                 "usage: book_builder main [--plies N] [--min-count K] [--out FILE] GAMES.pgn...\n"
                 "       book_builder style [--out FILE] LINES.txt...\n"
                 "       book_builder dump BOOK\n"
                 "       book_builder lines [--plies N] GAMES.pgn...\n");
}

Key CurrentKey() {
    Key k;
    PositionBookKey(k.data(), pos.sideToMove);
    return k;
}

// The book goes to a new file beside the old one, which it replaces only
// once it is complete: a write that fails leaves the old book in place.
bool WriteBook(const char* path, const BookMap& records, int64_t minCount) {
    std::string temporary, reason;
    std::FILE* f = CreateFileBeside(path, temporary, reason);
    if (f == nullptr) {
        std::fprintf(stderr, "cannot create %s (%s)\n", path, reason.c_str());
        return false;
    }
    bool ok = std::fwrite(Header, 1, sizeof Header, f) == sizeof Header;
    long written = 0;
    // The map is already in the file's key order, each key once.
    for (const auto& [key, entry] : records) {
        if (entry.count < minCount) continue;
        uint8_t r[BookRecordSize] = {};
        std::memcpy(r, key.data(), BookKeySize);
        r[33] = static_cast<uint8_t>(entry.styleClass < 0 ? 0 : entry.styleClass);
        const uint32_t c = static_cast<uint32_t>(std::min<int64_t>(entry.count, INT32_MAX));
        for (int i = 0; i < 4; ++i) r[36 + i] = static_cast<uint8_t>(c >> (8 * i));
        ok = ok && std::fwrite(r, 1, sizeof r, f) == sizeof r;
        ++written;
    }
    if (!ok) {
        DiscardFile(f, temporary);
        std::fprintf(stderr, "cannot write %s (%s), the old file is kept\n", path, std::strerror(errno));
        return false;
    }
    if (!ReplaceWithFile(f, temporary, path, reason)) {
        std::fprintf(stderr, "cannot write %s (%s), the old file is kept\n", path, reason.c_str());
        return false;
    }
    std::fprintf(stderr, "%s: %ld positions\n", path, written);
    return true;
}

// Options common to the modes; the rest of the arguments are the input files.
struct Options {
    int plies = 20;
    int64_t minCount = 1;
    std::string out;
    std::vector<std::string> files;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--plies" && hasValue) o.plies = std::atoi(argv[++i]);
        else if (a == "--min-count" && hasValue) o.minCount = std::atoll(argv[++i]);
        else if (a == "--out" && hasValue) o.out = argv[++i];
        else if (a.rfind("--", 0) == 0) return false;
        else o.files.push_back(a);
    }
    return !o.files.empty() && o.plies >= 0;
}

// Replays every game of the files; calls visit(ply, move) after each move
// up to the ply limit (ply counts from 1). False when a file cannot be read.
template <typename Visit, typename EndGame>
bool ForEachGame(const Options& o, Visit visit, EndGame endGame) {
    long games = 0;
    for (const std::string& name : o.files) {
        std::FILE* f = std::fopen(name.c_str(), "r");
        if (f == nullptr) {
            std::fprintf(stderr, "cannot open %s\n", name.c_str());
            return false;
        }
        int line = 1;
        PgnGame game;
        while (ReadPgnGame(f, line, game)) {
            const char* reason = nullptr;
            if (!StartGamePosition(game, reason)) {
                std::fprintf(stderr, "%s:%d: bad FEN \"%s\" (%s), game skipped\n", name.c_str(), game.fenLine,
                             game.fen.c_str(), reason);
                ++games;
                continue;
            }
            int ply = 0;
            for (const std::string& word : game.moves) {
                if (ply >= o.plies) break;
                const Move m = FindMove(word);
                if (m == 0) {
                    std::fprintf(stderr, "%s:%d: no legal move \"%s\" (%s), rest of the game skipped\n", name.c_str(),
                                 game.firstLine, word.c_str(), game.name.c_str());
                    break;
                }
                PlayMove(m);
                visit(++ply, m, game);
            }
            endGame();
            if (++games % 2000 == 0) std::fprintf(stderr, "%ld games\n", games);
        }
        std::fclose(f);
    }
    std::fprintf(stderr, "%ld games read\n", games);
    return true;
}

int BuildMain(const Options& o) {
    BookMap records;
    const bool ok = ForEachGame(
        o, [&](int, Move, const PgnGame& game) { records[CurrentKey()].count += game.weight; }, [] {});
    if (!ok) return 1;
    return WriteBook(o.out.empty() ? "Tarnsel.book" : o.out.c_str(), records, o.minCount) ? 0 : 1;
}

int PrintLines(const Options& o) {
    std::string text;
    const bool ok = ForEachGame(
        o,
        [&](int, Move m, const PgnGame&) {
            char t[MoveTextSize];
            MoveToText(t, m);
            if (!text.empty()) text += ' ';
            text += t;
        },
        [&] {
            std::printf("%s\n", text.c_str());
            text.clear();
        });
    return ok ? 0 : 1;
}

// Where two lines meet in one position the stronger mark wins: the only
// line, then a side's own line, then playable.
int StyleRank(int styleClass) {
    switch (styleClass) {
        case StyleOnlyLine: return 3;
        case StyleWhiteLine:
        case StyleBlackLine: return 2;
        case StylePlayable: return 1;
        default: return 0;
    }
}

// The next line of a text file, however long, without its line end; false
// at the end of the file.
bool ReadWholeLine(std::FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') line += static_cast<char>(c);
    return c != EOF || !line.empty();
}

int BuildStyle(const Options& o) {
    BookMap records;
    for (const std::string& name : o.files) {
        std::FILE* f = std::fopen(name.c_str(), "r");
        if (f == nullptr) {
            std::fprintf(stderr, "cannot open %s\n", name.c_str());
            return 1;
        }
        std::string line;
        int lineNumber = 0;
        while (ReadWholeLine(f, line)) {
            ++lineNumber;
            const size_t hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
            std::vector<std::string> words;
            for (char* w = std::strtok(line.data(), " \t\r\n"); w != nullptr; w = std::strtok(nullptr, " \t\r\n"))
                words.push_back(w);
            if (words.empty()) continue;
            const int cls = std::atoi(words[0].c_str());
            if (words[0].size() != 1 || StyleRank(cls) == 0) {
                std::fprintf(stderr, "%s:%d: the class must be 0, 1, 2 or 4\n", name.c_str(), lineNumber);
                std::fclose(f);
                return 1;
            }
            StartGamePosition();
            for (size_t i = 1; i < words.size(); ++i) {
                // Move numbers may be written in front of the moves.
                std::string word = words[i];
                const size_t dot = word.find_last_of('.');
                if (dot != std::string::npos) word.erase(0, dot + 1);
                if (word.empty()) continue;
                const Move m = FindMove(word);
                if (m == 0) {
                    std::fprintf(stderr, "%s:%d: no legal move \"%s\"\n", name.c_str(), lineNumber, word.c_str());
                    std::fclose(f);
                    return 1;
                }
                const int mover = pos.sideToMove;
                PlayMove(m);
                const bool marks = cls == StylePlayable || cls == StyleOnlyLine ||
                                   (cls == StyleWhiteLine && mover == 0) || (cls == StyleBlackLine && mover == 1);
                if (!marks) continue;
                Entry& e = records[CurrentKey()];
                e.count += 1;
                if (StyleRank(cls) > StyleRank(e.styleClass)) e.styleClass = cls;
            }
        }
        std::fclose(f);
    }
    return WriteBook(o.out.empty() ? "TSstyle.book" : o.out.c_str(), records, 1) ? 0 : 1;
}

int Dump(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return 1;
    }
    uint8_t header[BookHeaderSize];
    if (std::fread(header, 1, sizeof header, f) != sizeof header) {
        std::fprintf(stderr, "%s: shorter than its header\n", path);
        std::fclose(f);
        return 1;
    }
    uint8_t r[BookRecordSize], previous[BookRecordSize];
    long n = 0, unsorted = 0;
    size_t got;
    while ((got = std::fread(r, 1, sizeof r, f)) == sizeof r) {
        // Placement as in a FEN string, rank 8 first; '?' for a code that is no man.
        std::string placement;
        for (int rank = 8; rank >= 1; --rank) {
            int blanks = 0;
            for (int file = 1; file <= 8; ++file) {
                const int i = 8 * (rank - 1) + (file - 1);
                const int code = i % 2 == 0 ? r[i / 2] & 15 : r[i / 2] >> 4;
                if (code == Empty) {
                    ++blanks;
                    continue;
                }
                if (blanks > 0) placement += static_cast<char>('0' + blanks);
                blanks = 0;
                placement += code == OffBoard || code > BlackKing ? '?' : PieceLetters[code];
            }
            if (blanks > 0) placement += static_cast<char>('0' + blanks);
            if (rank > 1) placement += '/';
        }
        const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(r[36]) | static_cast<uint32_t>(r[37]) << 8 |
                                                   static_cast<uint32_t>(r[38]) << 16 |
                                                   static_cast<uint32_t>(r[39]) << 24);
        const char* side = r[32] == 0 ? "w" : r[32] == 1 ? "b" : "?";
        std::printf("%s %s class %d count %d\n", placement.c_str(), side, r[33], count);
        if (n > 0 && CompareBookKeys(previous, r) >= 0) ++unsorted;
        std::memcpy(previous, r, sizeof r);
        ++n;
    }
    std::fclose(f);
    std::printf("%ld records", n);
    if (unsorted > 0) std::printf(", %ld not above the record before them", unsorted);
    if (got != 0) std::printf(", %zu bytes left over", got);
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        Usage();
        return 2;
    }
    // The placement is all a book key holds; the line tables serve the check tests.
    ClearBoard();
    BuildSquareTables();
    const std::string mode = argv[1];
    if (mode == "dump") return argc == 3 ? Dump(argv[2]) : (Usage(), 2);
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        Usage();
        return 2;
    }
    if (mode == "main") return BuildMain(o);
    if (mode == "style") return BuildStyle(o);
    if (mode == "lines") return PrintLines(o);
    Usage();
    return 2;
}

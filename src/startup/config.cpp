// The configuration file "Tarnsel.ini" and the start-up work that follows it.
//
// The file is a stream of blank-separated words: a key word followed by its
// value word. Keys are matched exactly; other words are skipped; the last
// value of a key wins. BookLearn and Hash are required.
#include "startup/config.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "knowledge/book.h"
#include "knowledge/tablebase.h"
#include "platform/clock.h"
#include "platform/data_files.h"
#include "platform/files.h"
#include "platform/output.h"
#include "position/gamerecord.h"
#include "position/movegen.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/ordering.h"
#include "search/root_search.h"
#include "search/search_threads.h"
#include "search/strength.h"
#include "search/transposition.h"

int32_t hashMegabytes = -1;
int32_t moveOverheadMilliseconds = DefaultMoveOverheadMilliseconds;
extern const char* const InitialPosition = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
bool fritzMode = false;

namespace {

const char* const ConfigFileName = "Tarnsel.ini";

// Written when the file is missing: each value starts in column 19.
const char* const DefaultConfigLines[5] = {
    "BookLearn         TRUE",
    "ExtraPlySearch    3",
    "TbPath            D:\\chess\\egtb",
    "TbCache           1",
    "Hash              16",
};

// One word of the configuration file. A sensible file has short words and
// is small; a word longer than MaxWordLength or a file read beyond
// MaxConfigBytes (a huge file, a link to /dev/zero) ends the reading with a
// warning, and what was read before stands.
constexpr int MaxWordLength = 255;
constexpr long MaxConfigBytes = 65536;
struct ConfigWord {
    char text[MaxWordLength + 1];
    int length;
};

// Bytes taken from the file so far, and the error of a failed read (0: none).
long configBytesRead = 0;
int configReadError = 0;

bool IsConfigBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The next byte, or EOF at the end of the file or beyond the size bound.
int NextConfigByte(std::FILE* file) {
    if (configBytesRead >= MaxConfigBytes) return EOF;
    const int c = std::fgetc(file);
    if (c != EOF) ++configBytesRead;
    else if (std::ferror(file)) configReadError = errno != 0 ? errno : EIO;
    return c;
}

// False at the end of the file or when a bound is passed (after its warning).
bool ReadConfigWord(std::FILE* file, ConfigWord& word) {
    int c = NextConfigByte(file);
    while (c != EOF && IsConfigBlank(c)) c = NextConfigByte(file);
    word.length = 0;
    while (c != EOF && !IsConfigBlank(c)) {
        if (word.length == MaxWordLength) {
            std::printf("WARNING: word longer than %d characters in Tarnsel.ini, reading stopped\n", MaxWordLength);
            std::fflush(stdout);
            return false;
        }
        word.text[word.length++] = static_cast<char>(c);
        c = NextConfigByte(file);
    }
    word.text[word.length] = '\0';
    if (configBytesRead >= MaxConfigBytes && c == EOF && std::fgetc(file) != EOF) {
        std::printf("WARNING: Tarnsel.ini longer than %ld bytes, reading stopped\n", MaxConfigBytes);
        std::fflush(stdout);
        return false;
    }
    return word.length > 0;
}

// The whole word must be a decimal integer in 32-bit range.
bool WordToInteger(const ConfigWord& word, int32_t& value) {
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(word.text, &end, 10);
    if (end == word.text || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// The whole word must be a finite floating-point number.
bool WordToDouble(const ConfigWord& word, double& value) {
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(word.text, &end);
    if (end == word.text || *end != '\0' || errno == ERANGE || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

void PrintInvalidValue(const char* key) {
    std::printf("WARNING: invalid %s value in Tarnsel.ini\n", key);
    std::fflush(stdout);
}

// The value word of a whole-number setting from low to high into setting;
// false when the reading must stop (at the end of the file, or after the
// warning for a bad value).
bool ReadBoundedInteger(std::FILE* file, ConfigWord& word, const char* key, int32_t low, int32_t high,
                        int32_t& setting) {
    int32_t value = 0;
    if (!ReadConfigWord(file, word)) return false;
    if (!WordToInteger(word, value) || value < low || value > high) {
        PrintInvalidValue(key);
        return false;
    }
    setting = value;
    return true;
}

void WriteDefaultConfig() {
    std::FILE* file = std::fopen(ConfigFileName, "w");
    if (file == nullptr) return;  // not reported: the defaults are in force anyway
    for (const char* line : DefaultConfigLines) {
        std::fputs(line, file);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

// An installed engine started in a folder without settings takes the
// installed default settings: copied into the folder, so that the user has a
// file to edit there, or read where they are when the folder is read-only.
// Returns the settings opened for reading, or nullptr when there are none
// (then the built-in defaults are written as for any missing file).
std::FILE* OpenInstalledDefaultConfig() {
    char installed[4096];
    if (!InstalledDataFile(ConfigFileName, installed, sizeof installed)) return nullptr;
    std::FILE* from = OpenRegularFile(installed, "rb");
    if (from == nullptr) return nullptr;
    std::FILE* to = std::fopen(ConfigFileName, "wb");
    bool copied = to != nullptr;
    char chunk[4096];
    size_t n;
    while (copied && (n = std::fread(chunk, 1, sizeof chunk, from)) > 0)
        copied = std::fwrite(chunk, 1, n, to) == n;
    copied = copied && !std::ferror(from);
    if (to != nullptr && std::fclose(to) != 0) copied = false;
    std::fclose(from);
    if (copied) {
        std::printf("Tarnsel.ini: default settings copied from %s\n", installed);
        std::fflush(stdout);
        return OpenRegularFile(ConfigFileName, "r");
    }
    if (to != nullptr) std::remove(ConfigFileName);  // never leave half a copy behind
    return OpenRegularFile(installed, "r");
}

// Reads the settings from an open file. Stops at the end of the file or at
// the first value that cannot be read; what was read before stands.
void ReadSettings(std::FILE* file) {
    configBytesRead = 0;
    configReadError = 0;
    ConfigWord word;
    bool haveWord = ReadConfigWord(file, word);
    while (haveWord) {
        if (std::strcmp(word.text, "BookLearn") == 0) {
            if (!ReadConfigWord(file, word)) break;
            if (std::strcmp(word.text, "TRUE") == 0)
                bookLearn = 1;
            else if (std::strcmp(word.text, "FALSE") == 0)
                bookLearn = 0;
            else
                PrintLine("WARNING: unknown BookLearn value");
            // The value word is looked at as a key like any other word.
        }
        if (std::strcmp(word.text, "ExtraPlySearch") == 0) {
            int32_t value = 0;
            if (!ReadConfigWord(file, word)) break;
            if (!WordToInteger(word, value)) {
                PrintInvalidValue("ExtraPlySearch");
                break;
            }
            ExtraPlySearch = value;
        } else if (std::strcmp(word.text, "TbPath") == 0) {
            if (!ReadConfigWord(file, word)) break;
            if (word.length > TbPathSize - 1) {
                // A cut-off path would name another directory: keep the old one.
                std::printf("WARNING: TbPath in Tarnsel.ini longer than %d characters, ignored\n",
                            TbPathSize - 1);
                std::fflush(stdout);
            } else {
                std::memcpy(TbPath, word.text, static_cast<size_t>(word.length) + 1);
            }
        } else if (std::strcmp(word.text, "TbCache") == 0) {
            double value = 0.0;
            if (!ReadConfigWord(file, word)) break;
            if (!WordToDouble(word, value)) {
                PrintInvalidValue("TbCache");
                break;
            }
            TbCache = value;
        } else if (std::strcmp(word.text, "MultiPV") == 0) {
            if (!ReadBoundedInteger(file, word, "MultiPV", 1, MaxRootLines, multiPv)) break;
        } else if (std::strcmp(word.text, "MoveOverhead") == 0) {
            if (!ReadBoundedInteger(file, word, "MoveOverhead", 0, MaxMoveOverheadMilliseconds,
                                    moveOverheadMilliseconds))
                break;
        } else if (std::strcmp(word.text, "LimitStrength") == 0) {
            if (!ReadConfigWord(file, word)) break;
            if (std::strcmp(word.text, "TRUE") == 0) {
                limitStrength = true;
            } else if (std::strcmp(word.text, "FALSE") == 0) {
                limitStrength = false;
            } else {
                PrintInvalidValue("LimitStrength");
                break;
            }
        } else if (std::strcmp(word.text, "Elo") == 0) {
            if (!ReadBoundedInteger(file, word, "Elo", WeakestElo, StrongestElo, strengthElo)) break;
        } else if (std::strcmp(word.text, "Threads") == 0) {
            int32_t value = 0;
            if (!ReadConfigWord(file, word)) break;
            if (!WordToInteger(word, value) || value < 1) {
                PrintInvalidValue("Threads");
                break;
            }
            SetSearchThreads(value);
        } else if (std::strcmp(word.text, "Hash") == 0) {
            int32_t value = 0;
            if (!ReadConfigWord(file, word)) break;
            // A negative size would be taken for "not given" or wrap around.
            if (!WordToInteger(word, value) || value < 0) {
                PrintInvalidValue("Hash");
                break;
            }
            hashMegabytes = value;
        }
        haveWord = ReadConfigWord(file, word);
    }
}

[[noreturn]] void CannotReadConfig(const char* reason) {
    std::printf("ERROR: Tarnsel.ini cannot be read (%s)\n", reason);
    std::fflush(stdout);
    std::exit(1);
}

void ClearGameFlags() {
    pos.whiteCastled = 0;
    pos.blackCastled = 0;
    reversibleCount = 0;
}

}  // namespace

void ReadConfig() {
    ExtraPlySearch = 3;
    multiPv = 1;
    moveOverheadMilliseconds = DefaultMoveOverheadMilliseconds;
    limitStrength = false;
    strengthElo = StrongestElo;
    TbCache = 1.0;
    hashMegabytes = -1;
    bookLearn = -1;

    errno = 0;
    bool notRegular = false;
    std::FILE* file = OpenRegularFile(ConfigFileName, "r", &notRegular);
    // A file that is there but cannot be read (a folder, a FIFO, no
    // permission) is not a missing one: writing the defaults would destroy it.
    if (file == nullptr && (notRegular || (errno != 0 && errno != ENOENT)))
        CannotReadConfig(notRegular && errno != EISDIR ? "not a regular file" : std::strerror(errno));
    if (file == nullptr) file = OpenInstalledDefaultConfig();
    if (file == nullptr) {
        PrintLine("WARNING: Tarnsel.ini not found, create new");
        WriteDefaultConfig();
        hashMegabytes = 16;
        bookLearn = 1;
    } else {
        ReadSettings(file);
        if (configReadError != 0) CannotReadConfig(std::strerror(configReadError));
    }

    if (bookLearn == -1) {
        PrintLine("ERROR: option BookLearn not defined in Tarnsel.ini");
        std::exit(1);
    }
    if (hashMegabytes == -1) {
        PrintLine("ERROR: option Hash not defined in Tarnsel.ini");
        std::exit(1);
    }

    // The hash keys come from a fixed seed so that they are the same on every run.
    SeedRandom(7);
    NextRandom();
    AllocateHash(hashMegabytes);
    // Later draws (the book's choices) differ from run to run.
    SeedRandom(static_cast<uint32_t>(CalendarSeconds()));
    NextRandom();
    SeedStrengthRandom(static_cast<uint32_t>(CalendarSeconds()));
    InitTablebases();

    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // xboard interrupts an engine that has not declined it with SIGINT before
    // it sends a move; the words that follow are what matters, so the signal
    // must not end the program.
    std::signal(SIGINT, SIG_IGN);

    ClearBoard();
    if (!fritzMode) ResetSearchTables();
    ClearGameFlags();
    SetupFromString(InitialPosition);
    BuildSquareTables();

    if (file != nullptr) std::fclose(file);
}

bool ChangeHashSize(int megabytes) {
    SeedRandom(7);
    NextRandom();
    const bool resized = ResizeHash(megabytes);
    SeedRandom(static_cast<uint32_t>(CalendarSeconds()));
    NextRandom();
    if (!resized) return false;
    hashMegabytes = megabytes;
    RecomputeKeys();
    ResetSearchTables();
    return true;
}

void ResetSearchTables() {
    std::memset(generator.historyWhite, 0, sizeof(generator.historyWhite));
    std::memset(generator.historyBlack, 0, sizeof(generator.historyBlack));
    ClearBestMoveTables();
    ClearTranspositionTables();
    // An entry whose from-square byte is 0 ends the line.
    PrincipalVariation()[0] &= ~static_cast<Move>(0xFF);
    PrincipalVariation()[1] &= ~static_cast<Move>(0xFF);
    thisThread.lastIterationScore = 0;
    bookMisses = 0;
}

void SetUpInitialGame() {
    if (!fritzMode) ResetSearchTables();
    ClearGameFlags();
    SetupFromString(InitialPosition);
}

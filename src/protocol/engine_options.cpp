// The table of engine options and the reading of their values.
#include "protocol/engine_options.h"

#include <cmath>
#include <cstring>
#include <thread>

#include "knowledge/tablebase.h"
#include "search/root_search.h"
#include "search/search_threads.h"
#include "search/strength.h"
#include "startup/config.h"

namespace {

// Fits an int, so the narrowing cast in ApplyHash loses nothing. The refusal text in the Hash row
// spells the limit out as 65536, so the two must change together; the cache limit below is tied to
// its row in the same way.
constexpr int64_t MaxHashMegabytes = 65536;
constexpr int64_t MaxTbCacheMegabytes = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Only A to Z are shifted, by the ASCII distance of 32 ('H' is 72, 'h' is 104); digits, spaces and
// underscores pass unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (Lower(*a) != Lower(*b)) return false;
    // At least one string has ended here, so this is true only if both have: "Hash" against
    // "Hash2" compares 0 with '2' and fails.
    return *a == *b;
}

// UCI's "Ponder" only tells the engine that the interface will send "go
// ponder"; the engine never ponders by itself under UCI.
bool uciPonder = false;

double HashInForce() { return hashMegabytes; }
// A null result means the value was applied; otherwise the returned text is the reason it was not.
// The other Apply functions keep the same convention.
const char* ApplyHash(const OptionValue& value) {
    if (!ChangeHashSize(static_cast<int>(value.number))) return "not enough memory for Hash; the old tables stay:";
    return nullptr;
}

double PonderInForce() { return uciPonder ? 1 : 0; }
const char* ApplyPonder(const OptionValue& value) {
    // PonderInForce is the flag's only reader, so setting it changes what is reported and nothing
    // in the search.
    uciPonder = value.number != 0;
    return nullptr;
}

double BookInForce() { return rootUsesBook ? 1 : 0; }
const char* ApplyBook(const OptionValue& value) {
    rootUsesBook = value.number != 0;
    return nullptr;
}

const char* TbPathInForce() { return TbPath; }
const char* ApplyTbPath(const OptionValue& value) {
    // Copies the terminating zero too. There is no length check here: the text must already have
    // passed the Path case of ReadOptionValue, which caps it at TbPathSize - 1 characters.
    std::memcpy(TbPath, value.text, std::strlen(value.text) + 1);
    // Must follow the copy, so that the tablebases are set up again with the new path in place.
    InitTablebases();
    return nullptr;
}

double TbCacheInForce() { return TbCache; }
const char* ApplyTbCache(const OptionValue& value) {
    TbCache = static_cast<double>(value.number);
    InitTablebases();
    return nullptr;
}

double LinesInForce() { return multiPv; }
const char* ApplyLines(const OptionValue& value) {
    multiPv = static_cast<int>(value.number);
    return nullptr;
}

double OverheadInForce() { return moveOverheadMilliseconds; }
const char* ApplyOverhead(const OptionValue& value) {
    moveOverheadMilliseconds = static_cast<int32_t>(value.number);
    return nullptr;
}

double LimitInForce() { return limitStrength ? 1 : 0; }
const char* ApplyLimit(const OptionValue& value) {
    limitStrength = value.number != 0;
    return nullptr;
}

double EloInForce() { return strengthElo; }
const char* ApplyElo(const OptionValue& value) {
    strengthElo = static_cast<int>(value.number);
    return nullptr;
}

// One search thread per processor at most (and never more than the pool holds).
int64_t MaxThreadsOption() {
    const int64_t processors = static_cast<int64_t>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the number is unknown; one thread is then the limit,
    // which keeps the range 1..max from being empty.
    if (processors < 1) return 1;
    return processors < MaxSearchThreads ? processors : MaxSearchThreads;
}

double ThreadsInForce() { return SearchThreadCount(); }
const char* ApplyThreads(const OptionValue& value) {
    SetSearchThreads(static_cast<int>(value.number));
    return nullptr;
}

// A button carries no value, so the argument is ignored and the table gives this row neither
// getter.
const char* ApplyClearHash(const OptionValue&) {
    ResetSearchTables();
    return nullptr;
}

}  // namespace

// In the order in which UCI's "uci" and xboard's "protover" announce them.
const EngineOption EngineOptions[] = {
    // Hash 0 is the smallest tables (below a megabyte), Hash 1 twice that.
    {"Hash", nullptr, OptionType::Spin, 0, MaxHashMegabytes,
     "Hash wants a whole number of megabytes from 0 to 65536, not", HashInForce, nullptr, ApplyHash},
    {"Ponder", nullptr, OptionType::Check, 0, 1, "Ponder wants true or false, not", PonderInForce, nullptr,
     ApplyPonder},
    {"OwnBook", "OwnBook", OptionType::Check, 0, 1, "OwnBook wants true or false, not", BookInForce, nullptr,
     ApplyBook},
    {"NalimovPath", "TbPath", OptionType::Path, 0, TbPathSize - 1,
     "NalimovPath must be one word of at most 99 characters, not", nullptr, TbPathInForce, ApplyTbPath},
    {"NalimovCache", "TbCache", OptionType::Spin, 0, MaxTbCacheMegabytes,
     "NalimovCache wants a whole number of megabytes from 0 to 4096, not", TbCacheInForce, nullptr, ApplyTbCache},
    {"Threads", nullptr, OptionType::Spin, 1, MaxThreadsOption(),
     "Threads wants a whole number of search threads from 1 to the number of processors, not", ThreadsInForce,
     nullptr, ApplyThreads},
    {"Clear Hash", "Clear Hash", OptionType::Button, 0, 0, nullptr, nullptr, nullptr, ApplyClearHash},
    // Several lines: every UCI search, xboard's analysis.
    {"MultiPV", "MultiPV", OptionType::Spin, 1, MaxRootLines, "MultiPV wants a whole number of lines from 1 to 64, not",
     LinesInForce, nullptr, ApplyLines},
    {"Move Overhead", "Move Overhead", OptionType::Spin, 0, MaxMoveOverheadMilliseconds,
     "Move Overhead wants a whole number of milliseconds from 0 to 5000, not", OverheadInForce, nullptr,
     ApplyOverhead},
    {"UCI_LimitStrength", "UCI_LimitStrength", OptionType::Check, 0, 1, "UCI_LimitStrength wants true or false, not",
     LimitInForce, nullptr, ApplyLimit},
    {"UCI_Elo", "UCI_Elo", OptionType::Spin, WeakestElo, StrongestElo,
     "UCI_Elo wants a whole number from 1350 to 2000, not", EloInForce, nullptr, ApplyElo},
};
const int EngineOptionCount = static_cast<int>(sizeof EngineOptions / sizeof EngineOptions[0]);

// Returns a pointer into the static table, which the caller does not own, or nullptr for an
// unknown name.
const EngineOption* FindUciOption(const char* name) {
    for (const EngineOption& option : EngineOptions)
        if (option.uciName != nullptr && EqualsIgnoringCase(option.uciName, name)) return &option;
    return nullptr;
}

// Unlike the UCI lookup this one heeds case: "ownbook" finds nothing here. A row with a null
// xboardName is skipped before strcmp could read it.
const EngineOption* FindXboardOption(const char* name) {
    for (const EngineOption& option : EngineOptions)
        if (option.xboardName != nullptr && std::strcmp(option.xboardName, name) == 0) return &option;
    return nullptr;
}

// The settings file may hold any number (a cache of 1e300 megabytes is the
// largest cache, one below zero none): a value outside min..max, or beyond
// an integer, would be no answer.
int64_t OptionNumberInForce(const EngineOption& option) {
    // Only for rows with a numeric getter; the path and button rows hold a null pointer here.
    const double value = option.number();
    // Written as a negated comparison so that a NaN, which compares false with everything, also
    // yields min.
    if (!(value > static_cast<double>(option.min))) return option.min;
    if (value >= static_cast<double>(option.max)) return option.max;
    // Both ends are already handled, so llround cannot overflow and its result stays within
    // min..max; 2.5 becomes 3.
    return std::llround(value);
}

// On false, value is left untouched. On true, value.text points at the caller's text, not at a
// copy, so that text must outlive its use.
bool ReadOptionValue(const EngineOption& option, const char* text, bool uciCheckWords, OptionValue& value) {
    switch (option.type) {
    case OptionType::Check: {
        const bool on = uciCheckWords ? EqualsIgnoringCase(text, "true") : std::strcmp(text, "1") == 0;
        const bool off = uciCheckWords ? EqualsIgnoringCase(text, "false") : std::strcmp(text, "0") == 0;
        // The word must suit the protocol: "1" is refused when uciCheckWords is set, "true" when
        // it is not.
        if (!on && !off) return false;
        value = OptionValue{on ? 1 : 0, text};
        return true;
    }
    case OptionType::Spin: {
        const char* p = text;
        // A minus sign counts only where the range goes below zero; elsewhere it fails the digit
        // test, so even "-0" is refused for Hash.
        const bool negative = *p == '-' && option.min < 0;
        if (negative) ++p;
        // Without this an empty text, or a lone "-", would be read as 0.
        if (*p == 0) return false;
        int64_t n = 0;
        const int64_t bound = negative ? -option.min : option.max;
        for (; *p != 0; ++p) {
            if (*p < '0' || *p > '9') return false;
            n = n * 10 + (*p - '0');
            // Testing after each digit keeps n small enough never to overflow, however long the
            // text. For Hash, "65537" goes from 6553 to 65537 and stops here.
            if (n > bound) return false;
        }
        if (negative) n = -n;
        // Catches values under a positive minimum, such as "0" for Threads.
        if (n < option.min) return false;
        value = OptionValue{n, text};
        return true;
    }
    case OptionType::Path: {
        const size_t length = std::strlen(text);
        // For a path, max is the greatest length, not a value.
        if (length == 0 || static_cast<int64_t>(length) > option.max) return false;
        for (size_t k = 0; k < length; ++k)
            if (IsBlank(text[k])) return false;
        value = OptionValue{0, text};
        return true;
    }
    case OptionType::Button:
        value = OptionValue{0, text};
        return true;
    }
    return false;
}

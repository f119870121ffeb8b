// The opening books: loading, the on-disk binary search, and the probe that
// weights the legal moves by what the two books say about the positions they
// lead to and draws one of them.
#include "knowledge/book.h"

#include <cstdio>
#include <cstring>

#include "frontend/front_end.h"
#include "platform/data_files.h"
#include "platform/output.h"
#include "position/makemove.h"
#include "position/notation.h"

OpeningBook mainBook;
OpeningBook styleBook;
int32_t bookMisses = 0;
int bookLearn = -1;

namespace {

// A weight times a count is capped so that the sum over a full move list
// still fits a signed 32-bit number; the builder's counts stay far below it.
constexpr int64_t MaxBookProduct = (int64_t{1} << 31) / MaxMovesPerList - 1;
// Above this sum the scores are halved until it is reached (the shares keep
// their ratio; the random draw stays within the generator's range).
constexpr int64_t MaxBookSum = 32000;

// The largest record area a 32-bit size holds.
constexpr int64_t MaxRecordBytes = 0xFFFFFFF0;

// Style pass scores.
constexpr int32_t ScoreNotInStyleBook = 1;
constexpr int32_t ScoreOwnLine = 7;
constexpr int32_t ScorePlayable = 2;
constexpr int32_t ScoreOnlyLine = 10;

int32_t RecordCount(const uint8_t* record) {
    const uint32_t u = static_cast<uint32_t>(record[36]) | static_cast<uint32_t>(record[37]) << 8 |
                       static_cast<uint32_t>(record[38]) << 16 | static_cast<uint32_t>(record[39]) << 24;
    return static_cast<int32_t>(u);
}

// Removing an entry: the last one takes its place and the list shrinks.
inline void RemoveEntry(MoveEntry* entry, MoveEntry*& end) {
    --end;
    *entry = *end;
}

void PrintCandidate(const MoveEntry& entry, int64_t sum) {
    char text[MoveTextSize];
    MoveToText(text, entry.move);
    // Tenths of a per cent, cut toward zero.
    const int permille = static_cast<int>(static_cast<double>(entry.score) / static_cast<double>(sum) * 1000.0);
    char line[64];
    std::snprintf(line, sizeof line, "%s\t%5g %%", text, permille * 0.1);
    frontEnd.message(line);
}

template <int Side>
struct BookSide;

template <>
struct BookSide<0> {
    static constexpr int Opponent = 1;
    static constexpr int OwnLine = StyleWhiteLine;
    static int Make(Move m) { return MakeWhite(pos.sideInCheck, m); }
    static void Unmake(Move m) { UnmakeWhite(m); }
};

template <>
struct BookSide<1> {
    static constexpr int Opponent = 0;
    static constexpr int OwnLine = StyleBlackLine;
    static int Make(Move m) { return MakeBlack(pos.sideInCheck, m); }
    static void Unmake(Move m) { UnmakeBlack(m); }
};

// The book's answer for the position after move m. The list holds legal
// moves only; should one be refused all the same, it counts as absent.
template <int Side>
BookAnswer LookupAfter(Move m, OpeningBook& book) {
    if (!BookSide<Side>::Make(m)) return BookAnswer{StyleNotFound, -1};
    const BookAnswer answer = BookLookup(book);
    BookSide<Side>::Unmake(m);
    return answer;
}

template <int Side>
MoveEntry* ProbeBook(MoveEntry* start, MoveEntry* end) {
    using T = BookSide<Side>;
    if (bookMisses >= BookMissLimit) return end;
    // The lookups are made in the positions after our moves.
    pos.sideToMove = T::Opponent;

    // Style pass.
    bool onlyLine = false;
    for (MoveEntry* e = start; e < end;) {
        if (e->score == RepetitionMark) {
            ++e;
            continue;
        }
        const BookAnswer a = LookupAfter<Side>(e->move, styleBook);
        if (a.count < 0) {
            e->score = ScoreNotInStyleBook;
        } else if (a.styleClass == T::OwnLine) {
            e->score = ScoreOwnLine;
        } else if (a.styleClass == StylePlayable) {
            e->score = ScorePlayable;
        } else if (a.styleClass == StyleOnlyLine) {
            e->score = ScoreOnlyLine;
            onlyLine = true;
        } else {
            RemoveEntry(e, end);
            continue;
        }
        ++e;
    }
    if (onlyLine) {
        for (MoveEntry* e = start; e < end;) {
            if (e->score != ScoreOnlyLine) RemoveEntry(e, end);
            else ++e;
        }
    }

    // Main pass: the count of the position reached multiplies the style weight.
    for (MoveEntry* e = start; e < end; ++e) {
        if (e->score == RepetitionMark) continue;
        const BookAnswer a = LookupAfter<Side>(e->move, mainBook);
        if (a.count > 0) {
            int64_t product = static_cast<int64_t>(e->score) * a.count;
            if (product > MaxBookProduct) product = MaxBookProduct;
            e->score = static_cast<int32_t>(product);
        }
    }
    pos.sideToMove = Side;

    bool anyBookMove = false;
    for (MoveEntry* e = start; e < end; ++e)
        if (e->score > 1 && e->score != RepetitionMark) anyBookMove = true;
    if (!anyBookMove) {
        ++bookMisses;
        return end;
    }

    // A weight of 1 (a position seen once, or no book at all) is never played.
    int64_t sum = 0;
    for (MoveEntry* e = start; e < end; ++e)
        if (e->score == 1 || e->score == RepetitionMark) e->score = 0;
    for (MoveEntry* e = start; e < end;) {
        if (e->score == 0) {
            RemoveEntry(e, end);
            continue;
        }
        sum += e->score;
        ++e;
    }
    while (sum > MaxBookSum) {
        sum = 0;
        for (MoveEntry* e = start; e < end; ++e) {
            e->score /= 2;
            sum += e->score;
        }
    }

    // Exchange sort, largest weight first.
    for (MoveEntry* i = start; i < end; ++i)
        for (MoveEntry* j = i + 1; j < end; ++j)
            if (i->score < j->score) {
                const MoveEntry t = *i;
                *i = *j;
                *j = t;
            }
    for (MoveEntry* e = start; e < end; ++e) PrintCandidate(*e, sum);

    // The draw (0..32767) scaled onto the sum gives every entry its share of
    // the 32768 values to within one. Taken modulo the sum it would count the
    // first 32768 - sum values twice: with a sum near 20000 the heaviest move
    // came some eight points more often than its printed share.
    const int64_t r = static_cast<int64_t>(NextRandom()) * sum / 32768;
    int64_t running = 0;
    MoveEntry* chosen = start;
    for (MoveEntry* e = start; e < end; ++e) {
        running += e->score;
        if (r < running) {
            chosen = e;
            break;
        }
    }
    *start = *chosen;
    return start + 1;
}

}  // namespace

void LoadBook(const char* fileName, OpeningBook& book) {
    if (book.stream != nullptr) std::fclose(book.stream);
    book.stream = OpenDataFile(fileName, "rb");  // the working folder, else the installed books
    book.recordBytes = 0;
    long length = -1;
    if (book.stream != nullptr && std::fseek(book.stream, 0, SEEK_END) == 0) length = std::ftell(book.stream);
    // A missing or empty file has no valid length. Record counts are kept
    // in 32 bits, so a file too long for them counts as damaged as well.
    const int64_t bytes = static_cast<int64_t>(length) - BookHeaderSize;
    const bool valid = bytes >= 0 && bytes <= MaxRecordBytes && bytes % BookRecordSize == 0;
    if (!valid) {
        PrintLine("ERROR: opening book was damaged");
        if (book.stream != nullptr) std::fclose(book.stream);
        book.stream = nullptr;
        return;
    }
    book.recordBytes = static_cast<uint32_t>(bytes);
    std::printf("found %u positions in opening book\n", static_cast<unsigned>(book.recordBytes / BookRecordSize));
    std::fflush(stdout);
}

void PositionBookKey(uint8_t key[BookKeySize], int side) {
    for (int i = 0; i < 32; ++i) {
        const int low = pos.board[SquareFrom64[2 * i]].piece;
        const int high = pos.board[SquareFrom64[2 * i + 1]].piece;
        key[i] = static_cast<uint8_t>(low + 16 * high);
    }
    key[32] = static_cast<uint8_t>(side);
}

int CompareBookKeys(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < BookKeySize; ++i) {
        const int x = static_cast<int8_t>(a[i]), y = static_cast<int8_t>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

BookAnswer BookLookup(OpeningBook& book) {
    const BookAnswer absent{StyleNotFound, -1};
    const int64_t records = book.recordBytes / BookRecordSize;
    if (records == 0 || book.stream == nullptr) return absent;
    uint8_t key[BookKeySize];
    PositionBookKey(key, pos.sideToMove);
    int64_t low = 0, high = records - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        uint8_t record[BookRecordSize];
        if (std::fseek(book.stream, static_cast<long>(BookHeaderSize + BookRecordSize * middle), SEEK_SET) != 0 ||
            std::fread(record, 1, BookRecordSize, book.stream) != BookRecordSize) {
            std::clearerr(book.stream);
            return absent;  // the file changed under us: no answer
        }
        const int c = CompareBookKeys(key, record);
        if (c == 0) return BookAnswer{record[33], RecordCount(record)};
        if (c < 0) high = middle - 1;
        else low = middle + 1;
    }
    return absent;
}

MoveEntry* ProbeBookWhite(MoveEntry* start, MoveEntry* end) { return ProbeBook<0>(start, end); }
MoveEntry* ProbeBookBlack(MoveEntry* start, MoveEntry* end) { return ProbeBook<1>(start, end); }

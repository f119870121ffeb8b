/*
 * Translates between chess positions, entry numbers and the bytes of a table file. The men's
 * layout from TbMenOfMaterial fixes the digit order of an index, so TbIndexOfMen, TbSquaresOfMen
 * and TbEntryCount have to change together. Writing goes from the values to blocks, block table
 * and checksum, then to the file; reading uses the header decoder, the number readers and the same
 * CRC. All state is constant tables, so the functions depend on their arguments alone, apart from
 * the file that TbWriteTableFile creates.
 */
#include "platform/tablebase_format.h"

#if TARNSEL_HAVE_ZSTD
#include <zstd.h>
#endif
#if TARNSEL_HAVE_ZLIB
#include <zlib.h>
#endif

#include <cstdio>
#include <cstring>
#include <vector>

const char TbMagic[8] = {'T', 'R', 'N', 'S', 'L', 'T', 'B', '\n'};

namespace {

// Type letters by type - 1, and the order in which names list them.
const char TypeLetters[5] = {'p', 'n', 'b', 'r', 'q'};
const int NameOrder[5] = {4, 3, 2, 1, 0};  // q r b n p

// Places of White's king in a pawnless table (a1-d1-d4), -1 elsewhere.
//                                    a   b   c   d   e   f   g   h
const int TriangleIndex[64] = {       0,  1,  2,  3, -1, -1, -1, -1,   // rank 1
                                     -1,  4,  5,  6, -1, -1, -1, -1,
                                     -1, -1,  7,  8, -1, -1, -1, -1,
                                     -1, -1, -1,  9, -1, -1, -1, -1,   // rank 4
                                     -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1};
// The inverse of TriangleIndex: TriangleIndex[9] is 4 and TriangleSquare[4] is 9 (b2). Changing
// one without the other makes decoded positions differ from encoded ones.
const int TriangleSquare[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};

int FileOfSquare(int s) { return s & 7; }
int RankOfSquare(int s) { return s >> 3; }

// Shifting the value out byte by byte gives the same file on hosts of either byte order; TbGetU32
// is the inverse.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320), one table
// lookup per byte; the table is built by the compiler.
struct CrcTable {
    uint32_t entry[256];
    constexpr CrcTable() : entry() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Eight steps, one per bit of n, so that TbCrc32Bytewise can take a whole byte with
            // one lookup.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[n] = c;
        }
    }
};
constexpr CrcTable Crc;

}  // namespace

int TbMenCount(const TbMaterial& m) {
    int n = 2;
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < 5; ++t) n += m.count[s][t];
    return n;
}

int TbPawnCount(const TbMaterial& m) { return m.count[0][0] + m.count[1][0]; }

bool TbSameMaterial(const TbMaterial& a, const TbMaterial& b) {
    return std::memcmp(a.count, b.count, sizeof(a.count)) == 0;
}

TbMaterial TbColoursExchanged(const TbMaterial& m) {
    TbMaterial r;
    for (int t = 0; t < 5; ++t) {
        r.count[0][t] = m.count[1][t];
        r.count[1][t] = m.count[0][t];
    }
    return r;
}

// For any material, this holds for it or for its exchange, so one table serves both; TbFindTable
// relies on that. Example: kqkr has one man each and White has the queen, so it is stored as is,
// while krkq is not.
bool TbStoredAsIs(const TbMaterial& m) {
    int men[2] = {0, 0};
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < 5; ++t) men[s] += m.count[s][t];
    if (men[0] != men[1]) return men[0] > men[1];
    // Pawns need no comparison: with equal totals and equal pieces the pawn counts are equal too.
    // Fully balanced material such as krkr counts as stored as is.
    for (int t = 4; t >= 1; --t)
        if (m.count[0][t] != m.count[1][t]) return m.count[0][t] > m.count[1][t];
    return true;
}

void TbMaterialName(const TbMaterial& m, char name[16]) {
    int k = 0;
    for (int s = 0; s < 2; ++s) {
        name[k++] = 'k';
        for (int t : NameOrder)
            for (int c = 0; c < m.count[s][t] && k < 15; ++c) name[k++] = TypeLetters[t];
    }
    name[k] = '\0';
}

// Accepts krkq as well, since only the spelling within each side is checked; ParseFileName adds
// the TbStoredAsIs test and the minimum of three men.
bool TbParseMaterial(const char* name, TbMaterial& m) {
    std::memset(&m, 0, sizeof(m));
    if (name[0] != 'k') return false;
    int side = 0;
    int men[2] = {0, 0};
    for (const char* p = name + 1; *p; ++p) {
        if (*p == 'k') {
            if (side == 1) return false;
            side = 1;
            continue;
        }
        // TypeLetters has no terminating zero, hence a search of exactly five bytes.
        const char* hit = static_cast<const char*>(std::memchr(TypeLetters, *p, 5));
        if (hit == nullptr) return false;
        m.count[side][hit - TypeLetters] += 1;
        if (++men[side] > TbMaxMenPerSide - 1) return false;
    }
    if (side != 1 || TbMenCount(m) > TbMaxMen) return false;
    // Only the canonical spelling (strongest men first) names a table.
    char canonical[16];
    // Writing the counts back and comparing rejects kprkr, whose canonical form is krpkr, so two
    // names cannot mean the same table.
    TbMaterialName(m, canonical);
    return std::strcmp(canonical, name) == 0;
}

// The material may have at most TbMaxMen men, the size of the arrays. Squares are set to 0 as
// placeholders.
void TbMenOfMaterial(const TbMaterial& m, TbMen& men) {
    men.n = 0;
    for (int s = 0; s < 2; ++s) {
        men.colour[men.n] = s;
        men.type[men.n] = 6;
        men.square[men.n] = 0;
        ++men.n;
    }
    for (int s = 0; s < 2; ++s)
        for (int t = 0; t < 5; ++t)
            for (int c = 0; c < m.count[s][t]; ++c) {
                men.colour[men.n] = s;
                men.type[men.n] = t + 1;
                men.square[men.n] = 0;
                ++men.n;
            }
}

uint64_t TbEntryCount(const TbMaterial& m) {
    const int n = TbMenCount(m);
    const int pawns = TbPawnCount(m);
    uint64_t count = pawns ? 32 : 10;
    // Starts at 1 because the first factor already covers White's king. kqkr gives 10 * 64 * 64 *
    // 64 = 2621440 entries, kpk gives 32 * 64 * 48 = 98304.
    for (int i = 1; i < n - pawns; ++i) count *= 64;
    for (int i = 0; i < pawns; ++i) count *= 48;
    return count;
}

int TbDiagonalMirror(int square) { return ((square & 7) << 3) | (square >> 3); }

uint64_t TbIndexOfSquares(const TbMaterial& m, const int* squares) {
    TbMen men;
    TbMenOfMaterial(m, men);
    return TbIndexOfMen(men, squares);
}

// Builds a mixed-radix number with White's king as the highest digit. For kpk with kings on d4 and
// h8 and a pawn on e2, the king gives 3 * 4 + 3 = 15, then 15 * 64 + 63 = 1023, then 1023 * 48 + 4
// = 49108.
uint64_t TbIndexOfMen(const TbMen& men, const int* squares) {
    int sq[TbMaxMen] = {};
    bool pawns = false;
    for (int i = 0; i < men.n; ++i) {
        sq[i] = squares[i];
        pawns = pawns || men.type[i] == 1;
    }
    // Each turn moves all men together, so their relations are kept. This one is valid with pawns
    // too, as it leaves ranks alone; the two below would change the direction in which pawns move.
    if (FileOfSquare(sq[0]) > 3)
        for (int i = 0; i < men.n; ++i) sq[i] ^= 7;
    uint64_t index;
    if (pawns) {
        index = static_cast<uint64_t>(RankOfSquare(sq[0]) * 4 + FileOfSquare(sq[0]));
    } else {
        if (RankOfSquare(sq[0]) > 3)
            for (int i = 0; i < men.n; ++i) sq[i] ^= 56;
        // The king must already be in the a1-d4 quarter here: only then does this mirror put it in
        // the triangle, where TriangleIndex is not -1. King a2 (8) becomes b1 (1).
        if (RankOfSquare(sq[0]) > FileOfSquare(sq[0]))
            for (int i = 0; i < men.n; ++i) sq[i] = TbDiagonalMirror(sq[i]);
        index = static_cast<uint64_t>(TriangleIndex[sq[0]]);
    }
    for (int i = 1; i < men.n; ++i) {
        if (men.type[i] == 1)
            index = index * 48 + static_cast<uint64_t>(sq[i] - 8);
        else
            index = index * 64 + static_cast<uint64_t>(sq[i]);
    }
    return index;
}

void TbSquaresOfIndex(const TbMaterial& m, uint64_t index, int* squares) {
    TbMen men;
    TbMenOfMaterial(m, men);
    TbSquaresOfMen(men, index, squares);
}

// Takes the digits off from the last man back to the first, the reverse of TbIndexOfMen. The index
// must be below TbEntryCount, or the king's remainder runs past TriangleSquare.
void TbSquaresOfMen(const TbMen& men, uint64_t index, int* squares) {
    bool pawns = false;
    for (int i = men.n - 1; i >= 1; --i) {
        if (men.type[i] == 1) {
            pawns = true;
            squares[i] = static_cast<int>(index % 48) + 8;
            index /= 48;
        } else {
            squares[i] = static_cast<int>(index % 64);
            index /= 64;
        }
    }
    if (pawns)
        squares[0] = static_cast<int>((index / 4) * 8 + index % 4);
    else
        squares[0] = TriangleSquare[index];
}

// Expects squares in the turned frame. TbIndexOfMen does not mirror a king on the diagonal, so
// with White's king on a1, a black king on c1 and one on a3 get different entries.
bool TbHasDiagonalTwin(const TbMaterial& m, const int* squares) {
    return TbPawnCount(m) == 0 && RankOfSquare(squares[0]) == FileOfSquare(squares[0]);
}

uint32_t TbGetU32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

uint64_t TbGetU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

uint32_t TbCrc32(const void* data, size_t length, uint32_t crc) {
#if TARNSEL_HAVE_ZLIB
    // zlib takes a null pointer for a request of its starting value: an empty
    // piece must leave the CRC as it is.
    if (length == 0) return crc;
    // zlib inverts the CRC on entry and exit just as TbCrc32Bytewise does, so files pass their
    // checks in builds with or without it.
    return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(data), length));
#else
    return TbCrc32Bytewise(data, length, crc);
#endif
}

uint32_t TbCrc32Bytewise(const void* data, size_t length, uint32_t crc) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The inversions here and at the return cancel between pieces, so carrying the result of one
    // piece into the next equals one pass over both. An empty piece returns crc unchanged.
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = Crc.entry[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void TbEncodeHeader(const TbFileHeader& h, uint8_t out[TbHeaderSize]) {
    // Bytes without a field must be zero and not leftovers: byte 31 is part of the checksum.
    std::memset(out, 0, TbHeaderSize);
    std::memcpy(out, TbMagic, 8);
    PutU32(out + 8, TbVersion);
    std::memcpy(out + 12, h.material, 16);
    out[28] = static_cast<uint8_t>(h.side);
    out[29] = static_cast<uint8_t>(h.scheme);
    out[30] = static_cast<uint8_t>(h.compression);
    PutU64(out + 32, h.entryCount);
    PutU32(out + 40, h.blockSize);
    PutU32(out + 44, h.blockCount);
    PutU32(out + 48, h.checksum);
}

bool TbDecodeHeader(const uint8_t in[TbHeaderSize], TbFileHeader& h) {
    if (std::memcmp(in, TbMagic, 8) != 0 || TbGetU32(in + 8) != TbVersion) return false;
    std::memcpy(h.material, in + 12, 16);
    // Ends the name whatever the file holds, as CheckFile passes it to strcmp.
    h.material[15] = '\0';
    h.side = in[28];
    h.scheme = in[29];
    h.compression = in[30];
    h.entryCount = TbGetU64(in + 32);
    h.blockSize = TbGetU32(in + 40);
    h.blockCount = TbGetU32(in + 44);
    h.checksum = TbGetU32(in + 48);
    return true;
}

uint32_t TbHeaderChecksum(const uint8_t header[TbHeaderSize], const uint8_t* blockTable, size_t tableBytes) {
    // Stops before the checksum's own field at byte 48.
    uint32_t crc = TbCrc32(header, 48);
    return TbCrc32(blockTable, tableBytes, crc);
}

// values must hold TbEntryCount(m) bytes in index order. The file is put together in memory first;
// for plain kqkr that is 318 blocks, the last of 3020 bytes.
uint64_t TbWriteTableFile(const char* path, const TbMaterial& m, int side, const int8_t* values, bool compress,
                          int level) {
    const uint64_t entries = TbEntryCount(m);
    const uint32_t blocks = static_cast<uint32_t>((entries + TbBlockSize - 1) / TbBlockSize);
    const size_t tableBytes = static_cast<size_t>(blocks) * TbBlockEntrySize;
    std::vector<uint8_t> table(tableBytes);
    std::vector<uint8_t> data;
    data.reserve(compress ? entries / 8 : entries);
#if TARNSEL_HAVE_ZSTD
    // Sized for the worst case, as a block that does not compress can grow.
    std::vector<uint8_t> scratch(ZSTD_compressBound(TbBlockSize));
#else
    if (compress) return 0;
    (void)level;
#endif
    uint64_t offset = TbHeaderSize + tableBytes;
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint64_t first = static_cast<uint64_t>(b) * TbBlockSize;
        const size_t length = static_cast<size_t>(entries - first < TbBlockSize ? entries - first : TbBlockSize);
        const uint8_t* block = reinterpret_cast<const uint8_t*>(values + first);
        size_t stored = length;
#if TARNSEL_HAVE_ZSTD
        if (compress) {
            stored = ZSTD_compress(scratch.data(), scratch.size(), block, length, level);
            if (ZSTD_isError(stored)) return 0;
            data.insert(data.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(stored));
        } else
#endif
        {
            data.insert(data.end(), block, block + length);
        }
        uint8_t* e = table.data() + static_cast<size_t>(b) * TbBlockEntrySize;
        PutU64(e, offset);
        PutU32(e + 8, static_cast<uint32_t>(stored));
        // Taken before compression, so LoadBlock's check covers the decompression as well as the
        // read.
        PutU32(e + 12, TbCrc32(block, length));
        offset += stored;
    }
    TbFileHeader h;
    std::memset(&h, 0, sizeof(h));
    TbMaterialName(m, h.material);
    h.side = side;
    h.scheme = TbIndexScheme;
    h.compression = compress ? 1 : 0;
    h.entryCount = entries;
    h.blockSize = TbBlockSize;
    h.blockCount = blocks;
    uint8_t header[TbHeaderSize];
    TbEncodeHeader(h, header);
    // The header is encoded twice: the checksum needs the finished bytes 0..47, and only then can
    // it be stored itself.
    h.checksum = TbHeaderChecksum(header, table.data(), tableBytes);
    TbEncodeHeader(h, header);

    // Opened after every block is encoded, so a compression error leaves an existing file
    // untouched.
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return 0;
    bool ok = std::fwrite(header, 1, TbHeaderSize, f) == TbHeaderSize &&
              std::fwrite(table.data(), 1, tableBytes, f) == tableBytes &&
              std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Closing flushes buffered bytes and can fail, so its result counts; it comes first in the
    // expression so that the file is closed even after a failed write.
    ok = (std::fclose(f) == 0) && ok;
    return ok ? offset : 0;
}

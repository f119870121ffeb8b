// Our endgame table files: the material names, the index scheme, and the
// file layout shared by the access code (which reads the files) and the
// generator (which writes them).
//
// A table holds one signed byte per position for one material and one side
// to move: 0 draw; 1..126 the side to move mates in 127 - byte moves; -126..-1
// it is mated in byte + 126 moves (-126 = mated now); -127 mated in 126;
// -128 mates in 127; 127 no valid value (illegal position, or a distance
// beyond the byte).
//
// File layout (all numbers little-endian):
//   header, 64 bytes:
//     0  magic "TRNSLTB\n"              8 bytes
//     8  version (1)                    u32
//    12  material name, zero-padded     16 bytes ("kqkr")
//    28  side to move (0 White, 1 Black) u8
//    29  index scheme (1)               u8
//    30  compression (0 plain, 1 zstd)  u8
//    31  0                              u8
//    32  entry count                    u64
//    40  block size (8260)              u32
//    44  block count                    u32
//    48  CRC-32 of bytes 0..47 and of the whole block table   u32
//    52  zero                           12 bytes
//   block table, 16 bytes per block:
//     file offset of the block's data (u64), its stored size (u32), CRC-32 of
//     the block's decompressed bytes (u32)
//   the blocks' data, in order: plain bytes, or each block compressed with
//   zstd on its own.
// Registration reads only the header and the block table and checks them
// against the file name and the file size; a block's own CRC is checked when
// it is read into the cache.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int TbBlockSize = 8260;
constexpr int TbHeaderSize = 64;
constexpr int TbBlockEntrySize = 16;
constexpr uint32_t TbVersion = 1;
constexpr int TbIndexScheme = 1;
constexpr int TbMaxMen = 5;           // kings included
constexpr int TbMaxMenPerSide = 4;    // king and three men
constexpr int8_t TbBroken = 127;
extern const char TbMagic[8];

// Men counts of one material: count[side][type - 1] for the types
// 1 pawn .. 5 queen (kings are implied).
struct TbMaterial {
    int8_t count[2][5];
};

// The men of a position in index order: [0] White's king, [1] Black's king,
// then White's men by type (pawns first, queens last), then Black's.
struct TbMen {
    int n;
    int colour[TbMaxMen];
    int type[TbMaxMen];     // 1 pawn .. 6 king
    int square[TbMaxMen];   // a1 = 0 .. h8 = 63
};

int TbMenCount(const TbMaterial& m);            // kings included
int TbPawnCount(const TbMaterial& m);
bool TbSameMaterial(const TbMaterial& a, const TbMaterial& b);
TbMaterial TbColoursExchanged(const TbMaterial& m);
// A material is stored as it stands when White's side is at least as strong
// as Black's (more men; then more queens, rooks, bishops, knights in turn);
// otherwise it is stored with the colours exchanged.
bool TbStoredAsIs(const TbMaterial& m);
// "kqkr": White's men strongest first after the "k", then Black's.
void TbMaterialName(const TbMaterial& m, char name[16]);
// Reads a name like "krpkr"; false for anything else (also for more than
// TbMaxMen men, or a side with more than three men besides its king).
bool TbParseMaterial(const char* name, TbMaterial& m);

// The index types and counts of the material in index order (fills n, colour, type).
void TbMenOfMaterial(const TbMaterial& m, TbMen& men);
uint64_t TbEntryCount(const TbMaterial& m);
// Index scheme 1. Pawnless: the board is turned so that White's king lies in
// the triangle a1-d1-d4 (10 squares), then 64 squares for each other man.
// With pawns: the board is mirrored so that White's king is on files a-d
// (32 squares), 48 squares (ranks 2..7) for each pawn, 64 for the others.
// squares in index order; pawns never on ranks 1 or 8.
uint64_t TbIndexOfSquares(const TbMaterial& m, const int* squares);
// The inverse: the squares of entry index (in the turned frame).
void TbSquaresOfIndex(const TbMaterial& m, uint64_t index, int* squares);
// The same two with the men's layout worked out once (TbMenOfMaterial).
uint64_t TbIndexOfMen(const TbMen& men, const int* squares);
void TbSquaresOfMen(const TbMen& men, uint64_t index, int* squares);
// With White's king on the a1-d4 diagonal of a pawnless table, the position
// mirrored in that diagonal has an entry of its own and the same value.
bool TbHasDiagonalTwin(const TbMaterial& m, const int* squares);
int TbDiagonalMirror(int square);

// The CRC-32 of zip and PNG over length bytes, carried on from crc (0 for a
// first piece). Every block read into the cache is checked with it, so a
// search that lives in the tables spends much of its time here: it is zlib's
// routine (several bytes a step) where the build has zlib, else the one below.
uint32_t TbCrc32(const void* data, size_t length, uint32_t crc = 0);
// The same CRC with one table lookup per byte.
uint32_t TbCrc32Bytewise(const void* data, size_t length, uint32_t crc = 0);
constexpr bool TbCrcFromZlib = TARNSEL_HAVE_ZLIB != 0;
// Little-endian numbers of the header and the block table.
uint32_t TbGetU32(const uint8_t* p);
uint64_t TbGetU64(const uint8_t* p);

struct TbFileHeader {
    char material[16];
    int side;
    int scheme;
    int compression;
    uint64_t entryCount;
    uint32_t blockSize;
    uint32_t blockCount;
    uint32_t checksum;
};

void TbEncodeHeader(const TbFileHeader& h, uint8_t out[TbHeaderSize]);
// False when the bytes do not start with our magic and version.
bool TbDecodeHeader(const uint8_t in[TbHeaderSize], TbFileHeader& h);
// The checksum over the header bytes 0..47 and the block table.
uint32_t TbHeaderChecksum(const uint8_t header[TbHeaderSize], const uint8_t* blockTable, size_t tableBytes);

// Whether this build reads and writes compressed files (zstd is missing from
// the Windows cross-build).
constexpr bool TbCanCompress = TARNSEL_HAVE_ZSTD != 0;

// Writes one table file (compressed with zstd at the given level when
// compress is set). The file name is the caller's. Returns the bytes written,
// 0 on failure.
uint64_t TbWriteTableFile(const char* path, const TbMaterial& m, int side, const int8_t* values, bool compress,
                          int level);

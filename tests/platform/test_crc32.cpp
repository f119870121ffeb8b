// The CRC-32 that checks the endgame tables' blocks: zlib's routine and the
// byte-at-a-time one give the zip/PNG CRC, and give it alike on any piece of
// memory, so the files written and read by either build stay the same files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/tablebase_format.h"

namespace {

struct KnownCrc {
    const char* text;
    uint32_t crc;
};

// The published check values of the zip/PNG CRC-32.
TEST(Crc32, KnownValues) {
    const KnownCrc cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const KnownCrc& c : cases) {
        EXPECT_EQ(TbCrc32(c.text, std::strlen(c.text)), c.crc) << '"' << c.text << '"';
        EXPECT_EQ(TbCrc32Bytewise(c.text, std::strlen(c.text)), c.crc) << '"' << c.text << '"';
    }
}

// Bytes of every value in no pattern a word-wise routine could lean on.
std::vector<uint8_t> Noise(size_t n) {
    std::vector<uint8_t> bytes(n);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// Every length around the word and braid sizes, a whole table block and
// several, from each start within a word: the library routine agrees with the
// byte-at-a-time one, also carried on from a CRC of earlier bytes.
TEST(Crc32, LibraryAgreesWithByteAtATime) {
    if (!TbCrcFromZlib) GTEST_SKIP() << "built without zlib: one routine only";
    const std::vector<uint8_t> bytes = Noise(4 * TbBlockSize + 64);
    const size_t lengths[] = {0,  1,  2,  3,   4,   5,   7,    8,           9,          15,
                              16, 17, 31, 32,  33,  39,  40,   41,          63,         64,
                              65, 79, 80, 255, 256, 257, 1000, TbBlockSize, TbBlockSize + 3,
                              4 * TbBlockSize};
    for (size_t offset = 0; offset < 16; ++offset)
        for (size_t length : lengths) {
            const uint8_t* p = bytes.data() + offset;
            EXPECT_EQ(TbCrc32(p, length), TbCrc32Bytewise(p, length)) << "offset " << offset << " length " << length;
            const uint32_t earlier = TbCrc32Bytewise(bytes.data() + 48, 13);
            EXPECT_EQ(TbCrc32(p, length, earlier), TbCrc32Bytewise(p, length, earlier))
                << "offset " << offset << " length " << length << " carried on";
        }
}

// A CRC carried over pieces is the CRC of the whole, an empty piece (even
// one given as a null pointer) changing nothing.
TEST(Crc32, PiecesCarryOnToTheWhole) {
    const std::vector<uint8_t> bytes = Noise(TbBlockSize);
    const uint32_t whole = TbCrc32Bytewise(bytes.data(), bytes.size());
    for (size_t cut : {size_t{0}, size_t{1}, size_t{48}, size_t{4097}, bytes.size()}) {
        uint32_t crc = TbCrc32(bytes.data(), cut);
        crc = TbCrc32(nullptr, 0, crc);
        crc = TbCrc32(bytes.data() + cut, bytes.size() - cut, crc);
        EXPECT_EQ(crc, whole) << "cut at " << cut;
    }
}

}  // namespace

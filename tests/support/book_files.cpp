/*
 * Builds book records from the global board and lays them out as a file image. RecordAfterMove
 * makes a legal move on the shared position, has RecordOfBoard read the result and takes the move
 * back, so the position must be set up beforehand. BookFileBytes works only in memory, and
 * WriteFileBytes puts its result on disk.
 */
#include "support/book_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "position/legal_moves.h"
#include "position/makemove.h"
#include "position/notation.h"
#include "position/position.h"

TestBookRecord RecordOfBoard(int side, int styleClass, int32_t count) {
    TestBookRecord r{};
    int byte = 0, half = 0;
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 1; file <= 8; ++file) {
            // Ranks lie ten apart with rank 8 first: a1 is cell 91, h8 is cell 28.
            const int code = pos.board[10 * (10 - rank) + file].piece;
            // The first square of each pair takes the low four bits: a1 and b1 share key[0], with
            // b1 in the high half. The 64 squares fill bytes 0 to 31.
            r.key[byte] = static_cast<uint8_t>(r.key[byte] | (half == 0 ? code : code << 4));
            if (++half == 2) half = 0, ++byte;
        }
    r.key[32] = static_cast<uint8_t>(side);
    r.styleClass = static_cast<uint8_t>(styleClass);
    r.count = count;
    return r;
}

TestBookRecord RecordAfterMove(const char* moveText, int styleClass, int32_t count) {
    MoveEntry moves[MaxMovesPerList];
    MoveEntry* end = GenerateLegalMoves(moves);
    const bool white = pos.sideToMove == 0;
    for (MoveEntry* e = moves; e < end; ++e) {
        char text[MoveTextSize];
        MoveToText(text, e->move);
        if (std::strcmp(text, moveText) != 0) continue;
        ForSideToMove(MakeWhite, MakeBlack)(pos.sideInCheck, e->move);
        const TestBookRecord r = RecordOfBoard(white ? 1 : 0, styleClass, count);
        ForSideToMove(UnmakeWhite, UnmakeBlack)(e->move);
        return r;
    }
    std::fprintf(stderr, "RecordAfterMove: no legal move %s\n", moveText);
    // An unknown move yields an all-zero record and a message, not a test failure.
    return TestBookRecord{};
}

std::string BookFileBytes(std::vector<TestBookRecord> records, bool sort) {
    auto flipped = [](const TestBookRecord& r) {
        std::string k(reinterpret_cast<const char*>(r.key), 33);
        // Strings compare as unsigned bytes; the flip sends 0x80 (-128) to 0x00 and 0x7F (127) to
        // 0xFF.
        for (char& c : k) c = static_cast<char>(static_cast<uint8_t>(c) ^ 0x80);
        return k;
    };
    if (sort)
        std::stable_sort(records.begin(), records.end(),
                         [&](const TestBookRecord& a, const TestBookRecord& b) { return flipped(a) < flipped(b); });
    std::string bytes = "TBK0";
    for (const TestBookRecord& r : records) {
        bytes.append(reinterpret_cast<const char*>(r.key), 33);
        bytes.push_back(static_cast<char>(r.styleClass));
        bytes.append(2, '\0');
        const uint32_t c = static_cast<uint32_t>(r.count);
        // Lowest byte first: a count of 258 is written as 02 01 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((c >> (8 * i)) & 0xFF));
    }
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

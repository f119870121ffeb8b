// Shared helpers of the moves tests: perft from the game state, a FEN writer
// for the referee engine, the observable state of the Position, and the
// reference perft file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "position/attack.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/perft.h"
#include "support/test_position_setup.h"

// Perft of the current Position for the game's side to move.
inline uint64_t PerftOfGame(int depth) {
    SelectMakeRoutines();
    perftNodes = 0;
    if (pos.sideToMove == 0)
        PerftWhite(depth, pos.epSquare, pos.sideInCheck);
    else
        PerftBlack(depth, pos.epSquare, pos.sideInCheck);
    return perftNodes;
}

inline std::string SquareText(Square s) {
    std::string t;
    t += static_cast<char>('a' + FileOf[s] - 1);
    t += static_cast<char>('0' + RankOf[s]);
    return t;
}

// FEN of a Position with the given side to move and en-passant square.
inline std::string FenOf(int side, Square ep) {
    std::string fen;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            PieceCode p = pos.board[10 * (10 - rank) + file].piece;
            if (p == Empty) {
                ++empty;
                continue;
            }
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += PieceLetters[p];
        }
        if (empty) fen += static_cast<char>('0' + empty);
        if (rank > 1) fen += '/';
    }
    fen += side == 0 ? " w " : " b ";
    std::string rights;
    if (pos.whiteKingsideBlock == 0) rights += 'K';
    if (pos.whiteQueensideBlock == 0) rights += 'Q';
    if (pos.blackKingsideBlock == 0) rights += 'k';
    if (pos.blackQueensideBlock == 0) rights += 'q';
    fen += rights.empty() ? "-" : rights;
    fen += ' ';
    fen += ep ? SquareText(ep) : "-";
    return fen;
}

// Everything a make and unmake must give back (list order aside).
struct PositionState {
    int32_t pieces[120];
    int32_t whiteKing, blackKing;
    HashKey key;
    HashLock lock;
    PawnKey pawns;
    int32_t balance, whiteWeight, blackWeight, men;
    int32_t counters[4];
    int32_t castled[2];
    int32_t listCounts[14];

    static PositionState Capture() {
        PositionState s;
        for (int i = 0; i < 120; ++i) s.pieces[i] = pos.board[i].piece;
        s.whiteKing = pos.whiteKingSquare();
        s.blackKing = pos.blackKingSquare();
        s.key = pos.hashKey;
        s.lock = pos.hashLock;
        s.pawns = pos.pawnKey;
        s.balance = pos.materialBalance;
        s.whiteWeight = pos.whitePieceWeight;
        s.blackWeight = pos.blackPieceWeight;
        s.men = pos.menCount;
        s.counters[0] = pos.whiteKingsideBlock;
        s.counters[1] = pos.whiteQueensideBlock;
        s.counters[2] = pos.blackKingsideBlock;
        s.counters[3] = pos.blackQueensideBlock;
        s.castled[0] = pos.whiteCastled;
        s.castled[1] = pos.blackCastled;
        for (int p = 0; p < 14; ++p) s.listCounts[p] = p == WhiteKing || p == BlackKing ? 0 : pos.pieceLists[p][0];
        return s;
    }
    bool operator==(const PositionState& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// Every man's list word names its square, and every list word names a man of that code.
inline bool ListsConsistent() {
    for (Square s = 0; s < 120; ++s) {
        PieceCode p = pos.board[s].piece;
        if (p == Empty || p == OffBoard) continue;
        if (pos.pieceLists[p][pos.board[s].listSlot] != s) return false;
        if (p != WhiteKing && p != BlackKing && (pos.board[s].listSlot < 1 || pos.board[s].listSlot > pos.pieceLists[p][0]))
            return false;
    }
    for (PieceCode p = 0; p < 14; ++p) {
        if (p == WhiteKing || p == Empty || p == OffBoard || p == BlackKing) continue;
        for (int i = 1; i <= pos.pieceLists[p][0]; ++i)
            if (pos.board[pos.pieceLists[p][i]].piece != p) return false;
    }
    return true;
}

struct PerftRecord {
    std::string fen;
    std::vector<uint64_t> counts;  // counts[d - 1] for depth d
};

inline std::vector<PerftRecord> ReadPerftFile() {
    std::vector<PerftRecord> records;
    std::ifstream in(std::string(TARNSEL_TEST_DATA_DIR) + "/perft.epd");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        PerftRecord r;
        size_t cut = line.find(';');
        r.fen = line.substr(0, cut);
        while (!r.fen.empty() && r.fen.back() == ' ') r.fen.pop_back();
        std::istringstream fields(line.substr(cut));
        std::string word;
        while (std::getline(fields, word, ';')) {
            if (word.empty()) continue;
            std::istringstream f(word);
            std::string depth;
            uint64_t count = 0;
            f >> depth >> count;
            r.counts.push_back(count);
        }
        records.push_back(r);
    }
    return records;
}

// The legal moves of the side to move (made and taken back to test them).
inline std::vector<Move> LegalMoves(int side, Square ep, int inCheck) {
    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = side == 0 ? GenerateMovesWhite(list, inCheck, ep) : GenerateMovesBlack(list, inCheck, ep);
    std::vector<Move> legal;
    for (MoveEntry* e = list; e != end; ++e) {
        if (side == 0) {
            if (!MakeWhite(inCheck, e->move)) continue;
            UnmakeWhite(e->move);
        } else {
            if (!MakeBlack(inCheck, e->move)) continue;
            UnmakeBlack(e->move);
        }
        legal.push_back(e->move);
    }
    return legal;
}

// Plays a move in the game state the way a game move would (no record kept).
inline void PlayGameMove(Move move) {
    SelectMakeRoutines();
    if (pos.sideToMove == 0) {
        MakeWhite(pos.sideInCheck, move);
        pos.epSquare = IsDoublePush(move) ? FromSquareOf(move) - 10 : 0;
        pos.sideInCheck = KingAttackedBlack();
    } else {
        MakeBlack(pos.sideInCheck, move);
        pos.epSquare = IsDoublePush(move) ? FromSquareOf(move) + 10 : 0;
        pos.sideInCheck = KingAttackedWhite();
    }
    pos.sideToMove ^= 1;
}

// Move notation. Input is never parsed square by square: a move text is
// matched against the texts of the generated moves, so only moves the
// generator produces can be recognised.
#include "position/notation.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "position/gamerecord.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/setup.h"

namespace {

// A user word is copied into a buffer of this size; no move text is longer
// than six characters ("e7e8=Q"), so a longer word names no move.
constexpr int UserWordSize = 12;
// Room for an algebraic text with the "ep" suffix: "exd6ep", "Nbxd2", "e7xf8=Q".
constexpr int SanTextSize = 12;

char UpperLetterOf(PieceCode piece) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(PieceLetters[piece])));
}

char FileLetter(Square square) { return static_cast<char>('a' + FileOf[square] - 1); }
char RankDigit(Square square) { return static_cast<char>('0' + RankOf[square]); }

MoveEntry* GenerateForSideToMove(MoveEntry* list) {
    return ForSideToMove(GenerateMovesWhite, GenerateMovesBlack)(list, pos.sideInCheck, pos.epSquare);
}

// Makes the move through the slot of the side to move; 1 if legal. A legal
// move is left made.
int MakeForSideToMove(Move move) {
    return ForSideToMove(MakeWhite, MakeBlack)(pos.sideInCheck, move);
}

void UnmakeForSideToMove(Move move) {
    ForSideToMove(UnmakeWhite, UnmakeBlack)(move);
}

// The algebraic text of one entry of the list [list, end), for matching.
void BuildSanText(char* out, Move move, const MoveEntry* list, const MoveEntry* end) {
    const Square from = FromSquareOf(move);
    const Square to = ToSquareOf(move);
    int n = 0;
    if (IsCastling(move)) {
        std::strcpy(out, (to == G1 || to == G8) ? "O-O" : "O-O-O");
        return;
    }
    const PieceCode mover = pos.board[from].piece;
    const bool captures = CapturedPieceOf(move) != Empty;
    if (mover == WhitePawn || mover == BlackPawn) {
        if (captures) {
            out[n++] = FileLetter(from);
            out[n++] = 'x';
        }
        out[n++] = FileLetter(to);
        out[n++] = RankDigit(to);
        if (IsPromotion(move)) {
            out[n++] = '=';
            out[n++] = UpperLetterOf(PromotionPieceOf(move));
        }
        out[n] = 0;
        return;
    }
    out[n++] = UpperLetterOf(mover);
    // At most one disambiguation character, decided by the first other man of
    // the same kind that can reach the same square.
    for (const MoveEntry* e = list; e < end; ++e) {
        const Square otherFrom = FromSquareOf(e->move);
        if (ToSquareOf(e->move) == to && otherFrom != from && pos.board[otherFrom].piece == mover) {
            out[n++] = FileOf[otherFrom] != FileOf[from] ? FileLetter(from) : RankDigit(from);
            break;
        }
    }
    if (captures) out[n++] = 'x';
    out[n++] = FileLetter(to);
    out[n++] = RankDigit(to);
    out[n] = 0;
}

}  // namespace

void MoveToText(char* buffer, Move move) {
    if (IsNoMove(move)) {
        std::strcpy(buffer, "####");
        return;
    }
    const Square from = FromSquareOf(move);
    const Square to = ToSquareOf(move);
    int n = 0;
    buffer[n++] = FileLetter(from);
    buffer[n++] = RankDigit(from);
    buffer[n++] = FileLetter(to);
    buffer[n++] = RankDigit(to);
    if (IsPromotion(move)) buffer[n++] = UpperLetterOf(PromotionPieceOf(move));
    buffer[n] = 0;
}

Move ParseUserMove(const char* word) {
    // Copy the word; one that does not fit cannot name a move.
    char text[UserWordSize];
    int length = 0;
    while (length < UserWordSize && word[length] != 0) ++length;
    if (length >= UserWordSize) return 0;
    std::memcpy(text, word, static_cast<size_t>(length) + 1);
    if (length >= 5) {
        if (text[4] == '=') {
            text[4] = text[5];  // e7e8=Q becomes e7e8Q
            if (text[4] != 0) text[5] = 0;
        }
        text[4] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[4])));
    }

    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = GenerateForSideToMove(list);
    char moveText[MoveTextSize];
    for (MoveEntry* e = list; e < end; ++e) {
        MoveToText(moveText, e->move);
        if (std::strcmp(moveText, text) == 0) return e->move;
    }
    return 0;
}

Move ParseSanMove(char* text, int legalFirst) {
    size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '+') text[--length] = 0;
    if (length > 0 && text[length - 1] == '#') text[--length] = 0;

    MoveEntry list[MaxMovesPerList];
    MoveEntry* end = GenerateForSideToMove(list);

    if (legalFirst) {
        MoveEntry* e = list;
        while (e < end) {
            if (MakeForSideToMove(e->move)) {
                UnmakeForSideToMove(e->move);
                ++e;
            } else {
                *e = *(end - 1);  // the last entry fills the hole
                --end;
            }
        }
    }

    char san[SanTextSize];
    for (MoveEntry* e = list; e < end; ++e) {
        const Move move = e->move;
        BuildSanText(san, move, list, end);
        if (std::strcmp(san, text) == 0) return move;
        const PieceCode mover = pos.board[FromSquareOf(move)].piece;
        if (!IsCastling(move) && (mover == WhitePawn || mover == BlackPawn) &&
            ToSquareOf(move) == pos.epSquare) {
            std::strcat(san, "ep");
            if (std::strcmp(san, text) == 0) return move;
        }
    }

    if (legalFirst) return ParseSanMove(text, 0);
    std::printf("Error recognizing move - %s\n", text);
    std::fflush(stdout);
    DisplayBoard();
    return 0;
}

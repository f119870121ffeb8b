#include "position/setup.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "frontend/front_end.h"
#include "platform/input.h"
#include "position/attack.h"
#include "position/engine_driver.h"
#include "position/gamerecord.h"
#include "position/makemove.h"
#include "position/notation.h"

char epdMoveTexts[MaxEpdBestMoves][EpdMoveTextSize];
int epdBestMoveCount;
Move epdBestMoves[MaxEpdBestMoves];

namespace {

// ---- Checking a placement -----------------------------------------------------
// A placement is the 120 piece codes of a board (frame cells hold 7). Before a
// placement becomes the Position it must be one the engine can play from:
// one king a side, no pawn on the first or last rank, no more men of one kind
// than a list holds and no more than a side can have through promotions (that
// also keeps every generated move list within its storage), and the side that
// has just moved must not have left its king en prise.

bool IsPlayingSquare(Square s) { return s >= 0 && s < 120 && FileOf[s] != 0; }

// Is square k attacked by the men of the given side (0 White, 1 Black)?
bool SquareAttacked(const int8_t cells[120], Square k, int bySide) {
    const int colour = bySide == 0 ? 0 : 8;
    const int pawn = WhitePawn + colour, knight = WhiteKnight + colour, bishop = WhiteBishop + colour,
              rook = WhiteRook + colour, queen = WhiteQueen + colour, king = WhiteKing + colour;
    // A White pawn on a attacks a - 9 and a - 11, so it attacks k from k + 9 and k + 11.
    const int pawnFrom = bySide == 0 ? 1 : -1;
    if (cells[k + 9 * pawnFrom] == pawn || cells[k + 11 * pawnFrom] == pawn) return true;
    for (int j : KnightOffsets)
        if (cells[k + j] == knight) return true;
    static const int Diagonals[4] = {-11, -9, 9, 11};
    static const int Straights[4] = {-10, -1, 1, 10};
    for (int d : Diagonals) {
        Square s = k + d;
        while (cells[s] == Empty) s += d;
        if (cells[s] == bishop || cells[s] == queen) return true;
        if (cells[k + d] == king) return true;
    }
    for (int d : Straights) {
        Square s = k + d;
        while (cells[s] == Empty) s += d;
        if (cells[s] == rook || cells[s] == queen) return true;
        if (cells[k + d] == king) return true;
    }
    return false;
}

// nullptr when the placement is playable with sideToPlay to move, else the reason.
const char* CheckPlacement(const int8_t cells[120], int sideToPlay) {
    int count[14] = {};
    Square kings[2] = {0, 0};
    for (Square s = 0; s < 120; ++s) {
        const int p = cells[s];
        if (!IsPlayingSquare(s)) continue;
        if (p == Empty) continue;
        if (p < 0 || p > 13 || p == OffBoard) return "unknown piece code";
        ++count[p];
        if ((p == WhitePawn || p == BlackPawn) && (RankOf[s] == 1 || RankOf[s] == 8))
            return "pawn on the first or last rank";
        if (p == WhiteKing) kings[0] = s;
        if (p == BlackKing) kings[1] = s;
    }
    if (count[WhiteKing] != 1) return count[WhiteKing] == 0 ? "no White king" : "more than one White king";
    if (count[BlackKing] != 1) return count[BlackKing] == 0 ? "no Black king" : "more than one Black king";
    for (int side = 0; side < 2; ++side) {
        const int c = side * 8;
        const int pawns = count[WhitePawn + c];
        for (int p = 0; p < 5; ++p)
            if (count[p + c] > MaxMenPerList) return "more men of one kind than a list holds";
        // Every man beyond the original set must have been a pawn.
        auto beyond = [](int have, int original) { return have > original ? have - original : 0; };
        const int promoted = beyond(count[WhiteKnight + c], 2) + beyond(count[WhiteBishop + c], 2) +
                             beyond(count[WhiteRook + c], 2) + beyond(count[WhiteQueen + c], 1);
        if (pawns > 8) return "more than eight pawns of one colour";
        if (pawns + promoted > 8) return "more pieces than promotions allow";
    }
    // The side to play must not be able to take the enemy king.
    if (SquareAttacked(cells, kings[1 - sideToPlay], sideToPlay)) return "the side to move can capture the king";
    return nullptr;
}

// ---- Reading a FEN/EPD line ---------------------------------------------------------
struct ParsedSetup {
    int8_t cells[120];
    int side;
    int whiteKingside, whiteQueenside, blackKingside, blackQueenside;  // counters: 0 granted, 1 refused
    Square ep;
    int afterEp;  // index in the text just past the en-passant field
};

int CodeOfLetter(char c) {
    const char* at = std::strchr(PieceLetters, c);
    if (c == 0 || at == nullptr) return -1;
    int code = static_cast<int>(at - PieceLetters);
    return code == Empty || code == OffBoard ? -1 : code;
}

// nullptr on success, else the reason the text cannot be set up.
const char* ParseSetupText(const char* text, ParsedSetup& out) {
    for (Square s = 0; s < 120; ++s) out.cells[s] = IsPlayingSquare(s) ? Empty : OffBoard;
    int i = 0;
    while (text[i] == ' ' || text[i] == '\t') ++i;

    // Board field: rank 8 first, a-file first within a rank.
    int row = 0, file = 0;
    for (;;) {
        if (row == 70 && file == 8) break;  // the last rank is complete
        const char c = text[i];
        if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n')
            return row < 70 ? "fewer than eight ranks" : "the last rank has fewer than eight files";
        ++i;
        if (c == '/') {
            if (row == 70) return "more than eight ranks";
            // A short rank is completed with empty squares (they are empty already).
            row += 10;
            file = 0;
        } else if (c >= '0' && c <= '9') {
            file += c - '0';
            if (file > 8) return "a rank has more than eight files";
        } else {
            const int code = CodeOfLetter(c);
            if (code < 0) return "unknown character in the board field";
            if (file >= 8) return "a rank has more than eight files";
            out.cells[21 + row + file] = static_cast<int8_t>(code);
            ++file;
        }
    }
    if (text[i] == '/') return "more than eight ranks";
    if (text[i] != ' ') return text[i] == 0 ? "missing side to move" : "a rank has more than eight files";

    // Side to move.
    const char side = text[i + 1];
    if (side == 'w' || side == 'W') out.side = 0;
    else if (side == 'b' || side == 'B') out.side = 1;
    else return "side to move is neither w nor b";
    if (text[i + 2] != ' ') return text[i + 2] == 0 ? "missing castling field" : "side to move is neither w nor b";
    i += 3;

    // Castling field: "-", empty (a second space at once), or letters up to the next space.
    out.whiteKingside = out.whiteQueenside = out.blackKingside = out.blackQueenside = 1;
    if (text[i] == '-') {
        ++i;
        if (text[i] != ' ') return text[i] == 0 ? "missing en-passant field" : "bad castling field";
        ++i;
    } else if (text[i] == ' ') {
        ++i;
    } else {
        if (text[i] == 0) return "missing castling field";
        while (text[i] != ' ' && text[i] != 0) {
            switch (text[i]) {
                case 'K': out.whiteKingside = 0; break;
                case 'Q': out.whiteQueenside = 0; break;
                case 'k': out.blackKingside = 0; break;
                case 'q': out.blackQueenside = 0; break;
                default: break;  // other letters carry no right
            }
            ++i;
        }
        if (text[i] == 0) return "missing en-passant field";
        ++i;
    }

    // En-passant field.
    if (text[i] == '-') {
        out.ep = 0;
        ++i;
    } else {
        const char f = text[i];
        if (f == 0) return "missing en-passant field";
        const char r = text[i + 1];
        if (f < 'a' || f > 'h' || r < '1' || r > '8') return "bad en-passant field";
        out.ep = SquareAt(f - 'a' + 1, r - '0');
        // With White to move the square lies on the 6th rank behind a Black pawn
        // that has just advanced two squares; with Black to move on the 3rd rank.
        const int wantRank = out.side == 0 ? 6 : 3;
        const int pawnStep = out.side == 0 ? 10 : -10;  // from the square to the pawn
        const int enemyPawn = out.side == 0 ? BlackPawn : WhitePawn;
        if (RankOf[out.ep] != wantRank) return "en-passant square on the wrong rank for the side to move";
        if (out.cells[out.ep] != Empty || out.cells[out.ep - pawnStep] != Empty ||
            out.cells[out.ep + pawnStep] != enemyPawn)
            return "no pawn can just have passed over the en-passant square";
        i += 2;
    }
    const char after = text[i];
    if (after != 0 && after != ' ' && after != '\t' && after != '\r' && after != '\n' && after != ';')
        return "bad en-passant field";
    out.afterEp = i;

    // Rights that the placement contradicts are dropped: a counter at 0 must
    // come with the king and that rook on their home squares.
    if (out.cells[E1] != WhiteKing || out.cells[H1] != WhiteRook) out.whiteKingside = 1;
    if (out.cells[E1] != WhiteKing || out.cells[A1] != WhiteRook) out.whiteQueenside = 1;
    if (out.cells[E8] != BlackKing || out.cells[H8] != BlackRook) out.blackKingside = 1;
    if (out.cells[E8] != BlackKing || out.cells[A8] != BlackRook) out.blackQueenside = 1;

    return CheckPlacement(out.cells, out.side);
}

// Adds a man as set-up and edit mode do: material sums, count, list append.
void PlaceMan(PieceCode code, Square s) {
    if (code == WhiteKing || code == BlackKing) {
        pos.board[s].piece = code;
        pos.board[s].listSlot = 0;
        pos.pieceLists[code][0] = s;
        return;
    }
    if (IsWhitePiece(code)) {
        if (code != WhitePawn) pos.whitePieceWeight += PieceWeight[code];
        pos.materialBalance += PieceValue[code];
    } else {
        if (code != BlackPawn) pos.blackPieceWeight += PieceWeight[code];
        pos.materialBalance -= PieceValue[code];
    }
    ++pos.menCount;
    AddToList(code, s);
}

// Takes a man off the board again, undoing PlaceMan.
void LiftMan(Square s) {
    const PieceCode code = pos.board[s].piece;
    if (code == Empty || code == OffBoard) return;
    if (code == WhiteKing || code == BlackKing) {
        if (pos.pieceLists[code][0] == s) pos.pieceLists[code][0] = 0;
    } else {
        if (IsWhitePiece(code)) {
            if (code != WhitePawn) pos.whitePieceWeight -= PieceWeight[code];
            pos.materialBalance -= PieceValue[code];
        } else {
            if (code != BlackPawn) pos.blackPieceWeight -= PieceWeight[code];
            pos.materialBalance += PieceValue[code];
        }
        --pos.menCount;
        RemoveFromList(s);
    }
    pos.board[s].piece = Empty;
}

void ClearMenAndSums() {
    pos.menCount = pos.blackPieceWeight = pos.whitePieceWeight = pos.materialBalance = 0;
    for (auto& list : pos.pieceLists) list[0] = 0;
}

// Everything set-up and edit mode change, so that a refused edit can be undone.
struct PositionBackup {
    Position position;
    int ply, reversible, fiftyOffset;
};

void SavePosition(PositionBackup& b) {
    b.position = pos;
    b.ply = gamePly; b.reversible = reversibleCount; b.fiftyOffset = fiftyMoveOffset;
}

void RestorePosition(const PositionBackup& b) {
    pos = b.position;
    gamePly = b.ply; reversibleCount = b.reversible; fiftyMoveOffset = b.fiftyOffset;
}

bool IsEpdWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '=';
}

}  // namespace

const char* CheckSetupString(const char* text) {
    ParsedSetup parsed;
    return ParseSetupText(text, parsed);
}

void SetupFromString(const char* text) {
    if (EchoSetupStrings()) {
        std::printf("Setup from string\n%s\n", text);
        std::fflush(stdout);
    }
    ParsedSetup parsed;
    if (const char* reason = ParseSetupText(text, parsed)) {
        frontEnd.refused(Refusal::BadPosition, reason);
        return;
    }

    reversibleCount = 0;
    fiftyMoveOffset = 0;
    gamePly = 0;
    pos.sideInCheck = 0;
    ClearMenAndSums();
    GameSetUp();

    // Men enter their lists in reading order: a8..h8, then down to a1..h1.
    for (Square s = 0; s < 120; ++s) {
        if (!IsPlayingSquare(s)) continue;
        pos.board[s].piece = Empty;
        if (parsed.cells[s] != Empty) PlaceMan(parsed.cells[s], s);
    }
    RecomputeKeys();

    pos.sideToMove = parsed.side;
    pos.whiteKingsideBlock = parsed.whiteKingside;
    pos.whiteQueensideBlock = parsed.whiteQueenside;
    pos.blackKingsideBlock = parsed.blackKingside;
    pos.blackQueensideBlock = parsed.blackQueenside;
    pos.epSquare = parsed.ep;

    pos.sideInCheck = ForSideToMove(KingAttackedWhite, KingAttackedBlack)();
    SelectMakeRoutines();
    epdBestMoveCount = 0;

    // EPD best moves; a plain FEN line ends here (its move counters are not read).
    const char* bm = std::strstr(text + parsed.afterEp, "bm");
    if (bm == nullptr) return;
    int position = static_cast<int>(bm - text) + 2;
    while (ReadEpdMoveToken(text, position)) {
    }
    for (int k = 0; k < epdBestMoveCount; ++k) epdBestMoves[k] = ParseSanMove(epdMoveTexts[k], 1);
    CheckGameEnd();
    RestartTimePeriod();
}

int ReadEpdMoveToken(const char* text, int& position) {
    // Separators: blanks, check and mate signs, and any other character that
    // cannot be part of a move (a comma, "!", "?", a line end).
    while (text[position] != 0 && text[position] != ';' && !IsEpdWordChar(text[position])) ++position;
    if (text[position] == 0 || text[position] == ';') return 0;
    if (epdBestMoveCount >= MaxEpdBestMoves) return 0;  // further words are not stored
    char* slot = epdMoveTexts[epdBestMoveCount];
    int length = 0;
    while (IsEpdWordChar(text[position])) {
        if (length < EpdMoveTextSize - 1) slot[length++] = text[position];
        ++position;  // an over-long word is cut to 9 characters but read whole
    }
    slot[length] = 0;
    ++epdBestMoveCount;
    return 1;
}

void SetupFromFileLine(const char* fileName, int n) {
    std::ifstream file(fileName);
    std::string line;
    // Lines before the n-th are skipped; a number below 1 names the first line.
    const int lineNumber = n > 1 ? n : 1;
    bool ok = file.is_open();
    for (int k = 1; ok && k <= lineNumber; ++k) ok = static_cast<bool>(std::getline(file, line));
    if (!ok) {
        std::printf("Error file reading\n");
        std::fflush(stdout);
        return;
    }
    SetupFromString(line.c_str());
}

void EditPosition() {
    PositionBackup before;
    SavePosition(before);

    reversibleCount = gamePly = pos.sideInCheck = 0;
    fiftyMoveOffset = 0;
    pos.epSquare = 0;
    pos.whiteKingsideBlock = pos.whiteQueensideBlock = pos.blackKingsideBlock = pos.blackQueensideBlock = -1;
    int colour = 0;

    char word[100];
    for (;;) {
        ReadWord(word, sizeof word);
        if (std::strcmp(word, "c") == 0) {
            colour = 1 - colour;
        } else if (std::strcmp(word, "#") == 0) {
            ClearMenAndSums();
            for (BoardCell& cell : pos.board)
                if (cell.piece != OffBoard) cell.piece = Empty;
        } else if (std::strcmp(word, ".") == 0) {
            break;
        } else {
            // A placement word: piece letter, file letter, rank digit. Anything
            // else is no placement and is passed over.
            const char* types = "PNBRQK";
            const char* type = word[0] != 0 ? std::strchr(types, word[0]) : nullptr;
            if (type == nullptr || word[1] < 'a' || word[1] > 'h' || word[2] < '1' || word[2] > '8') continue;
            const Square s = SquareAt(word[1] - 'a' + 1, word[2] - '0');
            const PieceCode code = static_cast<PieceCode>(type - types) + 8 * colour;
            if (code == WhiteKing || code == BlackKing) {
                // A side has one king: the earlier one leaves the board.
                if (pos.pieceLists[code][0] != 0 && pos.board[pos.pieceLists[code][0]].piece == code)
                    LiftMan(pos.pieceLists[code][0]);
            } else if (pos.pieceLists[code][0] >= MaxMenPerList && pos.board[s].piece != code) {
                const char letter[2] = {PieceLetters[code], 0};
                frontEnd.refused(Refusal::NoRoomInEdit, letter);
                continue;
            }
            LiftMan(s);  // a man placed on an occupied square replaces the one there
            PlaceMan(code, s);
        }
    }

    // Castling rights follow from the placement.
    if (pos.board[E1].piece == WhiteKing) {
        if (pos.whiteKingsideBlock == -1 && pos.board[H1].piece == WhiteRook) pos.whiteKingsideBlock = 0;
        if (pos.whiteQueensideBlock == -1 && pos.board[A1].piece == WhiteRook) pos.whiteQueensideBlock = 0;
    }
    if (pos.board[E8].piece == BlackKing) {
        if (pos.blackKingsideBlock == -1 && pos.board[H8].piece == BlackRook) pos.blackKingsideBlock = 0;
        if (pos.blackQueensideBlock == -1 && pos.board[A8].piece == BlackRook) pos.blackQueensideBlock = 0;
    }
    if (pos.whiteKingsideBlock == -1) pos.whiteKingsideBlock = 1;
    if (pos.whiteQueensideBlock == -1) pos.whiteQueensideBlock = 1;
    if (pos.blackKingsideBlock == -1) pos.blackKingsideBlock = 1;
    if (pos.blackQueensideBlock == -1) pos.blackQueensideBlock = 1;

    // The engine cannot play from a position without both kings, with a pawn
    // on a back rank or with the king of the side not to move en prise: such
    // an edit is refused and the position before it comes back.
    int8_t cells[120];
    for (Square s = 0; s < 120; ++s) cells[s] = static_cast<int8_t>(pos.board[s].piece);
    if (const char* reason = CheckPlacement(cells, pos.sideToMove)) {
        RestorePosition(before);
        frontEnd.refused(Refusal::BadEdit, reason);
        return;
    }

    RecomputeKeys();
    pos.sideInCheck = ForSideToMove(KingAttackedWhite, KingAttackedBlack)();
    GameSetUp();
    SelectMakeRoutines();
}

void DisplayBoard() {
    for (int row = 20; row <= 90; row += 10) {
        char line[64];
        int n = 0;
        line[n++] = '\t';
        line[n++] = '\t';
        for (Square s = row + 1; s <= row + 8; ++s) {
            const BoardCell& cell = pos.board[s];
            const int p = cell.piece;
            if (p != Empty) {
                const bool valid = p >= 0 && p < 14 && p != OffBoard;
                if (!valid || cell.listSlot < 0 || cell.listSlot > MaxMenPerList ||
                    pos.pieceLists[p][cell.listSlot] != s)
                    line[n++] = '+';
                line[n++] = valid ? PieceLetters[p] : '?';
            } else {
                line[n++] = '.';
            }
            line[n++] = ' ';
        }
        line[n++] = '\n';
        line[n] = 0;
        std::fputs(line, stdout);
        std::fflush(stdout);
    }
}

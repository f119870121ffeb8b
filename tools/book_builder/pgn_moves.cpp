/*
 * Turns PGN text into lists of move words and matches each word against the legal moves of the
 * shared global position pos. ReadPgnGame consumes the stream one game per call, leaving the start
 * of the next game unread and keeping the caller's line count in step. To replay a game,
 * StartGamePosition must come first, then FindMove and PlayMove alternate for each word, because
 * FindMove generates moves from whatever pos currently holds. Move 0 stands for a word that could
 * not be resolved to exactly one legal move.
 */
#include "pgn_moves.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "position/attack.h"
#include "position/legal_moves.h"
#include "position/makemove.h"
#include "position/setup.h"

namespace {

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

bool IsResult(const std::string& t) { return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*"; }

// "Name "value"" inside the brackets of a tag, found on line lineNumber.
void ReadTag(const std::string& tag, int lineNumber, PgnGame& game) {
    const size_t space = tag.find(' ');
    const size_t open = tag.find('"');
    const size_t close = tag.rfind('"');
    // Covers a missing value and a lone quote, where open and close are the same position; such a
    // tag is ignored.
    if (space == std::string::npos || open == std::string::npos || close <= open) return;
    const std::string name = tag.substr(0, space), value = tag.substr(open + 1, close - open - 1);
    if (name == "Weight") {
        const int w = std::atoi(value.c_str());
        // Text that is not a number reads as 0, so "abc", "0" and "-3" all give weight 1.
        game.weight = w > 0 ? w : 1;
    } else if (name == "Opening") {
        // Opening goes in front and Variation at the back, so the name comes out as "Opening:
        // Variation" in whichever order the tags appear.
        game.name = value + (game.name.empty() ? "" : ": " + game.name);
    } else if (name == "Variation") {
        game.name += (game.name.empty() ? "" : ": ") + value;
    } else if (name == "FEN") {
        // The game starts from this position ("SetUp" says so too, but the
        // FEN is what counts).
        game.fen = value;
        game.fenLine = lineNumber;
    }
}

// Skips to the closing character, counting lines; comments inside a
// variation may hold parentheses.
void SkipUntil(std::FILE* file, int close, int& lineNumber) {
    int depth = 1, c;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n') ++lineNumber;
        // The nested call swallows the whole comment, so a ")" inside it cannot end the variation
        // early. Braces themselves do not nest: the first "}" closes.
        if (close == ')' && c == '{') SkipUntil(file, '}', lineNumber);
        else if (close == ')' && c == '(') ++depth;
        else if (c == close && --depth == 0) return;
    }
}

int PieceTypeOf(char letter) {
    switch (letter) {
        case 'N': return WhiteKnight;
        case 'B': return WhiteBishop;
        case 'R': return WhiteRook;
        case 'Q': return WhiteQueen;
        case 'K': return WhiteKing;
        default: return -1;
    }
}

// Squares run from a8 = 21 to h1 = 98, ten to a rank; e4 is 10 * (10 - 4) + 5 = 65. No real square
// is 0, which leaves 0 free to mean "not a square".
Square SquareOf(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return 0;
    return 10 * (10 - (rank - '0')) + (file - 'a' + 1);
}

}  // namespace

bool ReadPgnGame(std::FILE* file, int& lineNumber, PgnGame& game) {
    game = PgnGame{};
    game.firstLine = lineNumber;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n') {
            ++lineNumber;
            continue;
        }
        if (std::isspace(c)) continue;
        if (c == '[') {
            if (!game.moves.empty()) {  // the next game's tags, with no result before them
                // The bracket goes back so that the next call reads this tag as part of its own
                // game.
                std::ungetc(c, file);
                return true;
            }
            // A tag's value is quoted and may itself hold a bracket.
            std::string tag;
            bool quoted = false;
            while ((c = std::fgetc(file)) != EOF && (quoted || c != ']') && c != '\n') {
                if (c == '"') quoted = !quoted;
                // An escaped quote must not toggle quoted, so the character after the backslash is
                // taken here, past that test. Both characters stay in the value.
                if (c == '\\' && quoted) {
                    tag += static_cast<char>(c);
                    if ((c = std::fgetc(file)) == EOF || c == '\n') break;
                }
                tag += static_cast<char>(c);
            }
            ReadTag(tag, lineNumber, game);
            // The tag loop also stops at a line end, even within quotes, and has then consumed it
            // unseen by the outer loop.
            if (c == '\n') ++lineNumber;
            continue;
        }
        if (c == '{') {
            SkipUntil(file, '}', lineNumber);
            continue;
        }
        if (c == '(') {
            SkipUntil(file, ')', lineNumber);
            continue;
        }
        if (c == ';' || c == '%') {
            while ((c = std::fgetc(file)) != EOF && c != '\n') {
            }
            if (c == '\n') ++lineNumber;
            continue;
        }
        std::string token(1, static_cast<char>(c));
        while ((c = std::fgetc(file)) != EOF && !std::isspace(c) && !std::strchr("{}();[", c))
            token += static_cast<char>(c);
        // The delimiter may be a newline to count or the start of a comment, variation or tag, so
        // the outer loop has to see it.
        if (c != EOF) std::ungetc(c, file);
        if (IsResult(token)) {
            if (!game.moves.empty()) return true;
            // A result without moves also discards the tags read before it, so they cannot leak
            // into the next game.
            game = PgnGame{};
            game.firstLine = lineNumber;
            continue;
        }
        if (token[0] == '$') continue;
        // A move number may stand alone ("12.", "12...") or in front of the move ("1.e4").
        size_t k = 0;
        while (k < token.size() && std::isdigit(static_cast<unsigned char>(token[k]))) ++k;
        // "1.e4" becomes "e4" and "12..." becomes empty and is dropped. The dot is required, so
        // castling written "0-0" keeps its digits.
        if (k > 0 && k < token.size() && token[k] == '.') {
            while (k < token.size() && token[k] == '.') ++k;
            token.erase(0, k);
        }
        if (!token.empty()) {
            if (game.moves.empty()) game.firstLine = lineNumber;
            game.moves.push_back(token);
        }
    }
    // A last game that ends with the file instead of a result still counts.
    return !game.moves.empty();
}

void StartGamePosition() {
    SetupFromString(StartFen);
    SelectMakeRoutines();
}

bool StartGamePosition(const PgnGame& game, const char*& reason) {
    if (game.fen.empty()) {
        StartGamePosition();
        return true;
    }
    // The check runs before anything is set up, which is what leaves pos untouched on failure.
    // With no FEN, reason is not written at all.
    reason = CheckSetupString(game.fen.c_str());
    if (reason != nullptr) return false;
    SetupFromString(game.fen.c_str());
    SelectMakeRoutines();
    return true;
}

Move FindMove(const std::string& word) {
    std::string w = word;
    while (!w.empty() && std::strchr("+#!?", w.back())) w.pop_back();
    // "exd6e.p." becomes "exd6".
    if (w.size() > 4 && w.compare(w.size() - 4, 4, "e.p.") == 0) w.resize(w.size() - 4);

    MoveEntry list[MaxMovesPerList];
    MoveEntry* const end = GenerateLegalMoves(list);

    // The constraints the word sets on the move.
    int piece = WhitePawn;  // by type: White's codes
    // Zero in any of these four means that the word sets no such constraint.
    Square from = 0, to = 0;
    int fromFile = 0, fromRank = 0;
    int promotion = -1;     // piece type, or -1 for none
    int castling = 0;       // 1 kingside, 2 queenside

    if (w == "O-O" || w == "0-0") {
        castling = 1;
    } else if (w == "O-O-O" || w == "0-0-0") {
        castling = 2;
    } else if (w.size() >= 4 && SquareOf(w[0], w[1]) && SquareOf(w[2], w[3]) &&
               (w.size() == 4 || w.size() == 5 || (w.size() == 6 && w[4] == '='))) {
        from = SquareOf(w[0], w[1]);
        to = SquareOf(w[2], w[3]);
        // Coordinates do not name the piece; the from-square already settles it.
        piece = -1;
        if (w.size() > 4) {
            promotion = PieceTypeOf(static_cast<char>(std::toupper(static_cast<unsigned char>(w.back()))));
            if (promotion < 0 || promotion == WhiteKing) return 0;
        }
    } else {
        size_t n = w.size();
        // Shortens n so that the destination is always the last two characters before it: "e8=Q"
        // goes from 4 to 2, "e8Q" from 3 to 2.
        if (n >= 2 && PieceTypeOf(w[n - 1]) > 0) {  // e8=Q or e8Q
            promotion = PieceTypeOf(w[n - 1]);
            n -= w[n - 2] == '=' ? 2 : 1;
        }
        if (n < 2) return 0;
        to = SquareOf(w[n - 2], w[n - 1]);
        if (to == 0) return 0;
        size_t i = 0;
        if (PieceTypeOf(w[0]) > 0) {
            piece = PieceTypeOf(w[0]);
            i = 1;
        }
        // What lies between the piece letter and the destination narrows the origin: "Nbd7" sets
        // fromFile to 2, "R1xe4" sets fromRank to 1 and skips the x.
        for (; i < n - 2; ++i) {
            const char ch = w[i];
            if (ch >= 'a' && ch <= 'h') fromFile = ch - 'a' + 1;
            else if (ch >= '1' && ch <= '8') fromRank = ch - '0';
            else if (ch != 'x' && ch != ':' && ch != '-') return 0;
        }
        if (promotion >= 0 && piece != WhitePawn) return 0;
    }

    Move found = 0;
    int matches = 0;
    for (MoveEntry* e = list; e < end; ++e) {
        const Move m = e->move;
        const Square f = FromSquareOf(m), t = ToSquareOf(m);
        if (castling != 0) {
            // Square numbers grow towards the h-file, so a king moving to a higher square castles
            // kingside.
            if (!IsCastling(m) || (castling == 1) != (t > f)) continue;
        } else {
            if (t != to) continue;
            if (from != 0 && f != from) continue;
            // The low three bits give the type without the colour, so Black's pieces match White's
            // codes too.
            if (piece >= 0 && (pos.board[f].piece & 7) != piece) continue;
            if (fromFile != 0 && FileOf[f] != fromFile) continue;
            if (fromRank != 0 && RankOf[f] != fromRank) continue;
            // A promotion must be spelled out: plain "e8" matches no promoting move.
            if (IsPromotion(m) != (promotion >= 0)) continue;
            if (promotion >= 0 && (PromotionPieceOf(m) & 7) != promotion) continue;
        }
        found = m;
        ++matches;
    }
    // With knights on b1 and f3 both able to reach d2, "Nd2" matches twice and gives 0, while
    // "Nbd2" matches once.
    return matches == 1 ? found : 0;
}

void PlayMove(Move move) {
    SelectMakeRoutines();
    ForSideToMove(MakeWhite, MakeBlack)(pos.sideInCheck, move);
    // The square passed over is the midpoint: e2 to e4 is (85 + 65) / 2 = 75, which is e3.
    pos.epSquare = IsDoublePush(move) ? (FromSquareOf(move) + ToSquareOf(move)) / 2 : 0;
    pos.sideToMove = 1 - pos.sideToMove;
    // Must follow the change of side, so that it tests the king of the player now to move; the
    // make call above needed the mover's own check state.
    pos.sideInCheck = ForSideToMove(KingAttackedWhite, KingAttackedBlack)();
    SelectMakeRoutines();
}

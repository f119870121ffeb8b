// The "test" command: every line of a position file set up, shown and
// evaluated in turn, with set-ups that ignore standard input.
#include "control/test_suite.h"

#include <cstdio>

#include "control/control_state.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "position/setup.h"
#include "startup/config.h"

namespace {

// Reads one line of at most TestLineLength characters into line (the rest of
// a longer line is read and dropped, so it never becomes a line of its own).
// A line end may be "\n" or "\r\n". Returns false at the end of the file when
// nothing was read; sets empty when the line had no characters at all.
bool ReadTestLine(std::FILE* file, char (&line)[TestLineLength + 1], bool& empty) {
    int length = 0;
    bool cut = false;  // characters beyond TestLineLength were dropped
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') {
        if (length < TestLineLength)
            line[length++] = static_cast<char>(c);
        else
            cut = true;
    }
    if (c == EOF && length == 0) return false;
    if (!cut && length > 0 && line[length - 1] == '\r') --length;
    line[length] = 0;
    empty = length == 0 && !cut;
    return true;
}

}  // namespace

void RunTestSuite(const char* fileName) {
    std::FILE* tests = std::fopen(fileName, "rb");
    std::FILE* log = std::fopen("TestSuite.log", "w");
    std::FILE* errors = std::fopen("err.epd", "a");
    control.fixedTime = true;

    std::printf("Testing from %s\n", fileName);
    std::printf("Current result 0 of 0\r");
    std::fflush(stdout);

    char line[TestLineLength + 1];
    bool empty = false;
    while (tests != nullptr && ReadTestLine(tests, line, empty) && !empty) {
        SetupFromString(line);
        ResetSearchTables();
        SetRootCastlingRights();  // as a search would at its start; the evaluation reads them
        DisplayBoard();
        std::printf("%d\n", static_cast<int>(Evaluate(pos.sideToMove, -MateScore, MateScore)));
        std::fflush(stdout);
    }

    control.fixedTime = false;
    std::printf("\n");
    std::fflush(stdout);
    if (tests != nullptr) std::fclose(tests);
    if (log != nullptr) std::fclose(log);
    if (errors != nullptr) std::fclose(errors);
}

// The engine's own standard-input reader, fed through a pipe on descriptor 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/input.h"
#include "support/input_reset.h"
#include "support/stdin_pipe.h"

namespace {

// Puts a fresh pipe on descriptor 0; the test writes into it.
class InputPipe : public ::testing::Test {
protected:
    StdinPipe input;

    void SetUp() override { ASSERT_TRUE(input.ready()); }
    void Feed(const std::string& text) { ASSERT_TRUE(input.Feed(text)); }
    std::string Word(int size = 100) {
        char buffer[200];
        EXPECT_TRUE(ReadWord(buffer, size));
        return buffer;
    }
};

TEST_F(InputPipe, WordsAreSplitOnAnyWhitespace) {
    Feed("  new\tgo\r\n\n e2e4   quit\n");
    EXPECT_EQ(Word(), "new");
    EXPECT_EQ(Word(), "go");
    EXPECT_EQ(Word(), "e2e4");
    EXPECT_EQ(Word(), "quit");
}

TEST_F(InputPipe, OverLongWordIsCutAndItsRestDropped) {
    Feed(std::string(150, 'x') + " next\n");
    std::string first = Word(100);
    EXPECT_EQ(first, std::string(99, 'x'));
    EXPECT_EQ(Word(), "next");
}

// A NUL byte must not end a word early (a C string would stop there): it is
// kept in the word as the two characters \0, so the word is refused as the
// unknown word it is, and a number holding one is no number.
TEST_F(InputPipe, NulBytesStayInTheWordAsBackslashZero) {
    Feed(std::string("e2e4\0junk \0 quit\0 12\0 next\n", 27));
    EXPECT_EQ(Word(), "e2e4\\0junk");
    EXPECT_EQ(Word(), "\\0");
    EXPECT_EQ(Word(), "quit\\0");
    int32_t value = 99;
    EXPECT_FALSE(ReadNumber(value));
    EXPECT_EQ(Word(), "next");
    // The escape counts toward the buffer like any two characters.
    Feed(std::string("abc\0 more\n", 10));
    EXPECT_EQ(Word(5), "abc\\");
    EXPECT_EQ(Word(), "more");
}

// Only the whole word is taken; anything else stays for the next read.
TEST_F(InputPipe, TakeWordIfTakesOnlyThatWholeWord) {
    Feed(" . .x\n.. .");
    EXPECT_TRUE(TakeWordIf("."));
    EXPECT_FALSE(TakeWordIf("."));
    EXPECT_EQ(Word(), ".x");
    EXPECT_FALSE(TakeWordIf("."));
    EXPECT_EQ(Word(), "..");
    input.CloseWriteEnd();  // the last word ends at the end of input
    EXPECT_TRUE(TakeWordIf("."));
}

struct NumberCase {
    const char* text;
    bool ok;
    int32_t value;
};

TEST_F(InputPipe, NumbersAndWordsThatAreNoNumbers) {
    const NumberCase cases[] = {
        {"40", true, 40},          {"-7", true, -7},        {"+12", true, 12},
        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},  {"abc", false, 0},       {"12abc", false, 0},
        {"-", false, 0},           {"3.5", false, 0},
    };
    std::string all;
    for (const NumberCase& c : cases) all += std::string(c.text) + " ";
    Feed(all + "after\n");
    for (const NumberCase& c : cases) {
        int32_t value = 99;
        EXPECT_EQ(ReadNumber(value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // A bad number is consumed whole and does not stick.
    EXPECT_EQ(Word(), "after");
}

TEST_F(InputPipe, RestOfLineIsDroppedUpToTheLineEnd) {
    Feed("result 1/2-1/2 {a long comment " + std::string(300, 'c') + "}\nnext\n");
    EXPECT_EQ(Word(), "result");
    EXPECT_EQ(Word(), "1/2-1/2");
    char rest[100];
    ReadRestOfLine(rest, sizeof rest);
    EXPECT_EQ(std::strlen(rest), 99u);
    EXPECT_EQ(std::string(rest, 10), " {a long c");
    EXPECT_EQ(Word(), "next");
}

TEST_F(InputPipe, RestOfAnEmptyLine) {
    Feed("word\nnext\n");
    EXPECT_EQ(Word(), "word");
    char rest[100];
    ReadRestOfLine(rest, sizeof rest);
    EXPECT_STREQ(rest, "");
    EXPECT_EQ(Word(), "next");
}

TEST_F(InputPipe, WaitingInputIsSeenWithoutBlocking) {
    EXPECT_EQ(UnreadInputWaiting(), 0);
    Feed("\n \n");
    EXPECT_EQ(UnreadInputWaiting(), 0) << "blank lines are no input";
    Feed("stop\n");
    EXPECT_NE(UnreadInputWaiting(), 0);
    EXPECT_EQ(Word(), "stop");
    EXPECT_EQ(UnreadInputWaiting(), 0);
    Feed("a b\n");
    EXPECT_EQ(Word(), "a");
    EXPECT_NE(UnreadInputWaiting(), 0) << "a word already in our buffer";
    EXPECT_EQ(Word(), "b");
}

TEST_F(InputPipe, ClosedInputCountsAsWaiting) {
    input.CloseWriteEnd();
    EXPECT_NE(UnreadInputWaiting(), 0);
}

TEST_F(InputPipe, EndOfInputEndsTheProgramWithCodeZero) {
    Feed("last");
    input.CloseWriteEnd();
    EXPECT_EQ(Word(), "last");
    char buffer[100];
    EXPECT_EXIT(ReadWord(buffer, sizeof buffer), ::testing::ExitedWithCode(0), "");
}

TEST(InputFile, RegularFileIsAlwaysWaiting) {
    char path[] = "/tmp/tarnsel_input_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "go\n", 3), 3);
    lseek(fd, 0, SEEK_SET);
    int saved = dup(0);
    dup2(fd, 0);
    ResetInputForTests();
    EXPECT_NE(UnreadInputWaiting(), 0);
    char word[100];
    ReadWord(word, sizeof word);
    EXPECT_STREQ(word, "go");
    EXPECT_NE(UnreadInputWaiting(), 0);
    dup2(saved, 0);
    close(saved);
    close(fd);
    unlink(path);
    ResetInputForTests();
}

}  // namespace

// The engine's own reader of standard input: blocking reads of the operating
// system's standard input (standard_input.h) into a private buffer. Nothing else in the program may read standard input (no
// std::cin, no stdio), or bytes would be split between two buffers.
//
// End of input ends the program at once as "quit" does: standard output is
// flushed and the process exits with code 0.
#pragma once

#include <cstdint>

// Skips whitespace and reads one word into buffer (at most size - 1
// characters, NUL-terminated). The rest of an over-long word is dropped: the
// next read starts after the whole word. A NUL byte in the word is stored as
// the two characters \0. Returns true when a word was read
// (it only returns at all if one was, since end of input exits).
bool ReadWord(char* buffer, int size);

// Reads one word and converts it as a signed decimal integer. A word that is
// not a number (or out of 32-bit range) is consumed whole, value becomes 0 and
// the result is false; nothing is left behind to trip the next read.
bool ReadNumber(int32_t& value);

// Skips whitespace; when the next word is exactly word, consumes it and
// returns true, otherwise leaves it unread and returns false. Blocks only
// until the word has ended (a word that has begun to arrive).
bool TakeWordIf(const char* word);

// Skips whitespace and answers whether the next word is exactly word,
// leaving it unread. Blocks like TakeWordIf.
bool NextWordIs(const char* word);

// Reads the rest of the current line, up to and including its line end, and
// keeps at most size - 1 characters of it in buffer (without the line end).
void ReadRestOfLine(char* buffer, int size);

// Reads one whole line, up to and including its line end (a carriage return
// before it is dropped), and keeps at most size - 1 characters of it in
// buffer. Returns the length of the whole line, which is size or more when
// the line did not fit; -1 at the end of input when nothing was left to read
// (unlike the word reads, which end the program there).
int ReadLine(char* buffer, int size);

// A reader that has gone away (a closed output pipe) makes writes fail
// instead of ending the process.
void IgnoreClosedOutput();

// Non-blocking: nonzero when our buffer holds unconsumed bytes other than
// whitespace, when standard input has such bytes waiting, or when the
// operating system's look says input counts as waiting without a safe read:
// a regular file; on Windows a console with a key event, or a handle that is
// neither console nor pipe (the failing pipe peek counts as input).
int UnreadInputWaiting();

// Non-blocking and sure: nonzero only when our buffer holds unconsumed bytes
// other than whitespace or standard input has such bytes that a read takes
// without blocking (never for the cases UnreadInputWaiting only counts as
// waiting, nor at the end of input).
int UnreadInputReady();

// Waits at most the given milliseconds for input that UnreadInputReady
// reports; returns its answer then.
int UnreadInputReadyWithin(int milliseconds);

// What the reader holds: the bytes read from standard input and not yet
// consumed, bytes[head..tail), and whether the end of input has been seen.
// Only the routines above change it; its default state is the start state
// (a test that puts a fresh pipe on standard input assigns it to start over).
struct InputBuffer {
    char bytes[65536];
    int head = 0;
    int tail = 0;
    bool endOfInput = false;
};
extern InputBuffer inputBuffer;

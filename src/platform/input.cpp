#include "platform/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>

#include "platform/standard_input.h"

InputBuffer inputBuffer;

namespace {

char (&buffer)[sizeof inputBuffer.bytes] = inputBuffer.bytes;
int& head = inputBuffer.head;
int& tail = inputBuffer.tail;
bool& endOfInput = inputBuffer.endOfInput;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads what descriptor 0 offers (blocking) into the buffer. Returns false at
// the end of input (or on a read error), after which nothing more comes.
bool FillBuffer() {
    if (endOfInput) return false;
    if (head == tail) head = tail = 0;
    if (tail == static_cast<int>(sizeof buffer)) {
        std::memmove(buffer, buffer + head, static_cast<size_t>(tail - head));
        tail -= head;
        head = 0;
        // Still full: only UnreadInputWaiting reads ahead, and it does so only
        // while everything buffered is blank; keep just the last blank.
        if (tail == static_cast<int>(sizeof buffer)) {
            buffer[0] = buffer[tail - 1];
            tail = 1;
        }
    }
    const int n = ReadStandardInput(buffer + tail, static_cast<int>(sizeof buffer) - tail);
    if (n > 0) {
        tail += n;
        return true;
    }
    endOfInput = true;
    return false;
}

// The input has ended while a word was wanted: end the program as "quit" does.
[[noreturn]] void EndOfInput() {
    std::fflush(stdout);
    std::exit(0);
}

// Next byte without consuming it; -1 at the end of input.
int PeekByte() {
    if (head == tail && !FillBuffer()) return -1;
    return static_cast<unsigned char>(buffer[head]);
}

// The byte offset places after the next one, reading on as needed; -1 at the
// end of input. Only small offsets: the buffer never fills up on the way.
int PeekByteAt(int offset) {
    while (head + offset >= tail)
        if (!FillBuffer()) return -1;
    return static_cast<unsigned char>(buffer[head + offset]);
}

}  // namespace

bool ReadWord(char* word, int size) {
    int c;
    while ((c = PeekByte()) != -1 && IsBlank(static_cast<char>(c))) ++head;
    if (c == -1) EndOfInput();
    int length = 0;
    while ((c = PeekByte()) != -1 && !IsBlank(static_cast<char>(c))) {
        // A NUL would end the word for every reader of the text; it is kept
        // as the two characters \0, so the word stays the unknown word it is.
        if (c == 0) {
            if (length < size - 1) word[length++] = '\\';
            if (length < size - 1) word[length++] = '0';
        } else if (length < size - 1) {
            word[length++] = static_cast<char>(c);
        }
        ++head;  // the part of an over-long word that does not fit is dropped
    }
    if (size > 0) word[length] = 0;
    return true;
}

bool ReadNumber(int32_t& value) {
    char word[100];
    ReadWord(word, sizeof word);
    value = 0;
    const char* p = word;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == 0) return false;
    int64_t magnitude = 0;
    for (; *p != 0; ++p) {
        if (*p < '0' || *p > '9') return false;
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > 2147483648LL) return false;
    }
    if (!negative && magnitude > 2147483647LL) return false;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool NextWordIs(const char* word) {
    int c;
    while ((c = PeekByte()) != -1 && IsBlank(static_cast<char>(c))) ++head;
    const int length = static_cast<int>(std::strlen(word));
    for (int k = 0; k < length; ++k)
        if (PeekByteAt(k) != static_cast<unsigned char>(word[k])) return false;
    c = PeekByteAt(length);
    return c == -1 || IsBlank(static_cast<char>(c));
}

bool TakeWordIf(const char* word) {
    if (!NextWordIs(word)) return false;
    head += static_cast<int>(std::strlen(word));
    return true;
}

void ReadRestOfLine(char* line, int size) {
    int length = 0;
    int c;
    while ((c = PeekByte()) != -1) {
        ++head;
        if (c == '\n') break;
        if (length < size - 1) line[length++] = static_cast<char>(c);
    }
    if (size > 0) line[length] = 0;
}

int ReadLine(char* line, int size) {
    if (PeekByte() == -1) {
        if (size > 0) line[0] = 0;
        return -1;
    }
    int length = 0;
    int c;
    while ((c = PeekByte()) != -1) {
        ++head;
        if (c == '\n') break;
        if (length < size - 1) line[length] = static_cast<char>(c);
        ++length;
    }
    if (length > 0 && length <= size - 1 && line[length - 1] == '\r') --length;
    if (size > 0) line[length < size - 1 ? length : size - 1] = 0;
    return length;
}

void IgnoreClosedOutput() { IgnoreClosedOutputPipe(); }

int UnreadInputReady() {
    for (int i = head; i < tail; ++i)
        if (!IsBlank(buffer[i])) return 1;
    if (endOfInput || PollStandardInput() != StandardInputState::BytesWaiting) return 0;
    if (!FillBuffer()) return 0;
    for (int i = head; i < tail; ++i)
        if (!IsBlank(buffer[i])) return 1;
    return 0;
}

int UnreadInputReadyWithin(int milliseconds) {
    // A short look every few milliseconds: this waits only while a program starts.
    constexpr int Step = 5;
    for (int waited = 0;; waited += Step) {
        if (UnreadInputReady() != 0) return 1;
        if (waited >= milliseconds) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(Step));
    }
}

int UnreadInputWaiting() {
    for (int i = head; i < tail; ++i)
        if (!IsBlank(buffer[i])) return 1;
    if (endOfInput) return 1;  // the next read ends the program; stop what is running
    const StandardInputState state = PollStandardInput();
    if (state == StandardInputState::Empty) return 0;
    if (state == StandardInputState::CountsAsWaiting) return 1;
    // Bytes (or the end) are there: take them in, so that a lone line end is not
    // mistaken for a command. The read does not block now.
    if (!FillBuffer()) return 1;
    for (int i = head; i < tail; ++i)
        if (!IsBlank(buffer[i])) return 1;
    return 0;
}

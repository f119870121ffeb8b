// The settings an interface may change while the engine runs. One table
// serves both front ends: UCI announces each entry as an "option name ..."
// line and takes "setoption", xboard announces it as a "feature option=..."
// line and takes "option NAME=VALUE". An entry says once what its value may
// be, how to read the value in force and how to put a new one into effect;
// the front ends only word the announcements and the refusals.
//
// Nothing here writes Tarnsel.ini: a value set by the interface lasts for
// the run.
#pragma once

#include <cstdint>

enum class OptionType {
    Check,   // on or off: UCI "check" (true/false), xboard "-check" (1/0)
    Spin,    // a whole number from min to max
    Path,    // one word of at most max characters (a folder): UCI "string", xboard "-path"
    Button,  // no value: pressing it does something
};

// A value as the front end read it: the number for Check (0 or 1) and Spin,
// the text for Path.
struct OptionValue {
    int64_t number;
    const char* text;
};

struct EngineOption {
    const char* uciName;     // nullptr: not offered over UCI
    const char* xboardName;  // nullptr: not offered over xboard
    OptionType type;
    int64_t min, max;        // Spin: the range; Path: max is the longest value
    // What UCI's refusal of a value of the wrong form says the option wants
    // (the value follows it).
    const char* uciWants;
    // The value in force: the number of a Check or Spin (a setting of the
    // configuration file may be fractional or out of range), the text of a Path.
    double (*number)();
    const char* (*text)();
    // Puts a value of the right form and range into effect; returns nullptr
    // when it took effect, else why not (the old value stays).
    const char* (*apply)(const OptionValue& value);
};

extern const EngineOption EngineOptions[];
extern const int EngineOptionCount;

// The entry of that name: UCI compares names without regard to case,
// xboard exactly as announced. nullptr when there is none.
const EngineOption* FindUciOption(const char* name);
const EngineOption* FindXboardOption(const char* name);

// The number in force of a Check or Spin, brought inside min..max and
// rounded to the nearest whole number (a NaN is min).
int64_t OptionNumberInForce(const EngineOption& option);

// Reads text as a value of the option: a Check takes trueText or falseText
// (UCI "true"/"false" without regard to case, xboard "1"/"0"), a Spin a
// decimal number in its range, a Path one word of at most max characters.
// False, with value untouched, for anything else.
bool ReadOptionValue(const EngineOption& option, const char* text, bool uciCheckWords, OptionValue& value);

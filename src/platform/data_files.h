// Where the engine finds its data files. The working folder comes first; an
// installed engine also has a data folder of its own, "../share/tarnsel"
// from the folder of its program ("../share/games/tarnsel" for a program in
// a folder "games", as Debian installs games), so that an install under any
// prefix (and a program started from an empty folder) finds its books and its
// default settings there.
#pragma once

#include <cstdio>

// The path of name in the installed data folder (share/tarnsel/ beside the
// program's folder, share/games/tarnsel/ beside games/), in path (size bytes).
// False when the program's own location is unknown or the path does not fit.
bool InstalledDataFile(const char* name, char* path, int size);

// The same for the program whose resolved path path holds: path is rewritten
// into the path of name in that program's data folder.
bool DataFileBesideProgram(const char* name, char* path, int size);

// Opens name in the working folder, or else its installed copy, for reading
// (regular files only: a FIFO or folder of the name is never waited on and
// gives nullptr); nullptr when neither opens.
std::FILE* OpenDataFile(const char* name, const char* mode);

// The running program's own path, in path (size bytes); false when unknown or
// too long. (One implementation per operating system.)
bool ExecutablePath(char* path, int size);

// Files read at start-up and files written whole, over the operating
// system's own calls. The build compiles one implementation: posix/ or
// windows/.
#pragma once

#include <cstdio>
#include <string>

// Opens an existing regular file for reading (mode "r" or "rb"). A FIFO, a
// device or a folder of that name is refused without waiting on it (opening
// a FIFO for reading would block until a writer came). nullptr when refused
// or not opened; then errno is ENOENT for a missing file and notRegular (if
// given) tells a name that is there but names no regular file.
std::FILE* OpenRegularFile(const char* path, const char* mode, bool* notRegular = nullptr);

// A file written under a name of its own in the target's folder and renamed
// over the target only when it is complete, so that a failed write (a full
// disk, say) leaves the old file as it was.
//
// Creates the new file for binary writing; nullptr (with the reason) when it
// cannot be made. tempPath receives its name.
std::FILE* CreateFileBeside(const char* target, std::string& tempPath, std::string& reason);
// Flushes the file to the disk, closes it and puts it in the target's place,
// replacing an existing target. On any failure the file is removed, the
// target left untouched and false returned with the reason.
bool ReplaceWithFile(std::FILE* file, const std::string& tempPath, const char* target, std::string& reason);
// Closes and removes a file that is not to be kept.
void DiscardFile(std::FILE* file, const std::string& tempPath);

// The operating system's part of the above.
// Writes what the system holds of the file to the disk; false with errno set.
bool SyncFileToDisk(std::FILE* file);
// Renames from to to, replacing an existing to; false with the reason.
bool RenameReplacing(const char* from, const char* to, std::string& reason);

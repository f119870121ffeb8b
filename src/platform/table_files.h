// The operating system's side of reading endgame table files, used only by
// the access code in tablebase_access.cpp. The build compiles one
// implementation: posix/ (open, pread, opendir) or windows/ (CreateFile,
// ReadFile at an offset, FindFirstFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using TableFileHandle = intptr_t;
constexpr TableFileHandle NoTableFile = -1;

// Opens a regular file for reading; NoTableFile with the reason otherwise.
TableFileHandle OpenTableFile(const char* path, std::string& reason);
// Reads exactly length bytes at offset; false when the file holds fewer.
bool ReadTableFile(TableFileHandle file, void* buffer, size_t length, uint64_t offset);
bool TableFileSize(TableFileHandle file, uint64_t& size);
void CloseTableFile(TableFileHandle file);

enum class FolderState { Listed, Missing, Unreadable };
// The names in the folder (files and others alike); the reason when it
// cannot be read.
FolderState ListTableFolder(const char* folder, std::vector<std::string>& names, std::string& reason);

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace wakeline {

struct FileReadResult {
    bool isPresent = false;  // false when nothing is at the path; error stays clear then
    bool opened = false;     // the file was opened: an error is then its status's or a read's
    std::string bytes;
    std::error_code error;  // set when something is there but cannot be read (a folder, no access)
};

// Reads at most byteLimit + 1 bytes, so a caller can tell a file that is too large without
// holding all of it (a path from outside may point at anything, even an endless device). One
// open and a status of the open file, no look-up by name: a first load reads dozens of files.
FileReadResult readWholeFile(const std::filesystem::path& file, std::size_t byteLimit);

}  // namespace wakeline

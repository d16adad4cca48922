// One fuzz input that carries the three files of a table and a script of
// public operations on them, so that damaged tables, memo files and index
// files meet the engine together, the way a user's program meets them.
//
// The bytes: a flags byte (kShared: open shared; kCurrentIndex: the index's
// state is made to name this table file, so its keys are used as they are
// instead of rebuilt; kExact, kDeleted: those settings on), then the table,
// the memo file and the index file, each as a 2-byte little-endian length
// and that many bytes (a length of 0: no such file), then the script, one
// operation a byte with its arguments in the bytes that follow (see
// files_input.cpp). Lengths beyond the input take what is left.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

constexpr uint8_t kShared = 1;
constexpr uint8_t kCurrentIndex = 2;
constexpr uint8_t kExact = 4;
constexpr uint8_t kDeleted = 8;

// The input for these files, flags and script (without the first byte that
// chooses this kind of input).
std::string packFilesInput(uint8_t flags, const std::string& dbf, const std::string& dbt, const std::string& cdx,
                           const std::string& script);

// Writes the files into the current folder as fuzz.dbf, fuzz.dbt and
// fuzz.cdx (removing what an earlier input left), opens the table and runs
// the script until it ends or an operation fails with a run-time error; then
// closes every table, as a process ending on that error would. Throws only
// rt::Error.
void runFilesInput(const std::string& input);

}  // namespace fuzz

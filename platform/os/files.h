// Files named as the system names them: Windows-1252 texts that may use
// "\" or "/" between folders. On disk names are UTF-8. A name is found
// without regard to case when no file has exactly that name, as on the
// Windows file system; a new file takes the name as given.
#pragma once

#include <string>
#include <vector>

namespace os {

// The UTF-8 path on disk for a system name: separators turned to "/", each
// part that has no exact match replaced by an entry of its folder that
// matches without regard to case (Windows-1252 case pairs). Parts that
// exist nowhere stay as given, so the result also names a new file.
std::string diskPath(const std::string& name);

// The name as the disk writes it (UTF-8, "/" between folders) without a
// look at the disk: what diskPath gives when a file has exactly that name.
// For callers that open or examine the file at once and look for it with
// diskPath only when no file has that exact name (ENOENT), saving a look.
std::string exactDiskPath(const std::string& name);

// FILE: true when a file (or folder) of that name exists.
bool fileExists(const std::string& name);

// True when a file (or folder) of any of `names`, which all lie in one
// folder, exists: FILE of each, with one look through the folder for the
// names that have no exact match.
bool anyFileExists(const std::vector<std::string>& names);

// FERASE: deletes the file; 0 on success, -1 on failure (errno kept).
int fileErase(const std::string& name);

// FRENAME: renames `from` to `to`; 0 on success, -1 on failure.
int fileRename(const std::string& from, const std::string& to);

// A second name `to` for the file `from` (a hard link: both names reach the
// same data); 0 on success, -1 when `to` exists or the link fails.
int fileLink(const std::string& from, const std::string& to);

// Which file the name reaches, whatever its name: "device:inode" in decimal
// ("" when there is none).
std::string fileIdentity(const std::string& name);

// True when both names exist and reach the same file (one file under two
// names); false otherwise.
bool sameFile(const std::string& a, const std::string& b);

// Waits until the names in the folder that holds `name` (renames, deletions
// and links done there) are on the disk. False when that failed.
bool syncFolderOf(const std::string& name);

// MEMOWRIT: creates or empties the file, writes the text and one byte 26
// (end of file). True when everything was written.
bool memoWrit(const std::string& name, const std::string& text);

// The whole file's bytes; false when it cannot be read.
bool readFile(const std::string& name, std::string& bytes);

// GETCURRENTFOLDER: the working folder (Windows-1252), no trailing
// separator except at the root.
std::string currentFolder();

// GETTEMPFOLDER: the folder for temporary files ($TMPDIR, else "/tmp"),
// without a trailing separator.
std::string tempFolder();

}  // namespace os

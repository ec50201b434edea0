#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file saves for the files a user owns (level sets, hiscore tables).

enum class ExistingFile {
    // A file the user made read-only stays untouched (error 70), and a rewrite keeps the old
    // file's permissions.
    Respect,
    // Replaced whatever its permissions, the new file gets the default ones.
    Replace,
};

// Writes bytes to a hidden temporary file beside path (".<name>.saving-XXXXXX"), flushes it
// to disk and renames it over path. A crash or a full disk never leaves a part-written file:
// either the old file or the complete new one. The temporary files that killed saves left
// in the folder go at the next save there. A symbolic link is followed, so the link stays.
// Throws VbError naming the file: 76 Path not found, 70 Permission denied, 61 Disk full, 75
// other failures (the target is a folder, a pipe or a device, a file stands where a folder
// should, the file-size limit).
void writeFileAtomically(const std::string& path, std::string_view bytes,
                         ExistingFile existing = ExistingFile::Respect);

// The temporary files of saves in path's folder that no running save holds and that are
// ours (what killed saves of this user left). The next save there removes them; listed for
// the tests and tools.
std::vector<std::string> abandonedSaveFiles(const std::string& path);

// Descriptions of the file error numbers used here (the standard ones and 61 "Disk full").
std::string fileErrorDescription(int number);

// The text of a failure (errno err) to write, make or fill the file or folder at path, in
// the form the saves above use: "Disk full: "<path>"", "Permission denied: ...", "Path not
// found: ...", "Path/File access error: "<the part of path that is a file>" is a file, not a
// folder", else "Path/File access error: "<path>" (<the system's words>)". The system's
// words also follow where the description does not say it all (a read-only file system, a
// disk quota).
std::string fileWriteErrorText(int err, const std::string& path);

// Why a new file could not be made at path, for writers whose own library hides the cause:
// found by making one there (created, a few bytes written and flushed, removed again). When
// that works now, "Path/File access error: "<path>" cannot be made"; when something that is
// no file stands there, what it is ("... is a folder, not a file").
std::string newFileFailureText(const std::string& path);

// For the start of each program: a write past the file-size limit (ulimit -f) fails with
// "File too large" like any failing write, where the signal it raises would end the
// process at once and leave its temporary file.
void failWritesPastTheFileSizeLimit();

// Test hooks. The next write fails with a full disk after this many bytes reached the
// temporary file (reset by the failing write). The second runs once the temporary file is
// complete, before it takes the file's place (a test kills the process there).
void failNextWriteAfterForTesting(std::size_t bytes);
void beforeSaveRenameForTesting(std::function<void()> hook);

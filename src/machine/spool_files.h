#pragma once
// Directories that a mailer and the league tool share: listing them, making them, taking a
// mailer's busy flag and moving a file aside. Failures throw Failure as the DOS file services do.
#include <string>
#include <string_view>
#include <vector>

namespace mq::machine {

// The names of the regular files in `dir`, sorted byte by byte.
std::vector<std::string> ListFiles(const std::string& dir);
bool IsDirectory(const std::string& path);
// Makes the directory and every missing one above it.
void MakeDirectories(const std::string& path);
// Creates the file with `contents` when nothing has that name yet; false when something has.
bool CreateExclusive(const std::string& path, std::string_view contents);
// Moves the file into `dir` under its own name, or with ".1", ".2", ... after it when that name is
// taken: nothing there is ever replaced. Into another file system the file is copied and flushed
// before the original goes. Gives the new path.
std::string MoveAside(const std::string& path, const std::string& dir);
// Gives the file `existing` a second name, `path`, which nothing may have yet: a hard link, or a
// copy where the file system has none. Nothing is flushed: a name lost in a crash is only a file
// the mailer does not find.
void LinkOrCopy(const std::string& existing, const std::string& path);
// The path from the root, for a name relative to the current directory.
std::string AbsolutePath(const std::string& path);

}  // namespace mq::machine

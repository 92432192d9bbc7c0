#pragma once
// DOS-style paths on this platform: "\" and "/" separate directories, a drive letter "X:" maps to
// the directory in QLWORK_DRIVE_X, and a path that does not exist as written is matched component
// by component ignoring letter case (the first match in sorted order wins).
#include <string>
#include <string_view>

namespace mq::machine {

// The host path for a DOS-style path. A path that matches nothing comes back with the
// separators and the drive mapped, so that a new file is created with the name as spelled.
// Throws Failure (err::kPathNotFound) naming the variable when a drive letter is not mapped.
std::string ResolveDosPath(std::string_view dos_path);

}  // namespace mq::machine

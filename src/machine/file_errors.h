#pragma once
// How an operating-system error of a file operation becomes one of the door's error numbers.
#include <string>
#include <string_view>

namespace mq::machine {

// ENOSPC/EDQUOT -> 61, EACCES/EPERM/EROFS -> 70, ENOENT/ENOTDIR -> 76, anything else -> 75.
int FileErrorNumber(int os_error);
// Throws Failure(FileErrorNumber(os_error), 0, "<what> <path>: <system text>").
[[noreturn]] void ThrowFileFailure(int os_error, std::string_view what, const std::string& path);
// As ThrowFileFailure for a file that could not be opened or created. When the rights refuse it,
// the cause also names the owner of the file (of its directory when it is not there) and the
// user the door runs as: "... Permission denied (the file belongs to root; the door runs as bbs)".
[[noreturn]] void ThrowOpenFailure(int os_error, std::string_view what, const std::string& path);
// The user's name, or "uid N" for a number with no name.
std::string UserNameOf(unsigned uid);
// As ThrowFileFailure, with an explicit error number.
[[noreturn]] void ThrowFileFailureAs(int error_number, int os_error, std::string_view what,
                                     const std::string& path);

}  // namespace mq::machine

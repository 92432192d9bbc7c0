#pragma once
// Copies bytes from one open file to another: by the kernel's copy (copy_file_range, which shares
// the blocks where the file system can, as a reflink does), or by reads and writes where the
// kernel refuses it for these two files.
#include <sys/types.h>

#include <cstdint>
#include <string_view>

namespace mq::machine {

// The kernel's copy, as copy_file_range takes it.
using KernelCopy = ssize_t (*)(int from, off64_t* from_offset, int to, off64_t* to_offset,
                               size_t length, unsigned flags);

// Writes every byte at the file offset of `fd`; returns 0 or the error number of the failed write.
int WriteAll(int fd, std::string_view bytes);
// The same at `offset`, the file offset left where it was.
int WriteAllAt(int fd, std::string_view bytes, int64_t offset);

// CopyFileBytes gives this when `from` ends before `length` bytes are copied.
inline constexpr int kSourceEnded = -1;

// Copies `length` bytes of `from` from `offset` on to `to` at its file offset, which moves on;
// the file offset of `from` stays. `kernel_refused` is set once the kernel refuses the copy
// (another file system, a file system without it, an old kernel), and from then on the bytes go
// by reads and writes. Returns 0, kSourceEnded, or the error number of a failed read or write.
int CopyFileBytes(int from, int64_t offset, int to, int64_t length, bool& kernel_refused,
                  KernelCopy copy);
int CopyFileBytes(int from, int64_t offset, int to, int64_t length, bool& kernel_refused);

}  // namespace mq::machine

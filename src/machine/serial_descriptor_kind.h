#pragma once
// What an inherited descriptor is, for choosing how to treat the caller's line.
namespace mq::machine {

bool IsOpenDescriptor(int fd);
bool IsSocketDescriptor(int fd);
// An open terminal, socket or pipe: something a caller can be on (not /dev/null, not a file).
bool IsLineDescriptor(int fd);
bool StandardInputIsLine();

}  // namespace mq::machine

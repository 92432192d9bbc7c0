#pragma once
// What an inherited descriptor is, for choosing how to treat the caller's line.
namespace mq::machine {

bool IsOpenDescriptor(int fd);
bool IsSocketDescriptor(int fd);

}  // namespace mq::machine

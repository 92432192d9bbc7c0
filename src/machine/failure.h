#pragma once
// The one exception type for failures met below the door's error path. The door catches it once,
// at the top, and reports it with its error number and location (the error screen, QLWORK.ERR).
#include <stdexcept>
#include <string>

#include "machine/error_table.h"

namespace mq::machine {

class Failure : public std::runtime_error {
 public:
  // location 0 means "not known here": an outer layer that knows the place may set it.
  Failure(int error_number, int location, const std::string& detail)
      : std::runtime_error(detail), error_number_(error_number), location_(location) {}

  int error_number() const { return error_number_; }
  int location() const { return location_; }
  void set_location(int location) { location_ = location; }

 private:
  int error_number_;
  int location_;
};

// Runs fn; a Failure without a location leaves it carrying `location`.
template <typename Fn>
decltype(auto) AtLocation(int location, Fn&& fn) {
  try {
    return fn();
  } catch (Failure& failure) {
    if (failure.location() == 0) failure.set_location(location);
    throw;
  }
}

}  // namespace mq::machine

#pragma once
// What a routine that ends in the door's error path reports: the error number of its Failure.
#include <functional>

#include "machine/failure.h"

namespace mq::testing {

// The error number of the Failure that fn throws, 0 when it throws none.
inline int ErrorNumberOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const machine::Failure& failure) {
    return failure.error_number();
  }
  return 0;
}

}  // namespace mq::testing

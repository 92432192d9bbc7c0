/*
 * Runs the call's body and turns an exception that escapes it into one ErrorAbort with an error
 * number, a location and, where known, a detail.
 */
#include "door/door_run.h"

#include <new>

#include "door/door_exit.h"
#include "machine/failure.h"
#include "machine/locations.h"

namespace mq::door {

void RunDoor(DoorContext& ctx, const std::function<void()>& body) {
  try {
    body();
  } catch (const machine::Failure& failure) {
    // Location 0 means that the failure names no place, so the library's general one stands in.
    int16_t where = failure.location() != 0 ? static_cast<int16_t>(failure.location())
                                            : machine::location::kDoorLibrary;
    ErrorAbort(ctx, static_cast<int16_t>(failure.error_number()), where, failure.what());
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so its handler must stay above the general one
    // to keep its own error number.
    ErrorAbort(ctx, machine::err::kOutOfMemory, machine::location::kDoorLibrary);
  } catch (const std::exception& other) {
    ErrorAbort(ctx, machine::err::kIllegalFunctionCall, machine::location::kDoorLibrary,
               other.what());
  }
}

}  // namespace mq::door

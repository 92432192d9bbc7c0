#pragma once
// The texts of the door's error numbers, as the error screen shows them.
#include <string_view>

namespace mq::door {

std::string_view ErrorText(int error_number);

}  // namespace mq::door

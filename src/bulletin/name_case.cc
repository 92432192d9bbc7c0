/*
 * Gives a name ordinary capitals in place, then raises a closing numeral again, since the first
 * pass has put its later letters in small ones.
 */
#include "bulletin/name_case.h"

#include <string_view>

#include "machine/machine_routines.h"

namespace mq::bulletin {

namespace {

constexpr std::string_view kSuffixes[] = {" Ii", " Iii", " Iv"};

bool EndsInSuffix(const std::string& name) {
  for (std::string_view suffix : kSuffixes) {
    if (name.ends_with(suffix)) return true;
  }
  return false;
}

bool HasSecondBlank(const std::string& name) {
  size_t first = name.find(' ');
  return first != std::string::npos && name.find(' ', first + 1) != std::string::npos;
}

}  // namespace

void NameCase(std::string& name) {
  machine::ProperCaseInPlace(name);
  // Two blanks are required: "smith ii" stays "Smith Ii", while "john smith ii" becomes "John
  // Smith II".
  if (!EndsInSuffix(name) || !HasSecondBlank(name)) return;
  for (size_t i = name.rfind(' ') + 1; i < name.size(); ++i) {
    if (name[i] >= 'a' && name[i] <= 'z') name[i] = static_cast<char>(name[i] - 'a' + 'A');
  }
}

}  // namespace mq::bulletin

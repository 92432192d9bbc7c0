#pragma once
// Ordinary name capitalisation for names entering the top-ten list.
#include <string>

namespace mq::bulletin {

// Each word starts with a capital and goes on in small letters (ProperCaseInPlace); a name of
// three or more words ending in the suffix II, III or IV keeps that suffix in capitals.
void NameCase(std::string& name);

}  // namespace mq::bulletin

#pragma once
// The caller that the format tests' sample files describe, and the check of a parsed call against
// rows of {field, member, expected}: a row without a value expects the sample caller's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "dropfile/call_record.h"

namespace mq::dropfile::testing {

// JOHN SMITH of SPRINGFIELD, on COM2 at 9600 to node 3 with 60 minutes left, as most sample files
// give him; what the short formats do not carry is as their readers set it at 10:10 (a first
// call, last on 01-01-80). Each format's test names the fields its file gives otherwise.
inline const CallRecord& SampleCaller() {
  static const CallRecord caller = [] {
    CallRecord c;
    c.UserName = "JOHN SMITH";
    c.FirstName = "JOHN";
    c.LastName = "SMITH";
    c.City = "SPRINGFIELD";
    c.HomePhone = "217-555-1212";
    c.Password = "SECRET";
    c.BirthDate = "01/01/70";
    c.UserRecordNumber = 12;
    c.SecurityLevel = 50;
    c.TimesOn = 1;
    c.LastCallDate = "01-01-80";
    c.ExpertMode = "N";
    c.PageLength = 24;
    c.Protocol = "Z";
    c.LastFileScanDate = "12/20/93";
    c.Uploads = 10;
    c.Downloads = 20;
    c.ComPort = 2;
    c.ComPortText = "COM2";
    c.BaudText = "9600";
    c.DteRateText = "9600";
    c.LocalMode = 0;
    c.NodeNumber = 3;
    c.ErrorCorrected = 1;
    c.ColorMode = -1;
    c.AnsiTerminal = -1;
    c.LocalScreen = -1;
    c.TimeLeftAtEntry = 60;
    c.LogonTime = "10:10";
    c.LogonMinutes = 610;
    c.DropBbsName = "MARBLE BBS";
    return c;
  }();
  return caller;
}

// One field of a parsed call: its name, its member, and the value expected there (none: the
// sample caller's).
struct FieldRow {
  using Member =
      std::variant<std::string CallRecord::*, int16_t CallRecord::*, int32_t CallRecord::*>;
  using Value = std::variant<std::monostate, std::string, int64_t>;

  const char* field;
  Member member;
  Value expected = {};
};

inline void ExpectFields(const CallRecord& call, const std::vector<FieldRow>& rows) {
  for (const FieldRow& row : rows) {
    std::visit(
        [&](auto member) {
          using Held = std::remove_cvref_t<decltype(call.*member)>;
          using Expected =
              std::conditional_t<std::is_same_v<Held, std::string>, std::string, int64_t>;
          Expected expected = SampleCaller().*member;
          if (!std::holds_alternative<std::monostate>(row.expected)) {
            const Expected* own = std::get_if<Expected>(&row.expected);
            ASSERT_NE(own, nullptr) << row.field << ": the row's value is of another kind";
            expected = *own;
          }
          const Expected read = call.*member;
          EXPECT_EQ(read, expected) << row.field;
        },
        row.member);
  }
}

}  // namespace mq::dropfile::testing

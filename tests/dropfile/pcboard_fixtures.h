#pragma once
// Fixtures of the PCBoard files, built from field tables (offset, bytes) so that a test shows the
// value of every field it relies on. The bytes are laid out here by hand, independently of the
// door's own record code. Bytes no field covers get a fill pattern, so that a test can tell
// whether the door gave them back unchanged.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mq::dropfile::fixtures {

struct Field {
  size_t offset;
  std::string bytes;
};

inline Field Text(size_t offset, size_t width, std::string_view value, char pad = ' ') {
  std::string bytes(value.substr(0, width));
  bytes.resize(width, pad);
  return {offset, bytes};
}
inline Field Nul(size_t offset, size_t width, std::string_view value) {
  return Text(offset, width, value, '\0');
}
inline Field Byte(size_t offset, int value) {
  return {offset, std::string(1, static_cast<char>(value))};
}
inline Field Int16(size_t offset, int value) {
  return {offset, {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}};
}
inline Field Int32(size_t offset, int64_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return {offset, bytes};
}

// A record of `size` bytes: the fill pattern (seeded) with the fields laid over it.
inline std::string Record(size_t size, const std::vector<Field>& fields, int seed = 1) {
  std::string record(size, '\0');
  for (size_t i = 0; i < size; ++i)
    record[i] = static_cast<char>(0x80 + (i * 7 + seed * 13) % 0x7F);
  for (const Field& field : fields) record.replace(field.offset, field.bytes.size(), field.bytes);
  return record;
}

inline std::vector<uint8_t> Bytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A fields table with some rows replaced (same offset) or added.
inline std::vector<Field> With(std::vector<Field> fields, const std::vector<Field>& changes) {
  for (const Field& change : changes) {
    bool replaced = false;
    for (Field& field : fields) {
      if (field.offset == change.offset) field = change, replaced = true;
    }
    if (!replaced) fields.push_back(change);
  }
  return fields;
}

// PCBOARD.SYS of a remote call by JOHN SMITH, user record 3.
inline std::vector<Field> PcboardSysFields() {
  return {
      Text(0, 2, "-1"),
      Text(2, 2, " 0"),
      Text(4, 2, "-1"),
      Text(6, 2, " 0"),
      Text(8, 1, " "),
      Text(9, 2, "-1"),
      Text(11, 1, "Y"),
      Text(12, 1, "U"),
      Text(13, 5, "38400"),
      Text(18, 5, "14400"),
      Int16(23, 3),
      Text(25, 15, "JOHN"),
      Text(40, 12, "SECRET"),
      Int16(52, 600),
      Int16(54, 12),
      Text(56, 5, "10:00"),
      Int16(61, 60),
      Int16(63, 50),
      Byte(65, 2),
      Text(80, 4, ".FRE"),
      Text(84, 25, "JOHN SMITH"),
      Int16(109, 45),
      Byte(111, 2),
      Text(125, 1, "2"),
  };
}

// User record 3 of PCBoard's user file for the same caller.
inline std::vector<Field> UserRecordFields() {
  return {
      Text(0, 25, "JOHN SMITH"),
      Text(25, 24, "HOMETOWN, ST"),
      Text(61, 13, "555-123-4567"),
      Text(74, 13, "555-765-4321"),
      Text(87, 6, "931224"),
      Text(98, 1, "N"),
      Text(99, 1, "Z"),
      Text(101, 6, "931220"),
      Byte(107, 20),
      Int16(108, 42),
      Byte(110, 23),
      Int16(111, 7),
      Int16(113, 9),
      Text(123, 30, "LIKES TRIVIA"),
      Int16(183, 100),
      Text(185, 6, "941231"),
  };
}

// USERS.SYS of the same caller; the alias fields only count from version 1500.
inline std::vector<Field> UsersSysFields(int version) {
  return {
      Int16(0, version),
      Byte(39, 0),
      Nul(40, 26, "JOHN SMITH"),
      Nul(66, 25, "HOMETOWN, ST"),
      Nul(91, 13, "SECRET"),
      Nul(104, 14, "555-123-4567"),
      Nul(118, 14, "555-765-4321"),
      Int16(132, 34320),
      Text(134, 6, "09:15"),
      Byte(140, 1),
      Text(141, 1, "Z"),
      Int16(145, 20),
      Int16(147, 42),
      Byte(149, 23),
      Int16(150, 7),
      Int16(152, 9),
      Int32(154, 102400),
      Nul(158, 31, "LIKES TRIVIA"),
      Int16(220, 100),
      Int16(222, 34698),
      Int16(226, 3),
      Int32(228, 5000000),
      Int32(232, 250000),
      Byte(236, 0),
      Int32(250, 120),
      Int32(254, 11),
  };
}
inline std::vector<Field> AliasFields(int flag, std::string_view alias) {
  return {Byte(258, flag), Nul(259, 26, alias)};
}

// PCBOARD.DAT with `count` lines: line 29 the user file, line 78 the exit-to-DOS switch.
inline std::string PcboardDatText(std::string_view users_file, std::string_view line78 = "0",
                                  int count = 119) {
  std::string text;
  for (int line = 1; line <= count; ++line) {
    if (line == 29) {
      text += users_file;
    } else if (line == 78) {
      text += line78;
    } else {
      text += "LINE " + std::to_string(line);
    }
    text += "\r\n";
  }
  return text;
}

// An environment variable set for the object's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
};

}  // namespace mq::dropfile::fixtures

#include "dropfile/pcboard_user_file.h"

#include <algorithm>

#include "dropfile/text_rules.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/record_file.h"

namespace mq::dropfile {

// The fields of a user record the door uses (offsets within the 400-byte record); all other
// bytes go back as read.
//
//   off wid  field                         off wid  field
//    25  24  city                          108   2  times on
//    61  13  business or data phone        110   1  page length (a byte)
//    74  13  home or voice phone           111   2  uploads
//    87   6  last date on, yymmdd          113   2  downloads
//    98   1  expert mode                   123  30  comment
//    99   1  default protocol              183   2  minutes on-line
//   101   6  last new-files scan date      185   6  expiration date, yymmdd
//   107   1  security level (a byte)

namespace {

struct TextField {
  size_t offset;
  size_t width;
  std::string CallRecord::*member;
  bool trimmed;
};

// The texts of kind 1 read and written alike (the last date on has its own form).
constexpr TextField kTexts[] = {
    {25, 24, &CallRecord::City, true},      {61, 13, &CallRecord::DataPhone, true},
    {74, 13, &CallRecord::HomePhone, true}, {98, 1, &CallRecord::ExpertMode, false},
    {99, 1, &CallRecord::Protocol, false},  {101, 6, &CallRecord::LastFileScanDate, false},
    {123, 30, &CallRecord::Comment, false}, {185, 6, &CallRecord::ExpirationDate, false},
};

constexpr size_t kLastDate = 87, kDateWidth = 6, kFileScanDate = 101, kExpiration = 185;
constexpr size_t kSecurity = 107, kTimesOn = 108, kPageLength = 110;
constexpr size_t kUploads = 111, kDownloads = 113, kMinutesOnLine = 183;

// A text field as the door reads it.
std::string TextOf(ConstBytes image, const TextField& field) {
  std::string text = GetText(image, field.offset, field.width);
  return field.trimmed ? Trim(text) : text;
}

void TakeAll(ConstBytes image, CallRecord& call) {
  for (const TextField& field : kTexts) call.*field.member = TextOf(image, field);
  call.SecurityLevel = GetByte(image, kSecurity);
  call.TimesOn = GetInt16(image, kTimesOn);
  call.PageLength = GetByte(image, kPageLength);
  call.Uploads = GetInt16(image, kUploads);
  call.Downloads = GetInt16(image, kDownloads);
  call.ElapsedTimeOn = GetInt16(image, kMinutesOnLine);
}

// PCBoard pads its texts with blanks; a text that comes from USERS.SYS may bring NUL padding.
std::string BlankPadded(std::string text) {
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

// Puts the text into the field unless the field already reads as that text, so that bytes the
// call did not change go back as read.
void UpdateText(MutableBytes image, const TextField& field, const std::string& text) {
  if (text != TextOf(image, field)) PutText(image, field.offset, field.width, BlankPadded(text));
}

void TakeDates(ConstBytes image, CallRecord& call) {
  call.LastFileScanDate = GetText(image, kFileScanDate, kDateWidth);
  call.ExpirationDate = GetText(image, kExpiration, kDateWidth);
}

}  // namespace

int64_t UserRecordOffset(int16_t record_number) {
  if (record_number < 1) {
    throw machine::Failure(machine::err::kBadRecordNumber, 0,
                           "user record number " + std::to_string(record_number));
  }
  return int64_t{record_number - 1} * int64_t{kPcboardUserRecordSize};
}

std::string LastDateFromUserFile(std::string_view yymmdd) {
  std::string date = Trim(yymmdd);
  if (date.empty()) return {};
  return Mid(date, 3, 2) + "-" + Mid(date, 5, 2) + "-" + Mid(date, 1, 2);
}

std::string LastDateForUserFile(std::string_view mm_dd_yy) {
  return Mid(mm_dd_yy, 7, 2) + Mid(mm_dd_yy, 1, 2) + Mid(mm_dd_yy, 4, 2);
}

void ParseUserRecord(ConstBytes image, int16_t drop_file_kind, CallRecord& call) {
  if (image.size() < kPcboardUserRecordSize) {
    throw machine::Failure(machine::err::kInputPastEnd, 0,
                           "user record of " + std::to_string(image.size()) + " bytes, not 400");
  }
  ConstBytes record = image.first(kPcboardUserRecordSize);
  if (drop_file_kind == kUsersSys) {
    TakeDates(record, call);
  } else {
    TakeAll(record, call);
  }
  call.LastCallDate = LastDateFromUserFile(GetText(record, kLastDate, kDateWidth));
  call.UserRecordImage.assign(record.begin(), record.end());
}

std::vector<uint8_t> ApplyUserRecord(const CallRecord& call) {
  uint8_t security = FitByte(call.SecurityLevel, "SecurityLevel");
  uint8_t page_length = FitByte(call.PageLength, "PageLength");
  std::vector<uint8_t> image = call.UserRecordImage;
  if (image.size() != kPcboardUserRecordSize) {
    throw machine::Failure(machine::err::kBadFileNumber, 0, "no user record was read");
  }
  for (const TextField& field : kTexts) UpdateText(image, field, call.*field.member);
  if (call.LastCallDate != LastDateFromUserFile(GetText(image, kLastDate, kDateWidth))) {
    PutText(image, kLastDate, kDateWidth, BlankPadded(LastDateForUserFile(call.LastCallDate)));
  }
  PutByte(image, kSecurity, security);
  PutInt16(image, kTimesOn, call.TimesOn);
  PutByte(image, kPageLength, page_length);
  PutInt16(image, kUploads, Low16(call.Uploads));
  PutInt16(image, kDownloads, Low16(call.Downloads));
  return image;
}

namespace {

// DOS ignores blanks after a name; PCBOARD.DAT may carry some.
std::string UserFileHostPath(const CallRecord& call) {
  return machine::ResolveDosPath(TrimRight(call.UsersFilePath));
}

}  // namespace

void ReadPcboardUserRecord(CallRecord& call) {
  int64_t offset = UserRecordOffset(call.UserRecordNumber);
  std::vector<uint8_t> image;
  try {
    image = machine::ReadRecordAt(UserFileHostPath(call), offset, kPcboardUserRecordSize);
  } catch (machine::Failure& failure) {
    if (failure.error_number() != machine::err::kInputPastEnd) throw;
    throw machine::Failure(machine::err::kBadRecordNumber, failure.location(),
                           "user record " + std::to_string(call.UserRecordNumber) +
                               " is beyond the end of " + call.UsersFilePath);
  }
  ParseUserRecord(image, call.DropFileKind, call);
}

void WritePcboardUserRecord(const CallRecord& call, ConstBytes image) {
  machine::WriteRecordAt(UserFileHostPath(call), UserRecordOffset(call.UserRecordNumber), image);
}

}  // namespace mq::dropfile

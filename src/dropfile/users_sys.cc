#include "dropfile/users_sys.h"

#include "dropfile/pcboard_dat.h"
#include "dropfile/pcboard_sys.h"
#include "dropfile/pcboard_user_file.h"
#include "dropfile/text_rules.h"
#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/record_file.h"

namespace mq::dropfile {

// USERS.SYS, one record; numbers little-endian two's complement, texts end with NUL bytes.
//
//   off wid  field                         off wid  field
//     0   2  version                       154   4  bytes downloaded today
//     2  37  not interpreted               158  31  user comment
//    39   1  updated flag (the door: 1)    189  31  not interpreted
//    40  26  name                          220   2  minutes on-line
//    66  25  city                          222   2  registration expiry, day number
//    91  13  password                      224   2  not used by the door
//   104  14  business or data phone        226   2  last conference
//   118  14  home or voice phone           228   4  total bytes downloaded
//   132   2  last date on, day number      232   4  total bytes uploaded
//   134   6  last time on "hh:mm "         236   1  delete flag (a byte)
//   140   1  expert mode (byte 1 = on)     237  13  not interpreted
//   141   1  default protocol              250   4  messages read
//   142   3  not interpreted               254   4  messages left
//   145   2  security level                --- 285-byte form only ---
//   147   2  times on                      258   1  alias flag (the character "0" = none)
//   149   1  page length (a byte)          259  26  alias
//   150   2  uploads
//   152   2  downloads

namespace {

constexpr size_t kUpdated = 39, kName = 40, kCity = 66, kPassword = 91;
constexpr size_t kDataPhone = 104, kHomePhone = 118, kPhoneWidth = 14;
constexpr size_t kLastTimeOn = 134, kExpert = 140, kProtocol = 141, kSecurity = 145;
constexpr size_t kTimesOn = 147, kPageLength = 149, kUploads = 150, kDownloads = 152;
constexpr size_t kDailyBytes = 154, kComment = 158, kMinutesOnLine = 220, kExpiry = 222;
constexpr size_t kLastConference = 226, kTotalDownload = 228, kTotalUpload = 232;
constexpr size_t kDeleteFlag = 236, kMessagesRead = 250, kMessagesLeft = 254;
constexpr size_t kAliasFlag = 258, kAlias = 259, kAliasWidth = 26;

// Days of the months before each month, in a year without 29 February.
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

int NumberAt(std::string_view text, size_t first) {
  return static_cast<int>(NumericValue(Mid(text, first, 2)));
}

void TakeCaller(ConstBytes record, CallRecord& call) {
  call.UserName = CleanText(GetText(record, kName, 26));
  call.City = CleanText(GetText(record, kCity, 25));
  call.Password = CleanText(GetText(record, kPassword, 13));
  call.DataPhone = Trim(GetText(record, kDataPhone, kPhoneWidth));
  call.HomePhone = Trim(GetText(record, kHomePhone, kPhoneWidth));
  call.ExpertMode = GetByte(record, kExpert) == 1 ? "Y" : "N";
  call.Protocol = GetText(record, kProtocol, 1);
  call.SecurityLevel = GetInt16(record, kSecurity);
  call.TimesOn = GetInt16(record, kTimesOn);
  call.PageLength = GetByte(record, kPageLength);
  call.Uploads = GetInt16(record, kUploads);
  call.Downloads = GetInt16(record, kDownloads);
  call.Comment = CleanText(GetText(record, kComment, 31));
}

void TakeStatistics(ConstBytes record, CallRecord& call) {
  call.DailyDownloadBytes = GetInt32(record, kDailyBytes);
  call.ElapsedTimeOn = GetInt16(record, kMinutesOnLine);
  call.LastConference = GetInt16(record, kLastConference);
  call.TotalDownloadBytes = GetInt32(record, kTotalDownload);
  call.TotalUploadBytes = GetInt32(record, kTotalUpload);
  call.DeleteFlag = GetByte(record, kDeleteFlag);
  call.MessagesRead = GetInt32(record, kMessagesRead);
  call.MessagesLeft = GetInt32(record, kMessagesLeft);
}

// The alias as the door reads it: none when the flag holds the character "0".
std::string AliasOf(ConstBytes record) {
  bool has_alias = GetByte(record, kAliasFlag) != '0';
  return has_alias ? CleanText(GetText(record, kAlias, kAliasWidth)) : std::string();
}

void TakeAlias(ConstBytes record, CallRecord& call) {
  call.AliasName = AliasOf(record);
}

}  // namespace

size_t UsersSysSizeFor(int16_t version) {
  return version >= kUsersSysAliasVersion ? kUsersSysLongSize : kUsersSysShortSize;
}

size_t UsersSysSizeOf(int16_t version, int64_t length) {
  if (length == static_cast<int64_t>(kUsersSysShortSize)) return kUsersSysShortSize;
  return UsersSysSizeFor(version);
}

uint16_t DayNumber(int year, int month, int day) {
  int64_t days = (int64_t{year} * 36525 - 69397500) / 100 + day;
  if (month >= 1 && month <= 12) days += kDaysBefore[month - 1];
  return static_cast<uint16_t>(days);
}

uint16_t ExpiryDayNumber(std::string_view yymmdd) {
  int yy = NumberAt(yymmdd, 1), month = NumberAt(yymmdd, 3), day = NumberAt(yymmdd, 5);
  if (yy == 0 && month == 0 && day == 0) return 0;
  int year = (yy >= 0 && yy < 80 ? 2000 : 1900) + yy;
  return DayNumber(year, month, day);
}

void ParseUsersSys(ConstBytes image, CallRecord& call) {
  int16_t version = GetInt16(image, 0);
  size_t size = UsersSysSizeOf(version, static_cast<int64_t>(image.size()));
  if (image.size() < size) {
    throw machine::Failure(machine::err::kInputPastEnd, 0,
                           "USERS.SYS version " + std::to_string(version) + " holds " +
                               std::to_string(image.size()) + " bytes, not " +
                               std::to_string(size));
  }
  ConstBytes record = image.first(size);
  call.UsersSysVersion = version;
  TakeCaller(record, call);
  TakeStatistics(record, call);
  if (size == kUsersSysLongSize) TakeAlias(record, call);
  call.UsersSysImage.assign(record.begin(), record.end());
}

std::vector<uint8_t> ApplyUsersSys(const CallRecord& call, const machine::DateTime& now) {
  uint8_t page_length = FitByte(call.PageLength, "PageLength");
  uint8_t delete_flag = FitByte(call.DeleteFlag, "DeleteFlag");
  int16_t minutes_on_line = FitInt16(int64_t{call.ElapsedTimeOn} + call.TimeAdjust);
  std::vector<uint8_t> image = call.UsersSysImage;
  size_t size = image.size();
  if (size != kUsersSysShortSize && size != kUsersSysLongSize) {
    throw machine::Failure(machine::err::kBadFileNumber, 0, "no USERS.SYS record was read");
  }
  PutByte(image, kUpdated, 1);
  PutText(image, kLastTimeOn, 6, machine::FormatHourMinute(now) + " ");
  PutText(image, kProtocol, 1, call.Protocol);
  PutInt16(image, kSecurity, Low16(call.SecurityLevel));
  PutByte(image, kPageLength, page_length);
  PutInt16(image, kUploads, Low16(call.Uploads));
  PutInt16(image, kDownloads, Low16(call.Downloads));
  PutInt32(image, kDailyBytes, call.DailyDownloadBytes);
  // An alias the call did not change goes back as read, with its NUL padding, and also when
  // the flag hid it from the door.
  if (size == kUsersSysLongSize && call.AliasName != AliasOf(image)) {
    PutText(image, kAlias, kAliasWidth, call.AliasName);
  }
  PutInt16(image, kMinutesOnLine, minutes_on_line);
  // The expiry comes from the user record; without one the day number stays as read.
  if (HasPcboardUserFile(call))
    PutInt16(image, kExpiry, Low16(ExpiryDayNumber(call.ExpirationDate)));
  PutInt16(image, kLastConference, call.LastConference);
  PutInt32(image, kTotalDownload, call.TotalDownloadBytes);
  PutInt32(image, kTotalUpload, call.TotalUploadBytes);
  PutByte(image, kDeleteFlag, delete_flag);
  PutInt32(image, kMessagesRead, call.MessagesRead);
  PutInt32(image, kMessagesLeft, call.MessagesLeft);
  return image;
}

namespace {

// PCBoard writes PCBOARD.SYS beside USERS.SYS; one missing or shorter than a record means the
// board's files are not ready for a door.
DropFileOutcome ReadPcboardSysBeside(CallRecord& call) {
  std::string dos_path = PcboardSysPath(call);
  std::string host_path = machine::ResolveDosPath(dos_path);
  int64_t size = machine::FileSize(host_path);
  if (size < 0) {
    return DropFileOutcome::Failed(DropFileStatus::kShortPcboardSys, machine::err::kFileNotFound,
                                   kUsersSysLocation,
                                   "PCBOARD.SYS beside USERS.SYS not found: " + dos_path);
  }
  if (size < static_cast<int64_t>(kPcboardSysSize)) {
    return DropFileOutcome::Failed(DropFileStatus::kShortPcboardSys, machine::err::kInputPastEnd,
                                   kUsersSysLocation,
                                   "PCBOARD.SYS beside USERS.SYS holds " + std::to_string(size) +
                                       " bytes, not a record of 128: " + dos_path);
  }
  return ParsePcboardSys(machine::ReadRecordAt(host_path, 0, kPcboardSysSize),
                         PcboardSysUse::kBesideUsersSys, call);
}

void ReadUsersSysRecord(CallRecord& call) {
  std::string host_path = machine::ResolveDosPath(call.DropFilePath);
  std::vector<uint8_t> image = machine::ReadRecordAt(host_path, 0, kUsersSysShortSize);
  size_t size = UsersSysSizeOf(GetInt16(image, 0), machine::FileSize(host_path));
  if (size != image.size()) image = machine::ReadRecordAt(host_path, 0, size);
  ParseUsersSys(image, call);
}

}  // namespace

DropFileOutcome ReadUsersSys(DropContext& ctx) {
  ctx.call.DropFileKind = kUsersSys;
  return machine::AtLocation(kUsersSysLocation, [&]() -> DropFileOutcome {
    DropFileOutcome beside = ReadPcboardSysBeside(ctx.call);
    if (beside.status != DropFileStatus::kRead) return beside;
    if (ReadPcboardDat(ctx.call)) ReadPcboardUserRecord(ctx.call);
    ReadUsersSysRecord(ctx.call);
    return {};
  });
}

void WriteUsersSys(DropContext& ctx) {
  machine::AtLocation(kUsersSysLocation, [&] {
    const CallRecord& call = ctx.call;
    std::vector<uint8_t> user_record;
    if (HasPcboardUserFile(call)) user_record = ApplyUserRecord(call);
    std::vector<uint8_t> pcboard_sys = ApplyPcboardSys(call, PcboardSysUse::kBesideUsersSys);
    std::vector<uint8_t> users_sys = ApplyUsersSys(call, ctx.clock.Now());
    if (HasPcboardUserFile(call)) WritePcboardUserRecord(call, user_record);
    machine::WriteRecordAt(machine::ResolveDosPath(PcboardSysPath(call)), 0, pcboard_sys);
    machine::WriteRecordAt(machine::ResolveDosPath(call.DropFilePath), 0, users_sys);
  });
}

}  // namespace mq::dropfile

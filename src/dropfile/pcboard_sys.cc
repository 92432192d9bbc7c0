/*
 * Moves the PCBOARD.SYS record into the call at start-up and back at exit. ReadPcboardSys parses
 * the record, then goes on to PCBOARD.DAT and the caller's user record, each step needing values
 * from the one before. WritePcboardSys starts from the images kept by that reading, so it depends
 * on an earlier successful parse. The parse, apply and path functions also serve the record beside
 * USERS.SYS, with the drop file kind or PcboardSysUse choosing the differences.
 */
#include "dropfile/pcboard_sys.h"

#include "dropfile/pcboard_dat.h"
#include "dropfile/pcboard_user_file.h"
#include "dropfile/text_rules.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/record_file.h"

namespace mq::dropfile {

// PCBOARD.SYS, one record of 128 bytes; numbers int16 low byte first, texts blank-padded.
//
//   off wid  field                         off wid  field
//     0   2  display flag "-1"/" 0"         56   5  logon time hh:mm
//     2   2  printer flag                   61   2  time allowed, minutes
//     4   2  page bell flag                 63   2  download allowance, K
//     6   2  caller alarm flag              65   1  conference (a byte)
//     8   1  sysop flag " ", "N", "X"       66  14  not interpreted
//     9   2  error-corrected flag           80   4  language extension
//    11   1  graphics "Y"                   84  25  full name
//    12   1  node chat status              109   2  minutes remaining
//    13   5  modem speed                   111   1  node number (a byte)
//    18   5  connect speed or "Local"      112  13  not interpreted
//    23   2  user record number            125   1  COM port digit
//    25  15  first name                    126   2  not interpreted
//    40  12  password
//    52   2  logon minutes since midnight
//    54   2  minutes used

namespace {

// Pairs a flag's offset with its call record member, so reading and writing loop over one table
// and cannot disagree on positions.
struct FlagField {
  size_t offset;
  int16_t CallRecord::*member;
};

// The four toggles PCBoard hands over and takes back.
constexpr FlagField kToggles[] = {
    {0, &CallRecord::LocalScreen},
    {2, &CallRecord::PrinterOn},
    {4, &CallRecord::PageBell},
    {6, &CallRecord::CallerAlarm},
};

// Offsets count from 0 within the record and must match the layout table above.
constexpr size_t kSysopFlag = 8, kErrorCorrected = 9, kGraphics = 11, kNodeChat = 12;
constexpr size_t kModemSpeed = 13, kConnectSpeed = 18, kSpeedWidth = 5;
constexpr size_t kRecordNumber = 23, kFirstName = 25, kPassword = 40;
constexpr size_t kLogonMinutes = 52, kMinutesUsed = 54, kLogonTime = 56, kTimeAllowed = 61;
constexpr size_t kDownloadK = 63, kConference = 65, kLanguage = 80, kFullName = 84;
constexpr size_t kMinutesLeft = 109, kNodeNumber = 111, kComPort = 125;

// Shared by reading and writing: ApplyPcboardSys sees a change only if both sides get the flag in
// the same form.
std::string SysopFlagOf(ConstBytes image) {
  return Trim(GetFieldText(image, kSysopFlag, 1));
}

// Left untrimmed, unlike the other texts; ApplyPcboardSys compares the call's value with this same
// form.
std::string LanguageOf(ConstBytes image) {
  return GetFieldText(image, kLanguage, 4);
}

// Only the exact text "-1" counts as on; " 0", blanks or anything else is off.
bool IsOn(ConstBytes image, size_t offset) {
  return GetText(image, offset, 2) == "-1";
}

// Upper case turns the record's "Local" into "LOCAL". A field of blanks, or one starting with NUL,
// comes out empty, which ParsePcboardSys takes as no caller.
void TakeSpeeds(ConstBytes image, CallRecord& call) {
  call.BaudText = UpperCase(Trim(GetFieldText(image, kConnectSpeed, kSpeedWidth)));
  call.DteRateText = Trim(GetFieldText(image, kModemSpeed, kSpeedWidth));
}

void TakeConnection(ConstBytes image, CallRecord& call) {
  // Toggles use -1 for on, the value FlagText turns back into "-1"; ErrorCorrected below uses 1
  // instead.
  for (const FlagField& flag : kToggles) call.*flag.member = IsOn(image, flag.offset) ? -1 : 0;
  call.SysopNextFlag = SysopFlagOf(image);
  call.ErrorCorrected = IsOn(image, kErrorCorrected) ? 1 : 0;
  bool graphics = GetText(image, kGraphics, 1) == "Y";
  call.GraphicsText = graphics ? "Y" : "N";
  call.ColorMode = graphics ? -1 : 0;
  call.NodeChatStatus = GetText(image, kNodeChat, 1);
}

// Beside USERS.SYS, the password, minutes used, full name and language already in the call are
// left alone.
void TakeCaller(ConstBytes image, PcboardSysUse use, CallRecord& call) {
  bool own_file = use == PcboardSysUse::kDropFile;
  call.UserRecordNumber = GetInt16(image, kRecordNumber);
  call.FirstName = Trim(GetFieldText(image, kFirstName, 15));
  if (own_file) call.Password = Trim(GetFieldText(image, kPassword, 12));
  call.LogonMinutes = GetInt16(image, kLogonMinutes);
  if (own_file) call.MinutesUsed = GetInt16(image, kMinutesUsed);
  call.LogonTime = GetFieldText(image, kLogonTime, 5);
  call.TimeAllowed = GetInt16(image, kTimeAllowed);
  // The field counts K: 100 becomes 102400 bytes. Even 32767 K, 33553408 bytes, fits the 32-bit
  // member.
  call.DownloadBytesAllowed = int32_t{GetInt16(image, kDownloadK)} * 1024;
  call.CurrentConference = GetText(image, kConference, 1);
  if (own_file) call.UserName = Trim(GetFieldText(image, kFullName, 25));
  // The minutes remaining go into TimeLeftAtEntry, while the exit fills the same field from
  // TimeLeft.
  call.TimeLeftAtEntry = GetInt16(image, kMinutesLeft);
  call.NodeNumber = GetByte(image, kNodeNumber);
  call.ComPort = Int16Value(GetText(image, kComPort, 1));
  if (own_file) call.LanguageExt = LanguageOf(image);
}

}  // namespace

PcboardSysUse PcboardSysUseFor(int16_t drop_file_kind) {
  return drop_file_kind == kUsersSys ? PcboardSysUse::kBesideUsersSys : PcboardSysUse::kDropFile;
}

DropFileStatus ParsePcboardSys(ConstBytes image, PcboardSysUse use, CallRecord& call) {
  if (image.size() < kPcboardSysSize) {
    throw machine::Failure(
        machine::err::kInputPastEnd, 0,
        "PCBOARD.SYS holds " + std::to_string(image.size()) + " bytes, not a record of 128");
  }
  // Bytes past 128 are ignored, and the kept image gets exactly the size ApplyPcboardSys demands.
  ConstBytes record = image.first(kPcboardSysSize);
  // Comes first because the blank-speed test needs it; with no caller, the rest of the call and
  // its kept image stay untouched.
  TakeSpeeds(record, call);
  // PCBoard leaves the connect speed blank when there is no caller to serve.
  if (call.BaudText.empty()) return DropFileStatus::kNoCaller;
  TakeConnection(record, call);
  TakeCaller(record, use, call);
  call.PcboardSysImage.assign(record.begin(), record.end());
  return DropFileStatus::kRead;
}

std::string FlagText(int16_t flag) {
  // Widened before negation, since -32768 has no positive int16 counterpart. A value such as 12
  // gives three characters, too wide for a toggle's field.
  std::string digits = std::to_string(flag < 0 ? -int32_t{flag} : int32_t{flag});
  return (flag < 0 ? "-" : " ") + digits;
}

std::vector<uint8_t> ApplyPcboardSys(const CallRecord& call, PcboardSysUse use) {
  // Works on a copy, so the kept image still shows what the board wrote.
  std::vector<uint8_t> image = call.PcboardSysImage;
  if (image.size() != kPcboardSysSize) {
    throw machine::Failure(machine::err::kBadFileNumber, 0, "no PCBOARD.SYS record was read");
  }
  for (const FlagField& flag : kToggles)
    PutText(image, flag.offset, 2, FlagText(call.*flag.member));
  PutInt16(image, kMinutesLeft, call.TimeLeft);
  // Division drops a partial K: 2047 bytes go back as 1.
  PutInt16(image, kDownloadK, FitInt16(call.DownloadBytesAllowed / 1024));
  PutInt16(image, kMinutesUsed, call.MinutesUsed);
  PutText(image, kGraphics, 1, call.GraphicsText.substr(0, 1));
  // The texts the call did not change keep the bytes the board wrote (NUL padding included).
  if (call.SysopNextFlag != SysopFlagOf(image)) PutText(image, kSysopFlag, 1, call.SysopNextFlag);
  PutText(image, kNodeChat, 1, call.NodeChatStatus);
  // Beside USERS.SYS the language was never taken from this record, so comparing it here could
  // overwrite the board's value.
  if (use == PcboardSysUse::kDropFile && call.LanguageExt != LanguageOf(image))
    PutText(image, kLanguage, 4, Trim(call.LanguageExt));
  return image;
}

std::string PcboardSysPath(const CallRecord& call) {
  if (call.DropFileKind != kUsersSys) return call.DropFilePath;
  return BesideUsersSys(call.DropFilePath, "PCBOARD.SYS");
}

// "C:\PCB\USERS.SYS" keeps "C:\PCB\" before the new name; a bare "USERS.SYS" keeps nothing and
// gives the name alone.
std::string BesideUsersSys(std::string_view users_sys_path, std::string_view name) {
  constexpr size_t kNameLength = 9;  // USERS.SYS
  size_t keep = users_sys_path.size() > kNameLength ? users_sys_path.size() - kNameLength : 0;
  return std::string(users_sys_path.substr(0, keep)) + std::string(name);
}

DropFileOutcome ReadPcboardSys(DropContext& ctx) {
  CallRecord& call = ctx.call;
  // Set before any reading, because the PCBOARD.DAT path and the set of user record fields taken
  // both depend on the kind.
  call.DropFileKind = kPcboardSys;
  if (std::optional<DropFileOutcome> missing =
          CheckDropFile(call.DropFilePath, kPcboardSysLocation))
    return *missing;
  return machine::AtLocation(kPcboardSysLocation, [&]() -> DropFileOutcome {
    std::string host_path = machine::ResolveDosPath(call.DropFilePath);
    DropFileStatus status = ParsePcboardSys(machine::ReadRecordAt(host_path, 0, kPcboardSysSize),
                                            PcboardSysUse::kDropFile, call);
    // Stops before PCBOARD.DAT, so a board without a caller ends quietly even if that file is
    // damaged.
    if (status != DropFileStatus::kRead) return status;
    // The order matters: PCBOARD.SYS supplies the record number, PCBOARD.DAT the user file's path,
    // and the user record needs both.
    if (ReadPcboardDat(call)) ReadPcboardUserRecord(call);
    return {};
  });
}

void WritePcboardSys(DropContext& ctx) {
  const CallRecord& call = ctx.call;
  // The kind decides the location because this function handles the record beside USERS.SYS as
  // well.
  int location = call.DropFileKind == kUsersSys ? kUsersSysLocation : kPcboardSysLocation;
  machine::AtLocation(location, [&] {
    // Stays empty when the call has no user file; the same test below then skips its writing.
    std::vector<uint8_t> user_record;
    if (HasPcboardUserFile(call)) user_record = ApplyUserRecord(call);
    std::vector<uint8_t> pcboard_sys = ApplyPcboardSys(call, PcboardSysUseFor(call.DropFileKind));
    if (HasPcboardUserFile(call)) WritePcboardUserRecord(call, user_record);
    machine::WriteRecordAt(machine::ResolveDosPath(PcboardSysPath(call)), 0, pcboard_sys);
  });
}

}  // namespace mq::dropfile

#pragma once
// The record of the current call: who is calling, how, with how much time, and what the drop file
// held so that its writer can give it back. Texts start empty and numbers 0 before a reader runs.
// Flags from drop files hold -1 for on and 0 for off.
#include <cstdint>
#include <string>
#include <vector>

namespace mq::dropfile {

// Which reader filled the record.
enum DropFileKind : int16_t {
  kNoDropFile = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallinfoBbs = 4,
  kUnusedKind5 = 5,
  kDorinfoDef = 6,
  kSfdoorsDat = 7,
  kUserinfoDat = 8,
  kGtuserBbs = 9,
  kTribbsSys = 10,
  kDoor32Sys = 11,
  kBbsdevDrp = 12,
};

// The caller's character set when the drop file names it.
enum class NamedCharset : int8_t { kNotNamed, kCp437, kUtf8 };

struct CallRecord {
  // Caller.
  std::string UserName, FirstName, LastName, AliasName;
  std::string City, HomePhone, DataPhone;
  std::string Password;  // only carried from the reader to the writer; never shown or logged
  int16_t UserRecordNumber = 0;
  int32_t SecurityLevel = 0;
  int16_t TimesOn = 0;
  std::string LastCallDate;  // mm-dd-yy where the format has one
  std::string ExpertMode;
  int16_t PageLength = 0;
  std::string Protocol, Comment, BirthDate, ExpirationDate, LastFileScanDate;
  std::string CurrentConference, ConferencesText;
  int32_t Uploads = 0, Downloads = 0;
  int32_t MessagesLeft = 0, MessagesRead = 0;  // USERS.SYS

  // Connection.
  int16_t ComPort = 0;
  std::string ComPortText, BaudText, DteRateText;
  int16_t LocalMode = 0;  // 1 = local call
  int16_t NodeNumber = 0;
  int16_t ErrorCorrected = 0;
  int16_t ColorMode = 0;
  int16_t AnsiTerminal = 0;
  std::string GraphicsText;
  int16_t LocalScreen = 0;
  int16_t PrinterOn = 0, PageBell = 0, CallerAlarm = 0;
  // The tests of the two connection flags, by name.
  bool RemoteCall() const { return LocalMode == 0; }  // output goes to the caller's line
  bool LocalCall() const { return LocalMode == 1; }
  bool LocalShown() const { return LocalScreen == -1; }  // output is mirrored on the sysop's screen

  // Time bookkeeping (minutes since midnight).
  int16_t TimeLeftAtEntry = 0;
  std::string LogonTime;  // hh:mm
  int16_t LogonMinutes = 0;
  int16_t DoorStartMinutes = 0;
  int16_t TimeAdjust = 0;
  int16_t ClockMinutes = 0, MinutesInDoor = 0, MinutesUsed = 0, TimeLeft = 0;

  // Board and sysop.
  std::string BbsName, DropBbsName;
  std::string SysopFirstName, SysopLastName, SysopName;
  std::string SysopNextFlag;  // PCBoard: "", " ", "N" or "X"

  // The drop file.
  std::string DropFilePath;
  int16_t DropFileKind = kNoDropFile;

  // Pass-through of the text formats: the lines as the reader held them (trimmed where the
  // format trims), so that the writer can give back what it does not interpret, numbers the door
  // does not use among them (the download counters and limits of today, and the like).
  std::vector<std::string> DropLines;
  std::vector<std::string> UserinfoLines;  // USERINFO.DAT beside DOOR.SYS

  // Pass-through of the PCBoard formats.
  std::string NodeChatStatus, LanguageExt;
  int16_t TimeAllowed = 0;  // also SFDOORS.DAT line 14
  int32_t DownloadBytesAllowed = 0;
  int16_t ElapsedTimeOn = 0;
  std::string UsersFilePath, PcbDatPath;
  int16_t UsersSysVersion = 0;
  int32_t DailyDownloadBytes = 0, TotalDownloadBytes = 0, TotalUploadBytes = 0;
  int16_t LastConference = 0, DeleteFlag = 0;
  std::vector<uint8_t> PcboardSysImage, UserRecordImage, UsersSysImage;

  // DOOR32.SYS: how the caller's line is reached, as the file gave it.
  int16_t Door32CommType = 0;
  int32_t Door32Handle = -1;

  // The caller's character set, where the drop file names it.
  NamedCharset CallerCharset = NamedCharset::kNotNamed;

  // BBSDEV.DRP: the communications type (in small letters) and parameters as the file gave them,
  // and whether the board wants no sysop's screen for the call (line 19 "N").
  std::string BbsdevCommType, BbsdevCommParameters;
  int16_t SysopScreenRefused = 0;  // flag
  bool SysopScreenWanted() const { return SysopScreenRefused != -1; }
};

}  // namespace mq::dropfile

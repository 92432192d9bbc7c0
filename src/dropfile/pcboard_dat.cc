/*
 * Locates PCBOARD.DAT and takes two of its lines into the call record. ReadPcboardDat picks the
 * path, reads the bytes and has ParsePcboardDat check and use them; its result tells the caller
 * whether a user file can be read next.
 */
#include "dropfile/pcboard_dat.h"

#include <vector>

#include "dropfile/pcboard_sys.h"
#include "dropfile/text_rules.h"
#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"
#include "machine/machine_routines.h"

namespace mq::dropfile {

namespace {

// Counted from 1, as the format numbers its lines, so indexing subtracts 1.
constexpr size_t kUsersFileLine = 29;
constexpr size_t kExitToDosLine = 78;

}  // namespace

std::string PcbDatPathFor(const CallRecord& call, std::string_view pcbdat_value) {
  if (!pcbdat_value.empty()) return std::string(pcbdat_value);
  if (call.DropFileKind == kUsersSys) return BesideUsersSys(call.DropFilePath, "PCBOARD.DAT");
  // "C:\PCB\PCBOARD.SYS" becomes "C:\PCB\PCBOARD.DAT"; trimming first keeps trailing blanks from
  // being cut in place of "SYS".
  std::string path = Trim(call.DropFilePath);
  return path.substr(0, path.size() > 3 ? path.size() - 3 : 0) + "DAT";
}

void ParsePcboardDat(std::string_view bytes, CallRecord& call) {
  std::vector<std::string> lines = machine::SplitTextLines(bytes);
  if (lines.size() < static_cast<size_t>(kPcboardDatLines)) {
    throw machine::Failure(machine::err::kInputPastEnd, 0,
                           "PCBOARD.DAT has " + std::to_string(lines.size()) +
                               " lines, the door needs " + std::to_string(kPcboardDatLines));
  }
  call.UsersFilePath = lines[kUsersFileLine - 1];
  bool no_flag = Trim(call.SysopNextFlag).empty();
  if (no_flag && NumericValue(lines[kExitToDosLine - 1]) == -1) call.SysopNextFlag = "X";
}

bool ReadPcboardDat(CallRecord& call) {
  std::string pcbdat = machine::EnvValue("PCBDAT");
  std::string path = PcbDatPathFor(call, pcbdat);
  std::optional<std::string> bytes = machine::ReadFileBytes(machine::ResolveDosPath(path));
  if (!bytes) {
    if (pcbdat.empty()) return false;
    throw machine::Failure(machine::err::kFileNotFound, 0, "PCBOARD.DAT not found: " + path);
  }
  ParsePcboardDat(*bytes, call);
  // Set only after parsing succeeds, because HasPcboardUserFile takes a non-empty path as proof
  // that UsersFilePath was read.
  call.PcbDatPath = path;
  return true;
}

}  // namespace mq::dropfile

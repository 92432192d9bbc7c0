#include "dropfile/drop_file_io.h"

#include <array>
#include <string>
#include <string_view>

#include "dropfile/bbsdev_drp.h"
#include "dropfile/callinfo_bbs.h"
#include "dropfile/door32_sys.h"
#include "dropfile/door_sys.h"
#include "dropfile/dorinfo_def.h"
#include "dropfile/gtuser_bbs.h"
#include "dropfile/pcboard_sys.h"
#include "dropfile/sfdoors_dat.h"
#include "dropfile/text_rules.h"
#include "dropfile/tribbs_sys.h"
#include "dropfile/userinfo_dat.h"
#include "dropfile/users_sys.h"
#include "machine/error_table.h"
#include "machine/locations.h"
#include "machine/machine_routines.h"
#include "machine/text.h"

namespace mq::dropfile {
namespace {

// In any letter case: a path from --drop-file or the environment is kept as given, and Linux
// boards write door32.sys as often as DOOR32.SYS.
bool EndsWith(std::string_view path, std::string_view tail) {
  // The size test comes first because the subtraction is unsigned and would wrap for a path
  // shorter than the tail.
  return path.size() >= tail.size() &&
         machine::EqualsIgnoreCase(path.substr(path.size() - tail.size()), tail);
}

// USERINFO.DAT comes with the DOOR.SYS of its directory, which is read first.
DropFileOutcome ReadUserinfoWithDoorSys(DropContext& ctx) {
  // The 12 characters cut off are USERINFO.DAT, so the caller must have matched that ending
  // already. C:\BBS\USERINFO.DAT becomes C:\BBS\DOOR.SYS for the first read.
  std::string saved = ctx.call.DropFilePath;
  ctx.call.DropFilePath = saved.substr(0, saved.size() - 12) + "DOOR.SYS";
  DropFileOutcome door_sys = ReadDoorSys(ctx);
  // The path is put back before the status is tested, so the record names USERINFO.DAT again even
  // when DOOR.SYS could not be read.
  ctx.call.DropFilePath = saved;
  if (door_sys.status != DropFileStatus::kRead) return door_sys;
  return ReadUserinfoDat(ctx);
}

bool DorinfoName(std::string_view path) {
  std::string_view tail = path.size() > 12 ? path.substr(path.size() - 12) : path;
  return machine::UpperCase(tail).find("DORINFO") != std::string::npos;
}

}  // namespace

DropFileOutcome ReadDropFile(DropContext& ctx) {
  // The board that writes BBSDEV.DRP says where in the environment, whatever line 1 names; the
  // variable is in every door's environment, so only a path typed for this door wins over it.
  std::string bbsdev =
      ctx.path_from_command_line ? "" : machine::EnvValue(std::string(kBbsdevDrpVariable));
  if (!bbsdev.empty()) ctx.call.DropFilePath = bbsdev;
  const std::string& path = ctx.call.DropFilePath;
  if (!bbsdev.empty() || EndsWith(path, "BBSDEV.DRP")) return ReadBbsdevDrp(ctx);
  if (EndsWith(path, "PCBOARD.SYS")) return ReadPcboardSys(ctx);
  if (EndsWith(path, "USERS.SYS")) return ReadUsersSys(ctx);
  if (EndsWith(path, "DOOR.SYS")) return ReadDoorSys(ctx);
  if (EndsWith(path, "CALLINFO.BBS")) return ReadCallinfoBbs(ctx);
  if (DorinfoName(path)) return ReadDorinfoDef(ctx);
  if (EndsWith(path, "SFDOORS.DAT")) return ReadSfdoorsDat(ctx);
  if (EndsWith(path, "USERINFO.DAT")) return ReadUserinfoWithDoorSys(ctx);
  if (EndsWith(path, "GTUSER.BBS")) return ReadGtuserBbs(ctx);
  if (EndsWith(path, "TRIBBS.SYS")) return ReadTribbsSys(ctx);
  if (EndsWith(path, "DOOR32.SYS")) return ReadDoor32Sys(ctx);
  // The name comes from configuration line 1 (or the command line), so the configuration is where
  // the sysop looks.
  return DropFileOutcome::Failed(DropFileStatus::kUnknownFormat, machine::err::kBadFileName,
                                 machine::location::kConfigFile,
                                 "drop file name of no known format: " + path);
}

// The result tells whether the kind is known, not whether a file was written.
bool WriteDropFile(DropContext& ctx) {
  switch (ctx.call.DropFileKind) {
    case kPcboardSys:
      WritePcboardSys(ctx);
      return true;
    case kUsersSys:
      WriteUsersSys(ctx);
      return true;
    case kDoorSys:
      WriteDoorSys(ctx);
      return true;
    case kCallinfoBbs:
      WriteCallinfoBbs(ctx);
      return true;
    case kDorinfoDef:
      WriteDorinfoDef(ctx);
      return true;
    case kSfdoorsDat:
      WriteSfdoorsDat(ctx);
      return true;
    case kUserinfoDat:
      WriteUserinfoDat(ctx);
      return true;
    case kTribbsSys:
      WriteTribbsSys(ctx);
      return true;
    // These kinds return true with nothing written.
    case kUnusedKind5:
    case kGtuserBbs:
    case kDoor32Sys:  // boards do not read DOOR32.SYS or BBSDEV.DRP back
    case kBbsdevDrp:
      return true;
    default:
      return false;
  }
}

}  // namespace mq::dropfile

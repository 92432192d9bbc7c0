#include "dropfile/text_drop_io.h"

#include <optional>

#include "dropfile/check_drop_file.h"
#include "dropfile/text_rules.h"
#include "machine/dos_files.h"
#include "machine/dos_path.h"
#include "machine/failure.h"

namespace mq::dropfile {

DropFileOutcome ReadTextDropFile(DropContext& ctx, std::string path, int16_t kind, int16_t code,
                                 TextParser parse) {
  ctx.call.DropFileKind = kind;
  return machine::AtLocation(code, [&]() -> DropFileOutcome {
    if (std::optional<DropFileOutcome> missing = CheckDropFile(path, code)) return *missing;
    std::optional<std::string> bytes = machine::ReadFileBytes(machine::ResolveDosPath(path));
    // Gone between the check and the read: the same end as a missing file.
    if (!bytes)
      throw machine::Failure(machine::err::kFileNotFound, code, "drop file vanished: " + path);
    // An empty or binary file is no call to play: the board did not write it, or wrote it badly.
    if (std::optional<std::string> why = WhyNotText(*bytes))
      throw machine::Failure(machine::err::kIllegalFunctionCall, code,
                             "drop file " + *why + ": " + path);
    parse(*bytes, ctx.clock.Now(), ctx.call);
    return {};
  });
}

void WriteTextDropFile(const std::string& path, int16_t code, std::string_view bytes) {
  machine::AtLocation(code,
                      [&] { machine::RewriteKeepingFile(machine::ResolveDosPath(path), bytes); });
}

}  // namespace mq::dropfile

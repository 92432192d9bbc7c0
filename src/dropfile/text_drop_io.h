#pragma once
// The file side of the text drop files: the pure parsers and formatters do the rest.
#include <cstdint>
#include <string>
#include <string_view>

#include "dropfile/drop_context.h"
#include "dropfile/drop_file_outcome.h"

namespace mq::dropfile {

using TextParser = void (*)(std::string_view bytes, const machine::DateTime& now, CallRecord& call);

// Sets DropFileKind, checks that the file at `path` (DOS-style) exists, reads it and parses it;
// a missing file is the outcome kMissing at `code`. An empty file or one that is not text is
// Failure(err::kIllegalFunctionCall, code), before anything is parsed. A Failure without a
// location gets `code`.
[[nodiscard]] DropFileOutcome ReadTextDropFile(DropContext& ctx, std::string path, int16_t kind,
                                               int16_t code, TextParser parse);
// Gives the file at `path` (DOS-style) the bytes, keeping its mode, and its owner, group and
// other names, which belong to the board (machine::RewriteKeepingFile); a Failure without a
// location gets `code`.
void WriteTextDropFile(const std::string& path, int16_t code, std::string_view bytes);

}  // namespace mq::dropfile

/*
 * Looks up message texts by scanning a fixed table from the front, so the first entry with a
 * matching number wins. The views handed out point at string literals and stay valid for the whole
 * run.
 */
#include "machine/error_table.h"

#include <array>

namespace mq::machine {
namespace {

struct ErrorEntry {
  int number;
  std::string_view text;
};

// The size must match the rows: more than 31 will not compile, while fewer leave zeroed entries at
// the end, and number 0 would then find an empty text.
constexpr std::array<ErrorEntry, 31> kErrorTexts{{
    {1, "NEXT without FOR"},    {2, "Syntax error"},           {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},         {5, "Illegal Function Call"},  {6, "Overflow"},
    {7, "Out of Memory"},       {9, "Subscript out of range"}, {10, "Duplicate definition"},
    {11, "Division by Zero"},   {13, "Type Mismatch"},         {14, "Out of String Space"},
    {24, "Device Timeout"},     {26, "FOR without NEXT"},      {29, "WHILE without WEND"},
    {30, "WEND without WHILE"}, {50, "FIELD overflow"},        {52, "Bad File Number"},
    {53, "File not found"},     {54, "Bad File Mode"},         {55, "File already OPEN"},
    {57, "Device I/O Error"},   {58, "File Already Exists"},   {61, "Disk Full"},
    {62, "Input Past End"},     {63, "Bad record number"},     {64, "Bad file name"},
    {68, "Device unavailable"}, {70, "Permission denied"},     {75, "Path/File access error"},
    {76, "Path not found"},
}};

}  // namespace

std::string_view ErrorText(int error_number) {
  for (const ErrorEntry& entry : kErrorTexts) {
    if (entry.number == error_number) return entry.text;
  }
  return "Undefined error";
}

}  // namespace mq::machine

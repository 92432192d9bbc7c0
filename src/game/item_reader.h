#pragma once
// Reads the items of the game's text files (the question file and the player file).
//
// Items are separated by commas and line ends and may be spread over lines. In front of an item,
// blanks (spaces and tabs) and line ends (CR, LF) are skipped. Then:
//   - a text that begins with a double quote is everything up to the next double quote (commas
//     and line ends included); what follows the closing quote up to the next comma or line end
//     is skipped;
//   - any other text runs up to the next comma or line end, and its trailing blanks are dropped;
//   - a number runs up to the next blank, comma or line end.
// A comma that ends an item is consumed with it. The text ends at the end of the bytes or at the
// first Ctrl-Z, as DOS text files do; blank lines and blanks at the end hold no item.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mq::game {

class ItemReader {
 public:
  // `file_name` names the file in error messages. The bytes must outlive the reader and the
  // items it returns, which point into them. `more_follows`: the bytes are only a first piece of
  // the text, and ran_out() tells when the reading met their end.
  explicit ItemReader(std::string_view bytes, std::string file_name = "",
                      bool more_follows = false);

  // True when no item is left.
  bool AtEnd();
  // The next item as a text. Throws Failure(err::kInputPastEnd) when no item is left.
  std::string_view ReadText();
  // The characters of the next item read as a number (see DecimalValue). Throws
  // Failure(err::kInputPastEnd) when no item is left.
  std::string_view ReadNumberText();

  // The unread text from the next item on, and a way past part of it: for a reader that knows
  // a whole line by sight and takes it at once.
  std::string_view Rest() {
    SkipToItem();
    return text_.substr(position_);
  }
  void Skip(size_t count) { position_ += std::min(count, text_.size() - position_); }

  // True when the last text began with a double quote that was never closed (it then ran to
  // the end of the text): the sign of a file cut short.
  bool quote_left_open() const { return quote_left_open_; }

  // Where the reading stands, and a way back there: the items from that place on are read
  // again as they were read the first time.
  size_t position() const { return position_; }
  void Rewind(size_t position) { position_ = std::min(position, text_.size()); }

  // With more text to follow: true once the reading looked past the end of the bytes, so that
  // what it read since may be cut short and has to be read again from a longer piece.
  bool ran_out() const { return ran_out_; }

 private:
  void SkipToItem();
  void SkipBlanks();
  void SkipPastSeparator();
  void ThrowIfAtEnd();
  bool More() {
    if (position_ < text_.size()) return true;
    ran_out_ = ran_out_ || more_follows_;
    return false;
  }
  char Peek() const { return text_[position_]; }

  std::string_view text_;
  std::string file_name_;
  size_t position_ = 0;
  bool quote_left_open_ = false;
  bool more_follows_ = false;
  bool ran_out_ = false;
};

// The value of a decimal number written as sign, digits, an optional fraction and an optional
// exponent ("-12", "+3.5", ".5", "2.", "1E3", "1e-2"); nullopt for anything else, the empty text
// included, and for a value out of the range of a double.
std::optional<double> DecimalValue(std::string_view text);

// The value as a whole number when it is one and fits in `int64_t` exactly; else nullopt.
std::optional<int64_t> WholeValue(double value);

}  // namespace mq::game

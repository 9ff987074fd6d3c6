// The command-line forms of the kinds that need more than a line.
#include "abi/kinds.hpp"

#include <charconv>

#include "numbers/decimal_text.hpp"

namespace mervant::abi {

void Kind<Real48>::Typed::parse(std::string_view text, const std::string& what) {
  if (!text.empty() && text[0] == '#') {
    std::uint8_t bytes[6];
    // The '#' and six digit pairs make 13 characters; any other length skips the loop, so no read
    // passes the end of the text.
    bool wellFormed = text.size() == 13;
    for (int i = 0; wellFormed && i < 6; ++i) {
      const auto [end, status] = std::from_chars(text.data() + 1 + 2 * i, text.data() + 3 + 2 * i, bytes[i], 16);
      // Checking the end rejects a pair whose second character is no hex digit: "1G" converts to 1
      // but stops one character early.
      wellFormed = status == std::errc() && end == text.data() + 3 + 2 * i;
    }
    if (!wellFormed) throw UsageError{what + ": '#' takes 12 hexadecimal digits, not " + QuotedForError(text)};
    held = Real48::fromBytes(bytes);
    return;
  }
  const ShortString typed = ParseShortString(text, what);
  const RealReading reading = TextToReal(typed);  // one reading, and LastValError left alone
  if (reading.position != 0) throw UsageError{what + ": malformed number " + QuotedForError(text)};
  held = Real48::fromLongDouble(reading.value);
}

// Gives two fields: the bytes in the order that parse takes back after '#', so the exact value can
// be typed in again, then the decimal text.
void ResultKind<Real48>::show(Real48 v, AnswerLine& line, const CommandOptions& options) {
  char hex[16];
  const auto& b = v.bytes();
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  line.field(hex);
  line.textField(DEZSTR(v).view(), options);
}

StringRef ParseReference(std::string_view text, const std::string& what) {
  if (text == "0") return nullptr;
  std::uint64_t address = 0;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  // from_chars accepts no 0x prefix, so it is stepped over. Without one, "12" still converts here
  // but is refused below, as are trailing characters and values beyond 64 bits.
  const auto [end, status] = std::from_chars(text.data() + (hex ? 2 : 0), text.data() + text.size(), address, 16);
  if (!hex || status != std::errc() || end != text.data() + text.size()) {
    throw UsageError{what + ": a reference is 0 or the 0x... that STORESTR printed, not " + QuotedForError(text)};
  }
  return reinterpret_cast<StringRef>(static_cast<std::uintptr_t>(address));
}

void ShowReference(StringRef ref, AnswerLine& line) {
  // Null is written as the plain 0 that ParseReference matches first.
  if (ref == nullptr) {
    line.field("0");
    return;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(ref));
  line.field(buffer);
}

}  // namespace mervant::abi

// The choosers' captions and the matching of file names against the hosts' patterns.
#include "platform/chooser.hpp"

#include "platform/codepage.hpp"

namespace mervant::platform {

std::string_view DefaultChooserCaption(ChooserKind kind) noexcept {
  return kind == ChooserKind::Open ? "\xC3\x96" "ffnen" : "Speichern unter";
}

namespace {

// The small letter of a capital one, for the letters Windows-1252 has.
char32_t FoldCase(char32_t c) noexcept {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  switch (c) {
    case 0x152: case 0x160: case 0x17D: return c + 1;  // Œ Š Ž
    case 0x178: return 0xFF;                            // Ÿ
    default: return c;
  }
}

// A name's characters, case folded; a byte that is no UTF-8 stands for itself, apart from any
// character.
std::u32string Folded(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const auto c = ReadUtf8(text, i)) {
      out += FoldCase(*c);
    } else {
      out += static_cast<char32_t>(0x110000 + static_cast<unsigned char>(text[i++]));
    }
  }
  return out;
}

}  // namespace

bool NameMatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;
  const std::u32string n = Folded(name), p = Folded(pattern);
  // Greedy matching that returns to the last '*' on a mismatch: each '*' only ever grows.
  std::size_t i = 0, j = 0, starAt = std::u32string::npos, resumeAt = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == U'?' || p[j] == n[i])) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == U'*') {
      starAt = j++;
      resumeAt = i;
    } else if (starAt != std::u32string::npos) {
      j = starAt + 1;
      i = ++resumeAt;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == U'*') ++j;
  return j == p.size();
}

bool NameMatchesFilter(std::string_view name, const std::vector<std::string>& patterns) {
  if (patterns.empty()) return true;
  for (const std::string& pattern : patterns) {
    if (NameMatchesPattern(name, pattern)) return true;
  }
  return false;
}

}  // namespace mervant::platform

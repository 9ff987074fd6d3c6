// The choosers' captions, the matching of file names against the hosts' patterns, and the rules
// a chosen name must pass.
#include "platform/toolkits/chooser.hpp"

#include <dirent.h>

#include <algorithm>
#include <optional>

#include "platform/system/codepage.hpp"

namespace mervant::platform {

std::string_view DefaultChooserCaption(ChooserKind kind) noexcept {
  return kind == ChooserKind::Open ? "\xC3\x96" "ffnen" : "Speichern unter";
}

namespace {

constexpr std::size_t kMaxChosenLength = 255;  // what a 256-byte answer buffer holds

// A path for the user's eyes: bytes that are no UTF-8 shown as U+FFFD.
std::string Displayable(std::string_view path) {
  std::string shown;
  for (std::size_t i = 0; i < path.size();) {
    const auto c = ReadUtf8(path, i);
    if (!c) ++i;
    AppendUtf8(shown, c.value_or(U'\uFFFD'));
  }
  return shown;
}

bool IsCapital(char32_t c) noexcept {
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x152 || c == 0x160 || c == 0x17D ||
         c == 0x178;
}

// The small letter of a capital one.
char32_t FoldCase(char32_t c) noexcept { return IsCapital(c) ? OtherCase(c) : c; }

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

// A character's place in the German order: small letters, umlauts as their vowels, ß as "ss",
// accented letters as their letters (Windows-1252's, the ones a name can hold here).
void AppendSortKey(std::u32string& key, char32_t c) {
  c = FoldCase(c);
  if (c < 0xDF || c > 0xFF) {
    switch (c) {
      case 0x153: key += U"oe"; return;
      case 0x161: key += U's'; return;
      case 0x17E: key += U'z'; return;
      default: key += c; return;
    }
  }
  // U+00DF to U+00FF: ß à á â ã ä å æ ç è é ê ë ì í î ï ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
  static constexpr const char32_t* kLetters[] = {U"ss", U"a", U"a", U"a", U"a", U"a", U"a", U"ae", U"c", U"e", U"e",
                                                 U"e",  U"e", U"i", U"i", U"i", U"i", U"d", U"n",  U"o", U"o", U"o",
                                                 U"o",  U"o", U"\u00F7", U"o", U"u", U"u", U"u", U"u", U"y", U"th", U"y"};
  key += kLetters[c - 0xDF];
}

std::u32string SortKey(std::string_view name) {
  std::u32string key;
  for (std::size_t i = 0; i < name.size();) {
    if (const auto c = ReadUtf8(name, i)) {
      AppendSortKey(key, *c);
    } else {
      key += static_cast<char32_t>(0x110000 + static_cast<unsigned char>(name[i++]));
    }
  }
  return key;
}

}  // namespace

bool GermanOrderLess(std::string_view a, std::string_view b) {
  const std::u32string keyA = SortKey(a), keyB = SortKey(b);
  if (keyA != keyB) return keyA < keyB;
  return a < b;
}

std::vector<std::string> DirectoryEntries(const std::string& directory, const std::vector<std::string>& patterns) {
  std::vector<std::string> folders, files;
  if (DIR* listed = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(listed)) {
      const std::string name = entry->d_name;
      if (name.empty() || name[0] == '.') continue;
      const PathType type = TypeOfPath(directory + (directory.ends_with('/') ? "" : "/") + name);
      if (type == PathType::Directory) {
        folders.push_back(name);
      } else if (NameMatchesFilter(name, patterns)) {
        files.push_back(name);
      }
    }
    ::closedir(listed);
  }
  std::sort(folders.begin(), folders.end(), GermanOrderLess);
  std::sort(files.begin(), files.end(), GermanOrderLess);
  std::vector<std::string> entries;
  if (directory != "/") entries.emplace_back("../");
  for (const std::string& folder : folders) entries.push_back(folder + "/");
  entries.insert(entries.end(), files.begin(), files.end());
  return entries;
}

char32_t OtherCase(char32_t c) noexcept {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  switch (c) {
    case 0x152: case 0x160: case 0x17D: return c + 1;  // Œ Š Ž
    case 0x153: case 0x161: case 0x17E: return c - 1;  // œ š ž
    case 0x178: return 0xFF;                            // Ÿ
    case 0xFF: return 0x178;                            // ÿ
    default: return c;
  }
}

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

ChoiceCheck CheckChosenPath(ChooserKind kind, const std::string& path, const PathTypeTest& typeOf) {
  const std::optional<std::string> windows = Utf8ToWindows(path);
  if (!windows || windows->find('\0') != std::string::npos) return ChoiceCheck::NotWindowsText;
  if (windows->size() > kMaxChosenLength) return ChoiceCheck::TooLong;
  if (typeOf(ParentDirectory(path)) != PathType::Directory) return ChoiceCheck::NoDirectory;
  const PathType type = typeOf(path);
  if (type == PathType::Directory) return ChoiceCheck::NotAFile;
  if (kind == ChooserKind::Open && type != PathType::File) {
    return type == PathType::Missing ? ChoiceCheck::NoFile : ChoiceCheck::NotAFile;
  }
  return ChoiceCheck::Accepted;
}

std::string RefusalMessage(ChoiceCheck refusal, std::string_view path) {
  switch (refusal) {
    case ChoiceCheck::Accepted:
      return {};
    case ChoiceCheck::NotWindowsText:
      return "Der Name enth\xC3\xA4lt Zeichen, die der Windows-Zeichensatz nicht kennt:\n" + Displayable(path);
    case ChoiceCheck::TooLong:
      return "Der Name ist l\xC3\xA4nger als 255 Zeichen:\n" + Displayable(path);
    case ChoiceCheck::NoDirectory:
      return "Das Verzeichnis existiert nicht:\n" + Displayable(ParentDirectory(path));
    case ChoiceCheck::NoFile:
      return "Die Datei existiert nicht:\n" + Displayable(path);
    case ChoiceCheck::NotAFile:
      return "Das ist keine Datei:\n" + Displayable(path);
  }
  return {};
}

std::string ParentDirectory(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace mervant::platform

// What a file chooser is asked: open an existing file or name one to save, starting in a
// directory, with the host's filters. Texts here are UTF-8; paths are absolute Linux paths.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/paths.hpp"

namespace mervant::platform {

enum class ChooserKind { Open, Save };

// One entry of the chooser's list of file types: its description and its patterns ("*.DAT").
struct ChooserFilter {
  std::string description;
  std::vector<std::string> patterns;
};

struct ChooserRequest {
  ChooserKind kind = ChooserKind::Open;
  std::string directory;               // an existing directory, absolute
  std::vector<ChooserFilter> filters;  // the first is selected; none: every file is shown
  std::string caption;                 // empty: DefaultChooserCaption(kind)
  // Why the name chosen last time was refused; shown with the chooser. Empty the first time.
  std::string refusal;
};

// "Öffnen" or "Speichern unter".
std::string_view DefaultChooserCaption(ChooserKind kind) noexcept;

// The other case of a letter the Windows character set has (a-z, the accented letters, Œ Š Ž Ÿ);
// any other character as it is. Names match patterns without regard to these cases.
char32_t OtherCase(char32_t c) noexcept;

// Whether a file name matches a pattern as the original's hosts wrote them: '*' any run of
// characters, '?' one character, letters without regard to case (Windows-1252's letters too),
// and "*.*" every name, with or without a dot.
bool NameMatchesPattern(std::string_view name, std::string_view pattern);
// Whether it matches any of a filter's patterns; every name matches an empty list.
bool NameMatchesFilter(std::string_view name, const std::vector<std::string>& patterns);

// Whether `a` sorts before `b` as a German user expects names: without regard to case, an umlaut
// as its vowel (ä with a, ß as ss), an accented letter as its letter; names that differ only so
// in the order of their characters' codes.
bool GermanOrderLess(std::string_view a, std::string_view b);

// What a chooser lists of `directory` (absolute): "../" unless it is the root, then its folders
// ("name/"), then its files that match `patterns`, each in German order; hidden names (".x") are
// left out.
std::vector<std::string> DirectoryEntries(const std::string& directory, const std::vector<std::string>& patterns);

// Why a chosen path (absolute, UTF-8) is refused: it must be text of the Windows character set
// without a zero character, at most 255 characters long, in an existing directory, and not a
// directory itself; Open also wants an existing regular file. Save takes an existing file as it
// is: nobody is asked whether it may be replaced.
enum class ChoiceCheck { Accepted, NotWindowsText, TooLong, NoDirectory, NoFile, NotAFile };
using PathTypeTest = std::function<PathType(const std::string&)>;
ChoiceCheck CheckChosenPath(ChooserKind kind, const std::string& path, const PathTypeTest& typeOf);

// What the user is told of a refusal, with the path.
std::string RefusalMessage(ChoiceCheck refusal, std::string_view path);

// The directory a path is in: "/" for "/A".
std::string ParentDirectory(std::string_view path);

}  // namespace mervant::platform

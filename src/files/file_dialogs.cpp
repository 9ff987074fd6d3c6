// The Open and Save As dialogs: the host's starting directory, filters and caption carried to the
// toolkit's file chooser, its answer checked against the rules of each dialog and asked again
// until it passes, and the chosen path written into the host's answer buffer.
#include "files/file_dialogs.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/system/codepage.hpp"
#include "platform/system/paths.hpp"
#include "platform/toolkits/modal.hpp"

namespace mervant {
namespace {

constexpr std::size_t kFilterListLimit = 1024;
constexpr std::size_t kMaxAnswerLength = AnswerBuffer::kSize - 1;

bool IsAsciiLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view TrimBlanks(std::string_view text) noexcept {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::vector<std::string> SplitPatterns(std::string_view text) {
  std::vector<std::string> patterns;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string_view pattern = TrimBlanks(text.substr(start, end - start));
    if (!pattern.empty()) patterns.push_back(platform::WindowsToUtf8(pattern));
    start = end + 1;
  }
  return patterns;
}

// Runs the chooser until the user cancels or chooses a name the rules take; that name in the
// Windows character set, or empty.
std::string AskUntilAccepted(platform::Toolkit& toolkit, platform::ChooserRequest& request) {
  for (;;) {
    const std::optional<std::string> chosen = toolkit.chooseFile(request);
    if (!chosen || chosen->empty()) return {};
    const std::string path = AbsolutePath(*chosen, request.directory);
    // A directory is not chosen but gone into, as the choosers do it.
    if (platform::TypeOfPath(path) == platform::PathType::Directory) {
      request.directory = path;
      request.refusal.clear();
      continue;
    }
    const platform::ChoiceCheck refusal = platform::CheckChosenPath(request.kind, path, &platform::TypeOfPath);
    if (refusal == platform::ChoiceCheck::Accepted) return platform::Utf8ToWindows(path).value_or(std::string());
    request.refusal = platform::RefusalMessage(refusal, path);
    // The next round starts where the refused name was, when that directory is there.
    const std::string parent = platform::ParentDirectory(path);
    if (platform::TypeOfPath(parent) == platform::PathType::Directory) request.directory = parent;
  }
}

bool RunFileDialog(platform::ChooserKind kind, AnswerBuffer answer, const char* directory, FilterList filter,
                   const char* caption) {
  platform::ChooserRequest request;
  request.kind = kind;
  const std::string current = platform::CurrentDirectory();
  request.directory = LinuxDirectory(PreparedDirectory(directory), current);
  // A starting directory that is not there leaves the chooser in the current one.
  if (platform::TypeOfPath(request.directory) != platform::PathType::Directory) request.directory = current;
  request.filters = FilterEntries(filter);
  request.caption = CaptionText(caption);
  const std::string chosen = RunModal([&](platform::Toolkit& toolkit) { return AskUntilAccepted(toolkit, request); });
  WriteAnswer(answer, chosen);
  return !chosen.empty();
}

}  // namespace

ShortString PreparedDirectory(const char* directory) noexcept {
  ShortString d = directory != nullptr ? FromZeroTerminated(directory) : ShortString();
  if (!d.empty() && d.at(d.length()) == '\\') d = SubStr(d, 1, static_cast<std::int16_t>(d.length() - 1));
  return d;
}

std::string LinuxDirectory(const ShortString& prepared, std::string_view current) {
  std::string path = platform::WindowsToUtf8(prepared.view());
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') path.erase(0, 2);
  return AbsolutePath(path, current);
}

std::string AbsolutePath(std::string_view path, std::string_view base) {
  namespace fs = std::filesystem;
  const fs::path whole = !path.empty() && path.front() == '/' ? fs::path(path) : fs::path(base) / fs::path(path);
  std::string normal = whole.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::vector<platform::ChooserFilter> FilterEntries(FilterList filter) {
  std::vector<platform::ChooserFilter> entries;
  if (filter.pairs == nullptr) return entries;
  // The texts up to the empty one that ends the list, or up to the limit.
  std::vector<std::string_view> texts;
  std::size_t start = 0, n = 0;
  for (; n < kFilterListLimit; ++n) {
    if (filter.pairs[n] != '\0') continue;
    if (n == start) break;
    texts.emplace_back(filter.pairs + start, n - start);
    start = n + 1;
  }
  if (n > start) texts.emplace_back(filter.pairs + start, n - start);
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
    entries.push_back({platform::WindowsToUtf8(texts[i]), SplitPatterns(texts[i + 1])});
  }
  return entries;
}

std::string CaptionText(const char* caption) {
  return caption != nullptr ? platform::WindowsToUtf8(FromZeroTerminated(caption).view()) : std::string();
}

void WriteAnswer(AnswerBuffer answer, std::string_view name) noexcept {
  if (answer.bytes == nullptr) return;
  const std::size_t length = std::min(name.size(), kMaxAnswerLength);
  std::memcpy(answer.bytes, name.data(), length);
  std::memset(answer.bytes + length, 0, AnswerBuffer::kSize - length);
}

bool DOFILEOPEN(WindowHandle, AnswerBuffer answer, const char* directory, FilterList filter, const char* caption) {
  return RunFileDialog(platform::ChooserKind::Open, answer, directory, filter, caption);
}

bool DOFILESAVE(WindowHandle, AnswerBuffer answer, const char* directory, FilterList filter, const char* caption) {
  return RunFileDialog(platform::ChooserKind::Save, answer, directory, filter, caption);
}

}  // namespace mervant

// The --batch runner on any input, arriving in pieces of any size and repeated into lines beyond
// the limit, with a read or a write that may fail: one answer line for each input line, output
// that keeps its layout, one message for a failure, and memory that does not grow with the input.
#include <sanitizer/allocator_interface.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "platform/system/codepage.hpp"
#include "runner.hpp"

namespace {

// The heap bytes in use while a run is measured, and the most there were: seen through the
// sanitizer's allocation hooks, which see every allocation of the program.
volatile bool measuring = false;
long long inUse = 0;
long long peak = 0;

void OnAllocation(const volatile void*, std::size_t size) {
  if (!measuring) return;
  inUse += static_cast<long long>(size);
  if (inUse > peak) peak = inUse;
}
void OnRelease(const volatile void* pointer) {
  if (measuring) inUse -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);

// More than the runner's fixed buffers and what one line's call and its error need, less than a
// long input.
constexpr long long kMostHeapBytes = 768 * 1024;

// The text, number and date routines: the others would touch files, programs, windows or keep
// stored texts from run to run.
bool IsCallable(const mervant::cli::Command& command) {
  static const std::string_view kCallable[] = {
      "BOOLSTR", "SPACE",   "F",         "LOWSERCASE", "STRIP",     "RSTRIP",         "SPDEL",
      "DELSPACE", "STRING_ANSI2OEM", "STRING_OEM2ANSI", "BACKPOS", "UPSTR", "DOWNSTR", "HEX",
      "UPGANS",  "EXGANS",  "NOSPACE",   "CPOS",       "STRDEZ",    "DEZSTR",         "FORMDEZSTR",
      "SIMPLEFORMDEZSTR", "INTSTR", "FORMINTSTR", "STRINT", "RIGHTNULL", "CENTBLEN", "RIGHT", "MIN",
      "ZEROSTRTOSTR", "REMSTR", "GETSTR", "LEFT", "RUNDEN", "STROF", "DEFEXT", "GETSYSZEIT",
      "DATEPACK", "DATESTR", "SDATESTR", "STRDATE", "TIMESTR", "SPLITDATE"};
  for (const std::string_view name : kCallable) {
    if (name == command.exported->name) return true;
  }
  return false;
}

// The fuzzer's text, `repeats` times over, in pieces of at most `piece` bytes; then the end, or a
// failed read.
// Counts the lines the command answers, byte by byte as the input arrives, holding no more of a
// line than decides its answer.
struct LineCounter {
  static constexpr std::size_t kHeld = mervant::cli::LineReader::kLongestLine + 2;
  std::size_t answered = 0;
  std::size_t length = 0;  // of the current line, without its LF
  std::string held;        // its first kHeld bytes
  bool firstLine = true;

  void add(char c) {
    if (c != '\n') {
      if (held.size() < kHeld) held += c;
      ++length;
      return;
    }
    answered += lastAnswered() ? 1 : 0;
    held.clear();
    length = 0;
    firstLine = false;
  }
  // Whether the line so far, ended here, gets an answer.
  bool lastAnswered() const {
    if (length == 0) return false;
    if (length > held.size()) return true;  // far beyond the longest line
    std::string_view line = held;
    if (line.back() == '\r') line.remove_suffix(1);
    if (line.size() > mervant::cli::LineReader::kLongestLine) return true;
    if (firstLine && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const std::size_t shown = line.find_first_not_of(" \t");
    return shown != std::string_view::npos && line[shown] != '#';
  }
};

class ReplayedSource final : public mervant::cli::Source {
 public:
  ReplayedSource(std::string_view text, std::size_t repeats, std::size_t piece, bool fails)
      : text_(text), left_(text.empty() ? 0 : repeats * text.size()), piece_(piece), fails_(fails) {}

  ssize_t read(char* buffer, std::size_t size) override {
    if (left_ == 0) {
      if (!fails_) return 0;
      errno = EIO;
      return -1;
    }
    const std::size_t at = at_ % text_.size();
    std::size_t n = size < piece_ ? size : piece_;
    if (n > text_.size() - at) n = text_.size() - at;
    if (n > left_) n = left_;
    std::memcpy(buffer, text_.data() + at, n);
    at_ += n;
    left_ -= n;
    return static_cast<ssize_t>(n);
  }
  bool ready() override { return (at_ & 1) == 0; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t left_;
  std::size_t piece_;
  bool fails_;
};

// Output into memory, failing from `room` bytes on when that is not npos. What it keeps is not
// the runner's memory, and is not measured.
class LimitedSink final : public mervant::cli::Sink {
 public:
  explicit LimitedSink(std::size_t room) : room_(room) {}
  bool write(std::string_view bytes) override {
    if (bytes.size() > room_ - text.size()) {
      errno = ENOSPC;
      return false;
    }
    const bool wasMeasuring = measuring;
    measuring = false;
    text.append(bytes);
    measuring = wasMeasuring;
    return true;
  }
  std::string text;

 private:
  std::size_t room_;
};

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!mervant::platform::ReadUtf8(text, i)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FUZZ_CHECK(hooksInstalled != 0);
  fuzz::Input input(data, size);
  const std::uint8_t flags = input.byte();
  const std::size_t piece = input.byte() + 1u;
  const std::size_t repeats = (flags >> 4) * 17u + 1u;  // 1 to 256: lines beyond the limit
  const bool raw = flags & 1;
  const bool readFails = flags & 2;
  const std::size_t room = (flags & 4) ? input.word() : std::string::npos;
  const std::string_view text(reinterpret_cast<const char*>(data) + (size - input.left()), input.left());

  mervant::cli::Options options;
  options.raw = raw;
  ReplayedSource in(text, repeats, piece, readFails);
  LimitedSink out(room), err(std::string::npos);
  measuring = true;
  inUse = peak = 0;
  const int status = mervant::cli::RunBatch(in, out, err, options, IsCallable);
  measuring = false;
  FUZZ_CHECK(peak <= kMostHeapBytes);

  // The answered lines of the whole input (the text `repeats` times): each LF ends one, and bytes
  // after the last LF make one more. A line too long is answered; an empty or blank one, or a
  // comment (its first character other than a blank '#', after a byte order mark on the first
  // line), is not.
  LineCounter counter;
  for (std::size_t r = 0; r < repeats && !text.empty(); ++r) {
    for (const char c : text) counter.add(c);
  }
  const std::size_t wholeLines = counter.answered;
  const std::size_t lines = wholeLines + (counter.lastAnswered() ? 1 : 0);

  const std::string readFailure = "mervant: cannot read standard input: Input/output error\n";
  const std::string writeFailure = "mervant: cannot write standard output: No space left on device\n";
  FUZZ_CHECK(err.text.empty() || err.text == readFailure || err.text == writeFailure);
  const bool writeFailed = err.text == writeFailure;

  std::size_t answers = 0;
  bool anyError = false;
  for (std::size_t start = 0; start < out.text.size();) {
    const std::size_t end = out.text.find('\n', start);
    if (end == std::string::npos) {
      FUZZ_CHECK(writeFailed);  // only a failed write leaves a line unfinished
      break;
    }
    const std::string_view line(out.text.data() + start, end - start);
    FUZZ_CHECK(line.find('\r') == std::string_view::npos);
    anyError = anyError || line.starts_with("error: ");
    if (!raw) {
      for (const char c : line) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    }
    ++answers;
    start = end + 1;
  }

  FUZZ_CHECK(status >= 0 && status <= 2);
  if (err.text.empty()) {
    // Nothing failed: every line answered, and an error status has an error line.
    FUZZ_CHECK(!readFails);
    FUZZ_CHECK(answers == lines);
    FUZZ_CHECK(status == 0 || anyError);
    if (!raw) FUZZ_CHECK(IsValidUtf8(out.text));
  } else if (!writeFailed) {
    // The answers of the lines read whole, then the message.
    FUZZ_CHECK(readFails);
    FUZZ_CHECK(answers == wholeLines);
    FUZZ_CHECK(status == 2);
  } else {
    FUZZ_CHECK(room != std::string::npos && out.text.size() <= room);
    FUZZ_CHECK(answers <= lines);
    FUZZ_CHECK(status == 2);
  }
  return 0;
}

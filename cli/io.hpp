// The command's input and output: where its bytes come from and go (standard input and output,
// or memory in the tests and the fuzz target), the buffer its answers collect in, and the reader
// that cuts the input into lines in bounded memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace mervant::cli {

class Source {
 public:
  virtual ~Source() = default;
  // Up to `size` bytes into `buffer`: their count, 0 at the end of the input, -1 with errno set
  // when the input cannot be read.
  virtual ssize_t read(char* buffer, std::size_t size) = 0;
  // Whether a read would return at once (bytes, the end or an error are there).
  virtual bool ready() = 0;
};

class Sink {
 public:
  virtual ~Sink() = default;
  // Writes all of `bytes`; false with errno set when that fails.
  virtual bool write(std::string_view bytes) = 0;
  // Whether someone reads along line by line (a terminal), so that each line goes out at once.
  virtual bool isInteractive() const { return false; }
};

// A file descriptor read with read(2), retried after a signal, and waited for when it does not
// block.
class DescriptorSource final : public Source {
 public:
  explicit DescriptorSource(int descriptor) noexcept : descriptor_(descriptor) {}
  ssize_t read(char* buffer, std::size_t size) override;
  bool ready() override;

 private:
  int descriptor_;
};

// A file descriptor written with write(2), through partial writes and signals, and waited for
// when it does not block.
class DescriptorSink final : public Sink {
 public:
  explicit DescriptorSink(int descriptor) noexcept;
  bool write(std::string_view bytes) override;
  bool isInteractive() const override { return terminal_; }

 private:
  int descriptor_;
  bool terminal_;
};

// A text in memory as the input, all of it ready at once; for tests and programs that drive the
// command themselves.
class MemorySource final : public Source {
 public:
  explicit MemorySource(std::string text = "") : text_(std::move(text)) {}
  ssize_t read(char* buffer, std::size_t size) override;
  bool ready() override { return true; }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

// The output collected in memory.
class MemorySink final : public Sink {
 public:
  bool write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

// Answers collect here and go to the sink when the buffer is full or on flush(). After the first
// failed write everything is dropped and failed() says so, with the errno of that write.
class OutputBuffer {
 public:
  static constexpr std::size_t kSize = 64 * 1024;

  explicit OutputBuffer(Sink& sink);
  // Whether each answer line is to be flushed as it is made.
  bool isInteractive() const { return sink_.isInteractive(); }
  void append(std::string_view bytes) {
    if (bytes.size() <= kSize - used_) {
      std::char_traits<char>::copy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      appendSlowly(bytes);
    }
  }
  bool pending() const noexcept { return used_ != 0; }
  // Writes what is buffered; false when this or an earlier write failed.
  bool flush();
  bool failed() const noexcept { return error_ != 0; }
  int error() const noexcept { return error_; }

 private:
  void appendSlowly(std::string_view bytes);

  Sink& sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

// Cuts the input into lines. A line ends at LF, or at the end of the input; a CR before its end is
// part of the line's end, not of its text. A line longer than kLongestLine is not held: the reader
// goes past the rest of it in its fixed buffer and reports it as too long.
class LineReader {
 public:
  static constexpr std::size_t kLongestLine = 16 * 1024;
  static constexpr std::size_t kBufferSize = 64 * 1024;
  static_assert(kBufferSize > kLongestLine + 2, "a line of the longest length and its CR LF fit the buffer");

  enum class Next {
    line,       // `line` holds the next line, valid until the next call
    tooLong,    // the next line was longer than kLongestLine
    needInput,  // no whole line is buffered: fill() first
    end,        // the input has ended
  };

  explicit LineReader(Source& source);
  Next next(std::string_view& line);
  // Reads more of the input; false, with errno set, when it cannot be read.
  bool fill();

 private:
  Next lineOf(std::size_t begin, std::size_t end, std::string_view& line);

  Source& source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;  // the unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  bool ended_ = false;
  bool skipping_ = false;  // inside a line already found too long
};

}  // namespace mervant::cli

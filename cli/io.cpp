/*
 * Moves bytes between the command and its descriptors or memory, and cuts the input into lines
 * within one fixed buffer. The sources and sinks do the raw transfer; a descriptor that would
 * block is waited for with poll and tried again. OutputBuffer gathers answers in front of a sink
 * and keeps the first write error. LineReader is driven by its caller: next() gives lines until it
 * answers needInput, then fill() reads more and next() is called again.
 */
#include "io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace mervant::cli {

namespace {

// Waits until a descriptor opened without blocking can go on; false when poll itself fails.
bool WaitFor(int descriptor, short events) {
  pollfd wanted{descriptor, events, 0};
  // A signal counts as success: the caller tries its read or write again and comes back here if
  // that would still block.
  return ::poll(&wanted, 1, -1) >= 0 || errno == EINTR;
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

ssize_t DescriptorSource::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer, size);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (!WouldBlock(errno) || !WaitFor(descriptor_, POLLIN)) return -1;
  }
}

bool DescriptorSource::ready() {
  pollfd wanted{descriptor_, POLLIN, 0};
  return ::poll(&wanted, 1, 0) > 0;
}

DescriptorSink::DescriptorSink(int descriptor) noexcept : descriptor_(descriptor), terminal_(isatty(descriptor) == 1) {}

bool DescriptorSink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (WouldBlock(errno) && WaitFor(descriptor_, POLLOUT)) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

ssize_t MemorySource::read(char* buffer, std::size_t size) {
  const std::size_t n = std::min(size, text_.size() - at_);
  std::memcpy(buffer, text_.data() + at_, n);
  at_ += n;
  return static_cast<ssize_t>(n);
}

OutputBuffer::OutputBuffer(Sink& sink) : sink_(sink), buffer_(new char[kSize]) {}

bool OutputBuffer::flush() {
  if (error_ == 0 && used_ != 0) {
    // EIO stands in when the sink left errno at 0, because a zero error_ means no failure.
    if (!sink_.write(std::string_view(buffer_.get(), used_))) error_ = errno != 0 ? errno : EIO;
  }
  used_ = 0;
  return error_ == 0;
}

void OutputBuffer::appendSlowly(std::string_view bytes) {
  if (!flush()) return;
  // The buffer is empty now; a piece of kSize bytes or more goes straight to the sink.
  if (bytes.size() < kSize) {
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
  } else if (!sink_.write(bytes)) {
    error_ = errno != 0 ? errno : EIO;
  }
}

LineReader::LineReader(Source& source) : source_(source), buffer_(new char[kBufferSize]) {}

LineReader::Next LineReader::lineOf(std::size_t begin, std::size_t end, std::string_view& line) {
  if (end > begin && buffer_[end - 1] == '\r') --end;
  if (skipping_ || end - begin > kLongestLine) {
    skipping_ = false;
    return Next::tooLong;
  }
  line = std::string_view(buffer_.get() + begin, end - begin);
  return Next::line;
}

LineReader::Next LineReader::next(std::string_view& line) {
  const char* start = buffer_.get() + begin_;
  if (const void* feed = std::memchr(start, '\n', end_ - begin_)) {
    const std::size_t lineEnd = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer_.get());
    const std::size_t lineBegin = begin_;
    begin_ = lineEnd + 1;
    return lineOf(lineBegin, lineEnd, line);
  }
  if (ended_) {
    // A line being skipped must still be reported when the input ends with nothing buffered.
    if (begin_ == end_ && !skipping_) return Next::end;
    const std::size_t lineBegin = begin_;
    begin_ = end_;
    return lineOf(lineBegin, end_, line);
  }
  // Longer than the longest line even without its CR: only its end is looked for from now on.
  if (skipping_ || end_ - begin_ > kLongestLine + 1) {
    skipping_ = true;
    begin_ = end_ = 0;
  }
  return Next::needInput;
}

bool LineReader::fill() {
  if (begin_ != 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // next() asks for input with at most 16385 bytes held, so there is room here. With a full buffer
  // the read would have size 0, and its 0 would pass for the end of the input.
  const ssize_t got = source_.read(buffer_.get() + end_, kBufferSize - end_);
  if (got < 0) return false;
  if (got == 0) ended_ = true;
  end_ += static_cast<std::size_t>(got);
  return true;
}

}  // namespace mervant::cli

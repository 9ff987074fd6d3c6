// The wait window, the gauge window and the password prompt on the controlling terminal: the wait
// text as its lines and the gauge as one bar line, both kept in the terminal's bottom rows while
// all other output scrolls above them, and cleared on close (plain lines on a terminal without a
// scroll region); the password read with echo off, a "*" shown for each character.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system/secret.hpp"
#include "platform/toolkits/toolkit.hpp"
#include "platform/toolkits/window.hpp"

namespace mervant::platform {

// The terminal's measure of the window font: every character the width of an average one, every
// line the font's height, so that the same lines fit as in the window.
inline constexpr int kTerminalCharWidth = 7;
inline constexpr int kTerminalLineHeight = 13;

// The wait and gauge windows on the controlling terminal.
std::unique_ptr<WaitWindow> CreateTerminalWaitWindow();
std::unique_ptr<GaugeWindow> CreateTerminalGaugeWindow();

// The gauge's line: its label (the "&" rule applied, cut to fit), the bar and the percentage, at
// most `columns` - 1 characters so that it never wraps. UTF-8.
std::string GaugeLine(std::string_view label, std::int32_t value, int columns);

// A label's text with "&" taken out ("&&" shows one "&"); `underlined` gets the position of the
// character after a single "&", or npos.
std::string WithoutAccelerators(std::string_view label, std::size_t& underlined);

// The keys of the password prompt, one byte at a time as the terminal sends them (UTF-8).
class PasswordTyping {
 public:
  enum class Outcome { More, Confirmed, Cancelled };

  explicit PasswordTyping(SecretText& entry) noexcept : entry_(entry) {}
  ~PasswordTyping() { WipeMemory(pending_, sizeof pending_); }
  PasswordTyping(const PasswordTyping&) = delete;
  PasswordTyping& operator=(const PasswordTyping&) = delete;

  // Enter confirms; Ctrl-D (end of input) cancels; Backspace takes back the last character;
  // control bytes do nothing; other characters are added while there is room. Escape is told
  // apart from the keys whose sequences start with it by the caller (escape()).
  Outcome feed(unsigned char byte) noexcept;
  // What the terminal should show for the last byte fed: a "*" for each character it added,
  // "\b \b" or nothing.
  std::string_view echo() const noexcept { return echo_; }
  // Whether a typed character has no Windows-1252 form (or the bytes were not UTF-8).
  bool unmatchable() const noexcept { return foreign_.any(); }

 private:
  void addCharacter() noexcept;

  SecretText& entry_;
  std::bitset<SecretText::kCapacity> foreign_;
  unsigned char pending_[4]{};
  std::size_t pendingLength_ = 0, pendingNeeded_ = 0;
  std::size_t added_ = 0;
  std::string_view echo_;
};

// The prompt on the terminal at `fd`, which the caller has put into raw mode with echo off;
// `untilReadable` returns once `fd` has a byte (serving the host meanwhile). Escape alone, end of
// input and a closed terminal cancel.
PasswordAnswer ReadTerminalPassword(int fd, SecretText& entry, const std::function<void(int fd)>& untilReadable);

}  // namespace mervant::platform

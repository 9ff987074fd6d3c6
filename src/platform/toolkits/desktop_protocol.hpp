// What the library and its desktop helper program (mervant-desktop) say to each other over their
// socket pair. Every message is one frame:
//   u32 length of what follows, u16 type, u32 id, u16 n, n x i32 numbers, u16 m, m x (u32 length, bytes)
// all little-endian. A request carries an id of the library's choosing; its answer carries the same
// id, so answers that arrive while an earlier box is still open are told apart. Texts are UTF-8.
// Adding a window means adding a request type and its answer; the frame stays the same.
// A password's entry crosses it: every buffer of the protocol is wiped when it is freed.
#pragma once

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/toolkits/chooser.hpp"
#include "platform/system/secret.hpp"

namespace mervant::desktop {

// The protocol's version, which the helper names in its first word: a library and a helper that
// speak different versions do not talk (1 was the protocol before it had a version). Raised with
// every change of a message's meaning or form.
inline constexpr std::int32_t kProtocolVersion = 2;

// The helper's end of the socket pair, as the helper finds it.
inline constexpr int kHelperSocket = 3;
// No frame is longer: anything beyond is a broken peer.
inline constexpr std::uint32_t kMaxFrame = 1u << 20;

enum class MessageType : std::uint16_t {
  // Helper to library, once, first: the display opened (numbers: screen width, height, then
  // kProtocolVersion), or not. This first word keeps its form in every version.
  Ready = 1,
  NoDisplay = 2,
  // Is the helper still there? Answered with Alive at once, also while a box is open: the library
  // asks when the helper has been silent for a while, and counts it lost when no answer comes.
  Ping = 3,
  Alive = 4,
  // A modal message box (numbers: BoxKind; texts: the text, lines broken by "\n"), answered with
  // BoxClosed (numbers: BoxAnswer) once the user has closed it.
  ShowBox = 10,
  BoxClosed = 11,
  // The Scroll Lock key's state, answered with KeyState (numbers: the state, GetKeyState's form).
  QueryScrollLock = 12,
  KeyState = 13,
  // The wait and gauge windows, each named by a number of the library's choosing (numbers[0]),
  // built hidden. Each request is answered with Done once it is carried out and on the screen.
  CreateWaitWindow = 20,
  CreateGaugeWindow = 21,
  ShowWindow = 22,     // shown, brought to the front, viewable and painted
  DestroyWindow = 23,
  DrawWaitLines = 24,  // numbers: window, then x and y of each line; texts: the lines
  SetGaugeLabel = 25,  // texts: the label
  SetGaugeValue = 26,  // numbers: window, value
  SetBusyCursor = 27,  // numbers: 1 the hourglass over the wait and gauge windows, 0 the arrow
  Done = 28,
  // A line in the wait window's font (texts: the line), answered with TextSize (numbers: width,
  // height in pixels).
  MeasureText = 29,
  TextSize = 30,
  // The modal password dialog, answered with PasswordClosed (numbers: 1 OK, 0 Cancel, Escape or
  // the close box; texts: the entry) once the user has closed it.
  AskPassword = 31,
  PasswordClosed = 32,
  // A file chooser (numbers: ChooserKind; texts: the directory, the caption, the refusal of the
  // last name, then for each file type its description and its patterns joined by ';'),
  // answered with FileChosen (numbers: 1 a name was chosen, 0 none; texts: the path) once the
  // user has closed it.
  ChooseFile = 40,
  FileChosen = 41,
};

using Bytes = std::basic_string<char, std::char_traits<char>, platform::WipingAllocator<char>>;
inline Bytes ToBytes(std::string_view text) { return Bytes(text); }

struct Message {
  MessageType type{};
  std::uint32_t id = 0;
  std::vector<std::int32_t> numbers;
  std::vector<Bytes, platform::WipingAllocator<Bytes>> texts;

  std::int32_t number(std::size_t i, std::int32_t missing = 0) const { return i < numbers.size() ? numbers[i] : missing; }
  std::string_view text(std::size_t i) const { return i < texts.size() ? std::string_view(texts[i]) : std::string_view(); }
};

namespace detail {

inline void PutNumber(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads `bytes` bytes at `at` as a little-endian number; false when the frame ends first.
inline bool Get(std::string_view frame, std::size_t& at, int bytes, std::uint32_t& value) {
  if (frame.size() - at < static_cast<std::size_t>(bytes)) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(frame[at + i])) << (8 * i);
  at += static_cast<std::size_t>(bytes);
  return true;
}

}  // namespace detail

// A chooser request and back. No pattern holds a ';', which separates them.
inline Message ChooserMessage(const platform::ChooserRequest& request) {
  Message message{MessageType::ChooseFile, 0, {static_cast<std::int32_t>(request.kind)},
                  {ToBytes(request.directory), ToBytes(request.caption), ToBytes(request.refusal)}};
  for (const platform::ChooserFilter& filter : request.filters) {
    std::string patterns;
    for (const std::string& pattern : filter.patterns) patterns += (patterns.empty() ? "" : ";") + pattern;
    message.texts.push_back(ToBytes(filter.description));
    message.texts.push_back(ToBytes(patterns));
  }
  return message;
}

inline platform::ChooserRequest ChooserRequestOf(const Message& message) {
  platform::ChooserRequest request;
  request.kind = message.number(0) == static_cast<std::int32_t>(platform::ChooserKind::Save) ? platform::ChooserKind::Save
                                                                                            : platform::ChooserKind::Open;
  request.directory = message.text(0);
  request.caption = message.text(1);
  request.refusal = message.text(2);
  for (std::size_t i = 3; i + 1 < message.texts.size(); i += 2) {
    platform::ChooserFilter filter{std::string(message.text(i)), {}};
    const std::string_view patterns = message.text(i + 1);
    for (std::size_t start = 0; start < patterns.size();) {
      const std::size_t end = std::min(patterns.find(';', start), patterns.size());
      if (end > start) filter.patterns.emplace_back(patterns.substr(start, end - start));
      start = end + 1;
    }
    request.filters.push_back(std::move(filter));
  }
  return request;
}

inline Bytes Encode(const Message& message) {
  Bytes body;
  detail::PutNumber(body, static_cast<std::uint16_t>(message.type), 2);
  detail::PutNumber(body, message.id, 4);
  detail::PutNumber(body, static_cast<std::uint32_t>(message.numbers.size()), 2);
  for (const std::int32_t n : message.numbers) detail::PutNumber(body, static_cast<std::uint32_t>(n), 4);
  detail::PutNumber(body, static_cast<std::uint32_t>(message.texts.size()), 2);
  for (const Bytes& text : message.texts) {
    detail::PutNumber(body, static_cast<std::uint32_t>(text.size()), 4);
    body += text;
  }
  Bytes frame;
  detail::PutNumber(frame, static_cast<std::uint32_t>(body.size()), 4);
  return frame + body;
}

enum class Decoded { Incomplete, Taken, Malformed };

// Takes the first whole frame off the front of `buffer` into `message`.
inline Decoded TakeMessage(Bytes& buffer, Message& message) {
  std::size_t at = 0;
  std::uint32_t length = 0;
  if (!detail::Get(buffer, at, 4, length)) return Decoded::Incomplete;
  if (length > kMaxFrame) return Decoded::Malformed;
  if (buffer.size() - 4 < length) return Decoded::Incomplete;
  const std::string_view frame = std::string_view(buffer).substr(4, length);
  at = 0;
  std::uint32_t type = 0, count = 0, value = 0;
  Message taken;
  if (!detail::Get(frame, at, 2, type) || !detail::Get(frame, at, 4, taken.id) || !detail::Get(frame, at, 2, count)) {
    return Decoded::Malformed;
  }
  taken.type = static_cast<MessageType>(type);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!detail::Get(frame, at, 4, value)) return Decoded::Malformed;
    taken.numbers.push_back(static_cast<std::int32_t>(value));
  }
  if (!detail::Get(frame, at, 2, count)) return Decoded::Malformed;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!detail::Get(frame, at, 4, value) || frame.size() - at < value) return Decoded::Malformed;
    taken.texts.emplace_back(frame.substr(at, value));
    at += value;
  }
  if (at != frame.size()) return Decoded::Malformed;
  buffer.erase(0, 4 + static_cast<std::size_t>(length));
  message = std::move(taken);
  return Decoded::Taken;
}

// Writes all of `bytes`; false when the peer is gone. MSG_NOSIGNAL: a closed peer gives EPIPE,
// never SIGPIPE.
inline bool SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace mervant::desktop

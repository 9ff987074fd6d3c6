// Running a routine on the argument bytes a 16-bit host pushed. Each parameter kind knows how to
// take its value from its slots (resolving far pointers through the host) and, for outputs, how to
// write the value back. Every far pointer is resolved before the routine runs, so a pointer the
// host cannot map fails the call before anything is written.
#pragma once

#include <cstdint>
#include <cstring>

#include "abi/kinds.hpp"
#include "strings/heap.hpp"

namespace mervant::exports {

inline std::uint16_t readWord(const unsigned char* at) noexcept {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
inline std::uint32_t readDword(const unsigned char* at) noexcept {
  return static_cast<std::uint32_t>(readWord(at)) | (static_cast<std::uint32_t>(readWord(at + 2)) << 16);
}
inline void writeWord(unsigned char* at, std::uint16_t v) noexcept {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}
inline void writeDword(unsigned char* at, std::uint32_t v) noexcept {
  writeWord(at, static_cast<std::uint16_t>(v));
  writeWord(at + 2, static_cast<std::uint16_t>(v >> 16));
}

inline unsigned char* mapHost(const MvHost16& host, std::uint32_t far, std::uint16_t length) noexcept {
  return host.map ? host.map(host.context, far, length) : nullptr;
}

// One argument taken from the 16-bit frame: load() reads its slots, value() is what the routine
// gets, writeBack() delivers an output to the host after the call.
template <class T>
struct Slot16;

// The values that travel in the slots themselves: one word, or two for a 32-bit value.
template <class T>
struct ValueSlot16 {
  using Word = typename TypeAt<0, typename Param<T>::CArgs>::type;
  T held{};
  bool load(const unsigned char* at, const MvHost16&) noexcept {
    if constexpr (sizeof(Word) == 4) {
      held = Param<T>::fromC(static_cast<Word>(readDword(at)));
    } else {
      held = Param<T>::fromC(static_cast<Word>(readWord(at)));
    }
    return true;
  }
  T value() noexcept { return held; }
  void writeBack() noexcept {}
};
template <> struct Slot16<bool> : ValueSlot16<bool> {};
template <> struct Slot16<char> : ValueSlot16<char> {};
template <> struct Slot16<std::uint8_t> : ValueSlot16<std::uint8_t> {};
template <> struct Slot16<std::int16_t> : ValueSlot16<std::int16_t> {};
template <> struct Slot16<std::uint16_t> : ValueSlot16<std::uint16_t> {};
template <> struct Slot16<std::int32_t> : ValueSlot16<std::int32_t> {};

// A six-byte real: three slots holding its bytes in memory order.
template <>
struct Slot16<Real48> {
  Real48 held;
  bool load(const unsigned char* at, const MvHost16&) noexcept {
    held = Real48::fromBytes(at);
    return true;
  }
  Real48 value() noexcept { return held; }
  void writeBack() noexcept {}
};

// A text by value: copied out of host memory before the routine runs.
template <>
struct Slot16<const ShortString&> {
  ShortString held;
  bool load(const unsigned char* at, const MvHost16& host) noexcept {
    const std::uint32_t far = readDword(at);
    const unsigned char* lengthByte = mapHost(host, far, 1);
    if (lengthByte == nullptr) return false;
    const unsigned char* whole = mapHost(host, far, static_cast<std::uint16_t>(lengthByte[0] + 1));
    if (whole == nullptr) return false;
    held = ShortString::fromBytes(whole);
    return true;
  }
  const ShortString& value() noexcept { return held; }
  void writeBack() noexcept {}
};

// A text by reference: the capacity word (pushed last, so lowest) and the far pointer above it.
// The routine works on the host's buffer itself.
template <>
struct Slot16<StringVar> {
  unsigned char* buffer = nullptr;
  std::uint8_t capacity = 0;
  bool load(const unsigned char* at, const MvHost16& host) noexcept {
    const std::uint16_t word = readWord(at);
    capacity = word > 255 ? std::uint8_t{255} : static_cast<std::uint8_t>(word);
    buffer = mapHost(host, readDword(at + 2), static_cast<std::uint16_t>(capacity + 1));
    return buffer != nullptr;
  }
  StringVar value() noexcept { return StringVar(buffer, capacity); }
  void writeBack() noexcept {}
};

// A zero-terminated text: copied byte by byte up to its zero or to 254 characters, which is all a
// routine of the library reads of it. Far address 0 passes the null pointer.
template <>
struct Slot16<const char*> {
  char held[255];
  bool isNull = false;
  bool load(const unsigned char* at, const MvHost16& host) noexcept {
    const std::uint32_t far = readDword(at);
    isNull = far == 0;
    if (isNull) return true;
    std::size_t n = 0;
    for (; n < sizeof held - 1; ++n) {
      // Offsets stay within the segment of the pointer.
      const std::uint32_t address = (far & 0xFFFF0000u) | ((far + n) & 0xFFFFu);
      const unsigned char* byte = mapHost(host, address, 1);
      if (byte == nullptr) return false;
      if (*byte == 0) break;
      held[n] = static_cast<char>(*byte);
    }
    held[n] = '\0';
    return true;
  }
  const char* value() noexcept { return isNull ? nullptr : held; }
  void writeBack() noexcept {}
};

// An output variable of the host: the routine writes a local copy, which goes back after the call
// (host memory need not be aligned for the native type).
template <class Word, std::uint16_t kBytes>
struct OutputSlot16 {
  Word held{};
  unsigned char* target = nullptr;
  bool load(const unsigned char* at, const MvHost16& host) noexcept {
    target = mapHost(host, readDword(at), kBytes);
    if (target == nullptr) return false;
    std::memcpy(&held, target, kBytes);
    return true;
  }
  Word* value() noexcept { return &held; }
  void writeBack() noexcept {
    if constexpr (kBytes == 4) {
      writeDword(target, static_cast<std::uint32_t>(held));
    } else {
      writeWord(target, static_cast<std::uint16_t>(held));
    }
  }
};
template <> struct Slot16<std::int32_t*> : OutputSlot16<std::int32_t, 4> {};
template <> struct Slot16<std::uint16_t*> : OutputSlot16<std::uint16_t, 2> {};

// A stored-text reference by value: the far address of a block the heap handed to a 16-bit host.
template <>
struct Slot16<StringRef> {
  StringRef held = nullptr;
  bool load(const unsigned char* at, const MvHost16&) noexcept {
    held = heap::fromFar(readDword(at));
    return true;
  }
  StringRef value() noexcept { return held; }
  void writeBack() noexcept {}
};

// The host's reference variable: read as a far address, handed to the routine as a native
// reference, and written back as a far address.
template <>
struct Slot16<StringRef*> {
  StringRef held = nullptr;
  unsigned char* target = nullptr;
  bool load(const unsigned char* at, const MvHost16& host) noexcept {
    target = mapHost(host, readDword(at), 4);
    if (target == nullptr) return false;
    held = heap::fromFar(readDword(target));
    return true;
  }
  StringRef* value() noexcept { return &held; }
  void writeBack() noexcept { writeDword(target, heap::toFar(held)); }
};

// Results into the registers.
inline void resultTo16(bool v, MvRegisters16& r) noexcept { r.ax = v ? 1 : 0; }
inline void resultTo16(std::uint8_t v, MvRegisters16& r) noexcept { r.ax = v; }
inline void resultTo16(std::int16_t v, MvRegisters16& r) noexcept { r.ax = static_cast<std::uint16_t>(v); }
inline void resultTo16(std::int32_t v, MvRegisters16& r) noexcept {
  r.ax = static_cast<std::uint16_t>(v);
  r.dx = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16);
}
inline void resultTo16(Real48 v, MvRegisters16& r) noexcept {
  const auto& b = v.bytes();
  r.ax = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  r.bx = static_cast<std::uint16_t>(b[2] | (b[3] << 8));
  r.dx = static_cast<std::uint16_t>(b[4] | (b[5] << 8));
}
inline void resultTo16(StringRef v, MvRegisters16& r) noexcept {
  resultTo16(static_cast<std::int32_t>(heap::toFar(v)), r);
}

// Runs routine Fn on a 16-bit frame.
template <auto Fn>
struct Frame16;

template <class R, class... P, R (*Fn)(P...)>
struct Frame16<Fn> {
  using Sig = Signature<Fn>;

  // Offset of parameter J in the frame: the parameters declared after it lie below it.
  template <std::size_t J>
  static constexpr std::size_t slotOffset() {
    constexpr std::uint16_t bytes[] = {Param<P>::kSlotBytes..., 0};
    std::size_t offset = 0;
    for (std::size_t k = J + 1; k < sizeof...(P); ++k) offset += bytes[k];
    return offset;
  }

  template <std::size_t... J>
  static int run(const unsigned char* stack, const MvHost16& host, MvRegisters16& registers,
                 std::index_sequence<J...>) {
    std::tuple<Slot16<P>...> slots;
    if (!(std::get<J>(slots).load(stack + slotOffset<J>(), host) && ...)) return -1;
    unsigned char* resultBuffer = nullptr;
    if constexpr (Sig::kStringResult) {
      resultBuffer = mapHost(host, readDword(stack + Sig::kArgumentBytes), 256);
      if (resultBuffer == nullptr) return -1;
    }
    const heap::HostScope heapOfHost(host);
    if constexpr (Sig::kStringResult) {
      storeResult(Fn(std::get<J>(slots).value()...), resultBuffer);
    } else if constexpr (std::is_void_v<R>) {
      Fn(std::get<J>(slots).value()...);
    } else {
      resultTo16(Fn(std::get<J>(slots).value()...), registers);
    }
    (std::get<J>(slots).writeBack(), ...);
    return Sig::kArgumentBytes;
  }

  static int call(const unsigned char* stack, const MvHost16& host, MvRegisters16& registers) {
    return run(stack, host, registers, std::index_sequence_for<P...>{});
  }
};

}  // namespace mervant::exports

// The parameter and result kinds: for each type a routine's C++ signature can hold, everything its
// three other forms need, in one place:
//   - the C ABI: the C parameters it becomes (CParams) and the value made of them (fromC);
//   - the 16-bit frame: the bytes of its slots (kSlotBytes), and a Slot16 that loads the value
//     from the host's slots (resolving far pointers through the host) and writes outputs back;
//   - the command line: whether it takes an argument, and a Typed that reads the argument and
//     shows an output after the call;
//   - the name --list shows.
// Results likewise: the C result type, the registers of the 16-bit frame and the command-line
// field. Adding a kind is one specialisation here.
#pragma once

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "abi/command_text.hpp"
#include "core/text_view.hpp"
#include "mervant/dialogs.hpp"
#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "strings/heap.hpp"

namespace mervant::abi {

// ---------------------------------------------------------------------------------------------
// The 16-bit host: its memory at far addresses, and its global memory for the stored texts.

inline std::uint16_t ReadWord(const unsigned char* at) noexcept {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
inline std::uint32_t ReadDword(const unsigned char* at) noexcept {
  return static_cast<std::uint32_t>(ReadWord(at)) | (static_cast<std::uint32_t>(ReadWord(at + 2)) << 16);
}
inline void WriteWord(unsigned char* at, std::uint16_t v) noexcept {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}
inline void WriteDword(unsigned char* at, std::uint32_t v) noexcept {
  WriteWord(at, static_cast<std::uint16_t>(v));
  WriteWord(at + 2, static_cast<std::uint16_t>(v >> 16));
}

class Host16 final : public heap::HostMemory {
 public:
  explicit Host16(const MvHost16& api) noexcept : api_(api) {}
  heap::HostKey key() const noexcept override {
    return {reinterpret_cast<std::uintptr_t>(api_.context), reinterpret_cast<std::uintptr_t>(api_.map),
            reinterpret_cast<std::uintptr_t>(api_.global_alloc), reinterpret_cast<std::uintptr_t>(api_.global_free)};
  }
  std::uint32_t allocate(std::uint32_t size) noexcept override {
    return api_.global_alloc ? api_.global_alloc(api_.context, size) : 0;
  }
  void release(std::uint32_t far) noexcept override {
    if (api_.global_free) api_.global_free(api_.context, far);
  }
  unsigned char* map(std::uint32_t far, std::uint16_t length) noexcept override {
    return api_.map ? api_.map(api_.context, far, length) : nullptr;
  }

 private:
  const MvHost16& api_;
};

// The low byte of a 16-bit slot: how every 8-bit value arrives.
constexpr std::uint8_t LowByte(std::uint16_t slot) noexcept { return static_cast<std::uint8_t>(slot & 0xFF); }

// Whether the `count` bytes at `bytes` and a 256-byte result buffer share a byte. Written without a
// short circuit: GCC then first tests whether the buffer starts before the argument's end, which an
// argument below the buffer (as most are) fails at once, instead of jumping aside for the other end.
inline bool MeetsResultBuffer(const unsigned char* bytes, std::size_t count, const unsigned char* result) noexcept {
  const auto first = reinterpret_cast<std::uintptr_t>(bytes), out = reinterpret_cast<std::uintptr_t>(result);
  return static_cast<bool>(static_cast<unsigned>(first < out + 256) & static_cast<unsigned>(out < first + count));
}

// ---------------------------------------------------------------------------------------------
// Parameter kinds.

template <class T>
struct Kind;

// Values that travel in their slots: one word, or two for a 32-bit value. On the command line an
// integer in [kLowest, kHighest].
template <class T, class C, std::int64_t kLowest, std::int64_t kHighest, const char* kName>
struct IntegerKind {
  using CParams = std::tuple<C>;
  static constexpr bool kOwnCopy = true;
  static constexpr std::uint16_t kSlotBytes = sizeof(C) == 4 ? 4 : 2;
  static constexpr const char* kTypeName = kName;
  static T fromC(C v) noexcept {
    if constexpr (std::is_same_v<T, bool>) {
      return LowByte(v) != 0;
    } else if constexpr (sizeof(T) == 1) {
      return static_cast<T>(LowByte(v));
    } else {
      return static_cast<T>(v);
    }
  }
  static C fromSlots(const unsigned char* at) noexcept {
    return static_cast<C>(kSlotBytes == 4 ? ReadDword(at) : ReadWord(at));
  }

  struct Slot16 {
    T held{};
    bool load(const unsigned char* at, Host16&) noexcept {
      held = fromC(fromSlots(at));
      return true;
    }
    T value() noexcept { return held; }
    void writeBack() noexcept {}
  };

  struct Typed {
    static constexpr bool kTakesArgument = true;
    T held{};
    void parse(std::string_view text, const std::string& what) {
      held = fromC(static_cast<C>(ParseInteger(text, kLowest, kHighest, what)));
    }
    T value() noexcept { return held; }
    void show(AnswerLine&, const CommandOptions&) {}
  };
};

inline constexpr char kBooleanName[] = "boolean";
inline constexpr char kCharacterName[] = "character";
inline constexpr char kByteName[] = "8-bit unsigned";
inline constexpr char kInt16Name[] = "16-bit signed";
inline constexpr char kUint16Name[] = "16-bit unsigned";
inline constexpr char kInt32Name[] = "32-bit signed";
inline constexpr char kWindowName[] = "window handle";

// An 8-bit value takes what its 16-bit slot takes (0-65535); only the low byte counts.
template <>
struct Kind<std::uint8_t> : IntegerKind<std::uint8_t, std::uint16_t, 0, 65535, kByteName> {};
template <>
struct Kind<std::int16_t> : IntegerKind<std::int16_t, std::int16_t, INT16_MIN, INT16_MAX, kInt16Name> {};
template <>
struct Kind<std::uint16_t> : IntegerKind<std::uint16_t, std::uint16_t, 0, UINT16_MAX, kUint16Name> {};
template <>
struct Kind<std::int32_t> : IntegerKind<std::int32_t, std::int32_t, INT32_MIN, INT32_MAX, kInt32Name> {};
template <>
struct Kind<WindowHandle> : IntegerKind<WindowHandle, std::uint16_t, 0, UINT16_MAX, kWindowName> {};

// A boolean: true for any non-zero low byte; on the command line also true and false.
template <>
struct Kind<bool> : IntegerKind<bool, std::uint16_t, 0, 65535, kBooleanName> {
  struct Typed : IntegerKind::Typed {
    void parse(std::string_view text, const std::string& what) {
      if (text == "true" || text == "false") {
        held = text == "true";
      } else {
        IntegerKind::Typed::parse(text, what);
      }
    }
  };
};

// A character: the low byte of its slot; on the command line one character.
template <>
struct Kind<char> : IntegerKind<char, std::uint16_t, 0, 65535, kCharacterName> {
  struct Typed : IntegerKind::Typed {
    void parse(std::string_view text, const std::string& what) {
      const std::string bytes = DecodeText(text, what);
      if (bytes.size() != 1) throw UsageError{what + ": a character is one character, not " + QuotedForError(text)};
      held = bytes[0];
    }
  };
};

// A six-byte real: three slots holding its bytes in memory order; on the command line decimal
// text as STRDEZ reads it, or # and its twelve hexadecimal digits.
template <>
struct Kind<Real48> {
  using CParams = std::tuple<MvReal48>;
  static constexpr bool kOwnCopy = true;
  static constexpr std::uint16_t kSlotBytes = 6;
  static constexpr const char* kTypeName = "real48";
  static Real48 fromC(MvReal48 v) noexcept { return Real48::fromBytes(v.bytes); }

  struct Slot16 {
    Real48 held;
    bool load(const unsigned char* at, Host16&) noexcept {
      held = Real48::fromBytes(at);
      return true;
    }
    Real48 value() noexcept { return held; }
    void writeBack() noexcept {}
  };

  struct Typed {
    static constexpr bool kTakesArgument = true;
    Real48 held;
    void parse(std::string_view text, const std::string& what);
    Real48 value() noexcept { return held; }
    void show(AnswerLine&, const CommandOptions&) {}
  };
};

// A text by value: the routine works on its own copy, taken before it runs. A NULL pointer
// reads as the empty text.
template <>
struct Kind<const ShortString&> {
  using CParams = std::tuple<const unsigned char*>;
  static constexpr bool kOwnCopy = true;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "text";
  static ShortString fromC(const unsigned char* s) noexcept { return s ? ShortString::fromBytes(s) : ShortString(); }

  struct Slot16 {
    ShortString held;
    bool load(const unsigned char* at, Host16& host) noexcept {
      const std::uint32_t far = ReadDword(at);
      const unsigned char* lengthByte = host.map(far, 1);
      if (lengthByte == nullptr) return false;
      const unsigned char* whole = host.map(far, static_cast<std::uint16_t>(lengthByte[0] + 1));
      if (whole == nullptr) return false;
      held = ShortString::fromBytes(whole);
      return true;
    }
    const ShortString& value() noexcept { return held; }
    void writeBack() noexcept {}
  };

  struct Typed {
    static constexpr bool kTakesArgument = true;
    ShortString held;
    void parse(std::string_view text, const std::string& what) { held = ParseShortString(text, what); }
    const ShortString& value() noexcept { return held; }
    void show(AnswerLine&, const CommandOptions&) {}
  };
};

// A text read where it lies, no further than its length byte and characters; a NULL pointer reads
// as the empty text. The 16-bit frame and the command line hand the routine a copy of their own,
// as for a text by value: a host's map need not stay valid once it has mapped the next pointer.
template <>
struct Kind<TextView> {
  using CParams = std::tuple<const unsigned char*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "text";
  static TextView fromC(const unsigned char* s) noexcept {
    static constexpr unsigned char kEmpty[1] = {0};
    return TextView(s != nullptr ? s : kEmpty);
  }
  // Whether a result built in the 256 bytes at `result` could write over the text before the
  // routine has read it.
  static bool overlaps(const unsigned char* s, const unsigned char* result) noexcept {
    return s != nullptr && MeetsResultBuffer(s, s[0] + 1u, result);
  }

  struct Slot16 : Kind<const ShortString&>::Slot16 {
    TextView value() noexcept { return held; }
  };
  struct Typed : Kind<const ShortString&>::Typed {
    TextView value() noexcept { return held; }
  };
};

// A text by reference: the caller's buffer and its capacity, changed in place. No buffer is larger
// than a ShortString, so a capacity word above 255 counts as 255; a NULL buffer is an empty one
// of capacity 0. In the 16-bit frame the capacity word is pushed last, below the far pointer; on
// the command line the buffer has the full capacity and is shown again after the call.
template <>
struct Kind<StringVar> {
  using CParams = std::tuple<unsigned char*, std::uint16_t>;
  static constexpr std::uint16_t kSlotBytes = 6;
  static constexpr const char* kTypeName = "text by reference";
  static std::uint8_t capacityOf(std::uint16_t word) noexcept {
    return word > 255 ? std::uint8_t{255} : static_cast<std::uint8_t>(word);
  }
  // Whether a result built in the 256 bytes at `result` could meet the caller's buffer, taken at
  // its largest (256 bytes), whatever its capacity word says.
  static bool overlaps(const unsigned char* s, const unsigned char* result) noexcept {
    return s != nullptr && MeetsResultBuffer(s, 256, result);
  }
  static StringVar fromC(unsigned char* s, std::uint16_t capacity) noexcept {
    if (s == nullptr) {
      thread_local unsigned char noBuffer[1] __attribute__((tls_model("initial-exec")));
      noBuffer[0] = 0;
      return StringVar(noBuffer, 0);
    }
    return StringVar(s, capacityOf(capacity));
  }

  struct Slot16 {
    unsigned char* buffer = nullptr;
    std::uint8_t capacity = 0;
    bool load(const unsigned char* at, Host16& host) noexcept {
      capacity = capacityOf(ReadWord(at));
      buffer = host.map(ReadDword(at + 2), static_cast<std::uint16_t>(capacity + 1));
      return buffer != nullptr;
    }
    StringVar value() noexcept { return StringVar(buffer, capacity); }
    void writeBack() noexcept {}
  };

  struct Typed {
    static constexpr bool kTakesArgument = true;
    ShortString held;
    void parse(std::string_view text, const std::string& what) { held = ParseShortString(text, what); }
    StringVar value() noexcept { return StringVar(held); }
    void show(AnswerLine& line, const CommandOptions& options) { line.textField(held.view(), options); }
  };
};

// A zero-terminated text of the host, copied byte by byte, each through the host's map: up to its
// zero, or for a list of pairs up to its empty text, and at most kLimit bytes. A text that runs
// past the end of its segment is not the host's (the original's protected mode would fault there).
// Far address 0 passes the null pointer.
template <std::size_t kLimit, bool kPairs>
struct ZeroTerminatedSlot16 {
  char held[kLimit + 2];
  bool isNull = false;
  bool load(const unsigned char* at, Host16& host) noexcept {
    const std::uint32_t far = ReadDword(at);
    isNull = far == 0;
    if (isNull) return true;
    std::size_t n = 0;
    std::size_t textStart = 0;
    for (; n < kLimit; ++n) {
      if ((far & 0xFFFFu) + n > 0xFFFFu) return false;
      const unsigned char* byte = host.map(far + static_cast<std::uint32_t>(n), 1);
      if (byte == nullptr) return false;
      held[n] = static_cast<char>(*byte);
      if (*byte != 0) continue;
      if (!kPairs || n == textStart) break;  // a zero ends the text, or an empty text the pairs
      textStart = n + 1;
    }
    held[n] = '\0';
    held[n + 1] = '\0';
    return true;
  }
  const char* pointer() noexcept { return isNull ? nullptr : held; }
  void writeBack() noexcept {}
};

// A zero-terminated text: in the 16-bit frame copied up to its zero or to 255 characters, which
// is all a routine of the library reads of it.
template <>
struct Kind<const char*> {
  using CParams = std::tuple<const char*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "zero-terminated text";
  static const char* fromC(const char* s) noexcept { return s; }

  struct Slot16 : ZeroTerminatedSlot16<255, false> {
    const char* value() noexcept { return pointer(); }
  };

  struct Typed {
    static constexpr bool kTakesArgument = true;
    std::string held;
    void parse(std::string_view text, const std::string& what) { held = DecodeText(text, what); }
    const char* value() noexcept { return held.c_str(); }
    void show(AnswerLine&, const CommandOptions&) {}
  };
};

// A filter list: pairs of zero-terminated texts ended by an empty one. In the 16-bit frame copied
// up to its end or to 1024 bytes; on the command line typed as one text with \0 between the
// texts (the closing zeros are added).
template <>
struct Kind<FilterList> {
  using CParams = std::tuple<const char*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "filter list";
  static FilterList fromC(const char* pairs) noexcept { return FilterList{pairs}; }

  struct Slot16 : ZeroTerminatedSlot16<1024, true> {
    FilterList value() noexcept { return FilterList{pointer()}; }
  };

  struct Typed {
    static constexpr bool kTakesArgument = true;
    std::string held;
    void parse(std::string_view text, const std::string& what) {
      held = DecodeText(text, what);
      held.append(2, '\0');
    }
    FilterList value() noexcept { return FilterList{held.c_str()}; }
    void show(AnswerLine&, const CommandOptions&) {}
  };
};

// The 256-byte answer buffer: written whole by the routine. In the 16-bit frame a local buffer,
// copied to the host after the call; on the command line it takes no argument and the name in it
// is shown after the call.
template <>
struct Kind<AnswerBuffer> {
  using CParams = std::tuple<char*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "answer buffer";
  static AnswerBuffer fromC(char* bytes) noexcept { return AnswerBuffer{bytes}; }

  struct Slot16 {
    char held[AnswerBuffer::kSize] = {};
    unsigned char* target = nullptr;
    bool load(const unsigned char* at, Host16& host) noexcept {
      target = host.map(ReadDword(at), AnswerBuffer::kSize);
      return target != nullptr;
    }
    AnswerBuffer value() noexcept { return AnswerBuffer{held}; }
    void writeBack() noexcept { std::memcpy(target, held, sizeof held); }
  };

  struct Typed {
    static constexpr bool kTakesArgument = false;
    char held[AnswerBuffer::kSize] = {};
    void parse(std::string_view, const std::string&) {}
    AnswerBuffer value() noexcept { return AnswerBuffer{held}; }
    void show(AnswerLine& line, const CommandOptions& options) {
      line.textField(std::string_view(held, strnlen(held, sizeof held)), options);
    }
  };
};

// An output variable of the host: the routine writes a local copy, which goes back after the call
// (host memory need not be aligned for the native type). On the command line it takes no argument
// and its value is shown after the call.
template <class Word, const char* kName>
struct OutputKind {
  using CParams = std::tuple<Word*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = kName;
  static Word* fromC(Word* p) noexcept { return p; }

  struct Slot16 {
    Word held{};
    unsigned char* target = nullptr;
    bool load(const unsigned char* at, Host16& host) noexcept {
      target = host.map(ReadDword(at), sizeof(Word));
      if (target == nullptr) return false;
      std::memcpy(&held, target, sizeof(Word));
      return true;
    }
    Word* value() noexcept { return &held; }
    void writeBack() noexcept {
      if constexpr (sizeof(Word) == 4) {
        WriteDword(target, static_cast<std::uint32_t>(held));
      } else {
        WriteWord(target, static_cast<std::uint16_t>(held));
      }
    }
  };

  struct Typed {
    static constexpr bool kTakesArgument = false;
    Word held{};
    void parse(std::string_view, const std::string&) {}
    Word* value() noexcept { return &held; }
    void show(AnswerLine& line, const CommandOptions&) { line.integerField(held); }
  };
};

inline constexpr char kOutput32Name[] = "32-bit output";
inline constexpr char kOutput16Name[] = "16-bit output";
template <>
struct Kind<std::int32_t*> : OutputKind<std::int32_t, kOutput32Name> {};
template <>
struct Kind<std::uint16_t*> : OutputKind<std::uint16_t, kOutput16Name> {};

// Stored-text references on the command line: 0, or the 0x... that STORESTR printed.
StringRef ParseReference(std::string_view text, const std::string& what);
void ShowReference(StringRef ref, AnswerLine& line);

// A stored-text reference by value: in the 16-bit frame the far address of a block the heap
// handed to this host.
template <>
struct Kind<StringRef> {
  using CParams = std::tuple<MvStringRef>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "stored-text reference";
  static StringRef fromC(MvStringRef r) noexcept { return r; }

  struct Slot16 {
    StringRef held = nullptr;
    bool load(const unsigned char* at, Host16&) noexcept {
      held = heap::FromFar(ReadDword(at));
      return true;
    }
    StringRef value() noexcept { return held; }
    void writeBack() noexcept {}
  };

  struct Typed {
    static constexpr bool kTakesArgument = true;
    StringRef held = nullptr;
    void parse(std::string_view text, const std::string& what) { held = ParseReference(text, what); }
    StringRef value() noexcept { return held; }
    void show(AnswerLine&, const CommandOptions&) {}
  };
};

// The host's reference variable: read as a far address, handed to the routine as a reference,
// and written back as a far address.
template <>
struct Kind<StringRef*> {
  using CParams = std::tuple<MvStringRef*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "stored-text reference variable";
  static StringRef* fromC(MvStringRef* r) noexcept { return r; }

  struct Slot16 {
    StringRef held = nullptr;
    unsigned char* target = nullptr;
    bool load(const unsigned char* at, Host16& host) noexcept {
      target = host.map(ReadDword(at), 4);
      if (target == nullptr) return false;
      held = heap::FromFar(ReadDword(target));
      return true;
    }
    StringRef* value() noexcept { return &held; }
    void writeBack() noexcept { WriteDword(target, heap::ToFar(held)); }
  };

  struct Typed {
    static constexpr bool kTakesArgument = true;
    StringRef held = nullptr;
    void parse(std::string_view text, const std::string& what) { held = ParseReference(text, what); }
    StringRef* value() noexcept { return &held; }
    void show(AnswerLine& line, const CommandOptions&) { ShowReference(held, line); }
  };
};

// ---------------------------------------------------------------------------------------------
// Result kinds: the C type, the 16-bit registers and the command-line field.

template <class R>
struct ResultKind;

template <>
struct ResultKind<void> {
  using CType = void;
};

template <class R, class C>
struct IntegerResult {
  using CType = C;
  static CType toC(R v) noexcept { return static_cast<CType>(v); }
  static void to16(R v, MvRegisters16& r) noexcept {
    r.ax = static_cast<std::uint16_t>(v);
    if constexpr (sizeof(C) == 4) r.dx = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16);
  }
  static void show(R v, AnswerLine& line, const CommandOptions&) { line.integerField(v); }
};

template <>
struct ResultKind<bool> : IntegerResult<bool, std::uint8_t> {
  static void show(bool v, AnswerLine& line, const CommandOptions&) { line.field(v ? "true" : "false"); }
};
template <>
struct ResultKind<std::uint8_t> : IntegerResult<std::uint8_t, std::uint8_t> {};
template <>
struct ResultKind<std::int16_t> : IntegerResult<std::int16_t, std::int16_t> {};
template <>
struct ResultKind<std::int32_t> : IntegerResult<std::int32_t, std::int32_t> {};

// A real: ax = bytes 0-1, bx = bytes 2-3, dx = bytes 4-5; on the command line # and its six
// bytes, then its DEZSTR text.
template <>
struct ResultKind<Real48> {
  using CType = MvReal48;
  static CType toC(Real48 v) noexcept {
    MvReal48 r;
    v.toBytes(r.bytes);
    return r;
  }
  static void to16(Real48 v, MvRegisters16& r) noexcept {
    const auto& b = v.bytes();
    r.ax = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    r.bx = static_cast<std::uint16_t>(b[2] | (b[3] << 8));
    r.dx = static_cast<std::uint16_t>(b[4] | (b[5] << 8));
  }
  static void show(Real48 v, AnswerLine& line, const CommandOptions& options);
};

template <>
struct ResultKind<StringRef> {
  using CType = MvStringRef;
  static CType toC(StringRef v) noexcept { return v; }
  static void to16(StringRef v, MvRegisters16& r) noexcept {
    IntegerResult<std::int32_t, std::int32_t>::to16(static_cast<std::int32_t>(heap::ToFar(v)), r);
  }
  static void show(StringRef v, AnswerLine& line, const CommandOptions&) { ShowReference(v, line); }
};

// A text result goes into the caller's result buffer: the length byte and the characters, nothing
// else. A NULL buffer receives nothing.
template <>
struct ResultKind<ShortString> {
  using CType = void;
  static void store(const ShortString& text, unsigned char* result) noexcept {
    if (result != nullptr) detail::CopyTextBytes(result, text.data(), text.length() + 1u);
  }
  static void show(const ShortString& v, AnswerLine& line, const CommandOptions& options) {
    line.textField(v.view(), options);
  }
};

}  // namespace mervant::abi

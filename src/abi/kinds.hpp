// What a routine's C++ signature says about its other forms: the C parameters each C++ parameter
// becomes, the 16-bit slots it takes, and how a result travels back. The C ABI, the 16-bit frame
// and the command line are all built from these traits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "mervant/mervant.h"
#include "core/failure.hpp"
#include "mervant/mervant.hpp"

namespace mervant::exports {

template <class... T>
struct TypeList {
  static constexpr std::size_t size = sizeof...(T);
};

template <class... Lists>
struct ConcatLists;
template <>
struct ConcatLists<> {
  using type = TypeList<>;
};
template <class... A>
struct ConcatLists<TypeList<A...>> {
  using type = TypeList<A...>;
};
template <class... A, class... B, class... Rest>
struct ConcatLists<TypeList<A...>, TypeList<B...>, Rest...> {
  using type = typename ConcatLists<TypeList<A..., B...>, Rest...>::type;
};

template <std::size_t I, class List>
struct TypeAt;
template <std::size_t I, class... T>
struct TypeAt<I, TypeList<T...>> {
  using type = std::tuple_element_t<I, std::tuple<T...>>;
};

// The low byte of a 16-bit slot: how every 8-bit value arrives.
constexpr std::uint8_t lowByte(std::uint16_t slot) noexcept { return static_cast<std::uint8_t>(slot & 0xFF); }

// A parameter kind: its C parameters, its conversion from them, its 16-bit slot bytes and the
// name that --list shows.
template <class T>
struct Param;

template <>
struct Param<bool> {
  using CArgs = TypeList<std::uint16_t>;
  static constexpr std::uint16_t kSlotBytes = 2;
  static constexpr const char* kTypeName = "boolean";
  static bool fromC(std::uint16_t slot) noexcept { return lowByte(slot) != 0; }
};
template <>
struct Param<char> {
  using CArgs = TypeList<std::uint16_t>;
  static constexpr std::uint16_t kSlotBytes = 2;
  static constexpr const char* kTypeName = "character";
  static char fromC(std::uint16_t slot) noexcept { return static_cast<char>(lowByte(slot)); }
};
template <>
struct Param<std::uint8_t> {
  using CArgs = TypeList<std::uint16_t>;
  static constexpr std::uint16_t kSlotBytes = 2;
  static constexpr const char* kTypeName = "8-bit unsigned";
  static std::uint8_t fromC(std::uint16_t slot) noexcept { return lowByte(slot); }
};
template <>
struct Param<std::int16_t> {
  using CArgs = TypeList<std::int16_t>;
  static constexpr std::uint16_t kSlotBytes = 2;
  static constexpr const char* kTypeName = "16-bit signed";
  static std::int16_t fromC(std::int16_t v) noexcept { return v; }
};
template <>
struct Param<std::uint16_t> {
  using CArgs = TypeList<std::uint16_t>;
  static constexpr std::uint16_t kSlotBytes = 2;
  static constexpr const char* kTypeName = "16-bit unsigned";
  static std::uint16_t fromC(std::uint16_t v) noexcept { return v; }
};
template <>
struct Param<std::int32_t> {
  using CArgs = TypeList<std::int32_t>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "32-bit signed";
  static std::int32_t fromC(std::int32_t v) noexcept { return v; }
};
template <>
struct Param<Real48> {
  using CArgs = TypeList<MvReal48>;
  static constexpr std::uint16_t kSlotBytes = 6;
  static constexpr const char* kTypeName = "real48";
  static Real48 fromC(MvReal48 v) noexcept { return Real48::fromBytes(v.bytes); }
};
template <>
struct Param<const ShortString&> {
  using CArgs = TypeList<const unsigned char*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "text";
  // The routine works on its own copy; a NULL text reads as the empty one.
  static ShortString fromC(const unsigned char* s) noexcept { return s ? ShortString::fromBytes(s) : ShortString(); }
};
template <>
struct Param<StringVar> {
  using CArgs = TypeList<unsigned char*, std::uint16_t>;
  static constexpr std::uint16_t kSlotBytes = 6;
  static constexpr const char* kTypeName = "text by reference";
  // No buffer is larger than a ShortString: a capacity word above 255 counts as 255.
  static StringVar fromC(unsigned char* s, std::uint16_t capacity) noexcept {
    return StringVar(s, capacity > 255 ? std::uint8_t{255} : static_cast<std::uint8_t>(capacity));
  }
};
template <>
struct Param<const char*> {
  using CArgs = TypeList<const char*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "zero-terminated text";
  static const char* fromC(const char* s) noexcept { return s; }
};
template <>
struct Param<std::int32_t*> {
  using CArgs = TypeList<std::int32_t*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "32-bit output";
  static std::int32_t* fromC(std::int32_t* p) noexcept { return p; }
};
template <>
struct Param<std::uint16_t*> {
  using CArgs = TypeList<std::uint16_t*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "16-bit output";
  static std::uint16_t* fromC(std::uint16_t* p) noexcept { return p; }
};
template <>
struct Param<StringRef> {
  using CArgs = TypeList<MvStringRef>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "stored-text reference";
  static StringRef fromC(MvStringRef r) noexcept { return r; }
};
template <>
struct Param<StringRef*> {
  using CArgs = TypeList<MvStringRef*>;
  static constexpr std::uint16_t kSlotBytes = 4;
  static constexpr const char* kTypeName = "stored-text reference variable";
  static StringRef* fromC(MvStringRef* r) noexcept { return r; }
};

// A result kind: its C type and the conversion into it.
template <class R>
struct Result;

template <>
struct Result<void> {
  using CType = void;
};
template <>
struct Result<bool> {
  using CType = std::uint8_t;
  static CType toC(bool v) noexcept { return v ? 1 : 0; }
};
template <>
struct Result<std::uint8_t> {
  using CType = std::uint8_t;
  static CType toC(std::uint8_t v) noexcept { return v; }
};
template <>
struct Result<std::int16_t> {
  using CType = std::int16_t;
  static CType toC(std::int16_t v) noexcept { return v; }
};
template <>
struct Result<std::int32_t> {
  using CType = std::int32_t;
  static CType toC(std::int32_t v) noexcept { return v; }
};
template <>
struct Result<Real48> {
  using CType = MvReal48;
  static CType toC(Real48 v) noexcept {
    MvReal48 r;
    v.toBytes(r.bytes);
    return r;
  }
};
template <>
struct Result<StringRef> {
  using CType = MvStringRef;
  static CType toC(StringRef v) noexcept { return v; }
};
template <>
struct Result<ShortString> {
  using CType = void;  // written into the caller's result buffer instead
};

// Writes a text result the way every string routine does: the length byte and the characters,
// nothing else. A NULL buffer receives nothing.
inline void storeResult(const ShortString& text, unsigned char* result) noexcept {
  if (result != nullptr) std::memcpy(result, text.data(), text.length() + 1u);
}

// Everything derived from one routine's signature.
template <auto Fn>
struct Signature;

template <class R, class... P, R (*Fn)(P...)>
struct Signature<Fn> {
  static constexpr bool kStringResult = std::is_same_v<R, ShortString>;
  static constexpr std::uint16_t kArgumentBytes = (std::uint16_t{0} + ... + Param<P>::kSlotBytes);
  using CParams = typename ConcatLists<std::conditional_t<kStringResult, TypeList<unsigned char*>, TypeList<>>,
                                       typename Param<P>::CArgs...>::type;
  template <std::size_t I>
  using CParam = typename TypeAt<I, CParams>::type;
  static constexpr std::size_t kCArity = CParams::size;
  using CResult = typename Result<R>::CType;

  // Where the C parameters of C++ parameter J start.
  template <std::size_t J>
  static constexpr std::size_t cOffset() {
    constexpr std::size_t sizes[] = {Param<P>::CArgs::size..., 0};
    std::size_t offset = kStringResult ? 1 : 0;
    for (std::size_t k = 0; k < J; ++k) offset += sizes[k];
    return offset;
  }

  template <std::size_t J, class Tuple, std::size_t... K>
  static decltype(auto) makeParam(const Tuple& c, std::index_sequence<K...>) noexcept {
    using Kind = Param<std::tuple_element_t<J, std::tuple<P...>>>;
    return Kind::fromC(std::get<cOffset<J>() + K>(c)...);
  }

  template <class Tuple, std::size_t... J>
  static R invoke(const Tuple& c, std::index_sequence<J...>) {
    return Fn(makeParam<J>(c, std::make_index_sequence<Param<P>::CArgs::size>{})...);
  }

  // The body of the C entry point: converts the C arguments, runs the routine and hands a
  // failure that escapes it to the library's handler.
  template <class... C>
  static CResult callC(const void* entry, C... c) noexcept {
    try {
      const std::tuple<C...> args(c...);
      if constexpr (kStringResult) {
        storeResult(invoke(args, std::index_sequence_for<P...>{}), std::get<0>(args));
      } else if constexpr (std::is_void_v<R>) {
        invoke(args, std::index_sequence_for<P...>{});
      } else {
        return Result<R>::toC(invoke(args, std::index_sequence_for<P...>{}));
      }
    } catch (const std::exception& failure) {
      HandleUncaughtFailure(failure, entry);
    }
  }
};

}  // namespace mervant::exports

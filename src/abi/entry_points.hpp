// What a routine's C++ signature makes of its C entry point: the C parameters (each parameter
// kind's, after the result buffer of a text result), the C result, the argument bytes of the
// 16-bit frame, and the body that converts, calls and catches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "abi/kinds.hpp"
#include "core/failure.hpp"

namespace mervant::abi {

template <auto Fn>
struct Signature;

// For a routine that is ReturnedText<Form>::call, kForm names Form (void(unsigned char* result,
// the routine's parameters)); an entry point that builds the result in the caller's buffer calls
// it there as its last step.
template <auto Fn>
struct BuiltAt {};

// Whether a parameter kind hands the routine a copy of its own, taken before the routine runs, so
// that nothing the routine reads can lie in the caller's result buffer.
template <class K>
constexpr bool OwnCopy() {
  if constexpr (requires { K::kOwnCopy; }) {
    return K::kOwnCopy;
  } else {
    return false;
  }
}

// Whether a parameter kind is read where the caller holds it, and can tell whether it overlaps a
// result buffer.
template <class K>
constexpr bool ChecksOverlap() {
  return requires(const unsigned char* result) { K::overlaps(result, result); };
}

template <class R, class... P, bool kNoexcept, R (*Fn)(P...) noexcept(kNoexcept)>
struct Signature<Fn> {
  static constexpr bool kStringResult = std::is_same_v<R, ShortString>;
  // A text result can be built straight in the caller's buffer only when every argument is the
  // routine's own copy or is found not to overlap that buffer.
  static constexpr bool kCanBuildInPlace = kStringResult && ((OwnCopy<Kind<P>>() || ChecksOverlap<Kind<P>>()) && ...);
  static constexpr std::uint16_t kArgumentBytes = (std::uint16_t{0} + ... + Kind<P>::kSlotBytes);
  using CParams = decltype(std::tuple_cat(std::declval<std::conditional_t<kStringResult, std::tuple<unsigned char*>, std::tuple<>>>(),
                                          std::declval<typename Kind<P>::CParams>()...));
  template <std::size_t I>
  using CParam = std::tuple_element_t<I, CParams>;
  static constexpr std::size_t kCArity = std::tuple_size_v<CParams>;
  using CResult = typename ResultKind<R>::CType;

  // Where the C parameters of C++ parameter J start.
  template <std::size_t J>
  static constexpr std::size_t cOffset() {
    constexpr std::size_t sizes[] = {std::tuple_size_v<typename Kind<P>::CParams>..., 0};
    std::size_t offset = kStringResult ? 1 : 0;
    for (std::size_t k = 0; k < J; ++k) offset += sizes[k];
    return offset;
  }

  // The helpers of the entry body below are forced inline: each would otherwise be a call more on
  // every entry, for a few instructions of work.
  template <std::size_t J, class Tuple, std::size_t... K>
  [[gnu::always_inline]] static inline decltype(auto) makeParam(const Tuple& c, std::index_sequence<K...>) noexcept {
    using ParamKind = Kind<std::tuple_element_t<J, std::tuple<P...>>>;
    return ParamKind::fromC(std::get<cOffset<J>() + K>(c)...);
  }

  template <std::size_t J, class Tuple>
  [[gnu::always_inline]] static inline bool overlapsResult(const Tuple& c) noexcept {
    using ParamKind = Kind<std::tuple_element_t<J, std::tuple<P...>>>;
    if constexpr (ChecksOverlap<ParamKind>()) {
      return ParamKind::overlaps(std::get<cOffset<J>()>(c), std::get<0>(c));
    } else {
      return false;
    }
  }
  template <class Tuple, std::size_t... J>
  [[gnu::always_inline]] static inline bool anyOverlapsResult(const Tuple& c, std::index_sequence<J...>) noexcept {
    return (overlapsResult<J>(c) || ...);
  }

  template <class Tuple, std::size_t... J>
  [[gnu::always_inline]] static inline R invoke(const Tuple& c, std::index_sequence<J...>) {
    return Fn(makeParam<J>(c, std::make_index_sequence<std::tuple_size_v<typename Kind<P>::CParams>>{})...);
  }
  template <class Tuple, std::size_t... J>
  [[gnu::always_inline]] static inline void invokeBuiltAt(void* result, const Tuple& c, std::index_sequence<J...>) noexcept {
    BuiltAt<Fn>::kForm(static_cast<unsigned char*>(result), makeParam<J>(c, std::make_index_sequence<std::tuple_size_v<typename Kind<P>::CParams>>{})...);
  }

  // The body of the C entry point. A result built in place goes straight into the caller's
  // buffer (kResultInPlace: see the export table), so that nothing is copied out and nothing waits
  // for the routine's narrow stores to reach memory before a copy could read them back; since
  // such a routine cannot fail (its type says so), this path needs no handler and no frame of its
  // own.
  template <bool kResultInPlace, class... C>
  static CResult callC(const void* entry, C... c) noexcept {
    if constexpr (kResultInPlace) {
      static_assert(kCanBuildInPlace, "only a text result from arguments that cannot overlap it is built in place");
      static_assert(kNoexcept, "only a routine that cannot fail builds its result in place");
      const std::tuple<C...> args(c...);
      unsigned char* const result = std::get<0>(args);
      if (result != nullptr && !anyOverlapsResult(args, std::index_sequence_for<P...>{})) [[likely]] {
        ClearLastFailure();
        if constexpr (requires { BuiltAt<Fn>::kForm; }) {
          return invokeBuiltAt(result, args, std::index_sequence_for<P...>{});
        } else {
          ::new (static_cast<void*>(result)) ShortString(invoke(args, std::index_sequence_for<P...>{}));
          return;
        }
      }
      return callStagedApart(entry, c...);
    } else {
      return callStaged(entry, c...);
    }
  }

  // The staged call, kept out of the entry that builds in place: taken into it, its buffer and
  // handler would give that entry a stack frame and saved registers on every call.
  template <class... C>
  [[gnu::noinline, gnu::cold]] static CResult callStagedApart(const void* entry, C... c) noexcept {
    return callStaged(entry, c...);
  }

  // Converts the C arguments, runs the routine, and hands a failure that escapes it to the
  // library's handler; when that returns (the return mode), the routine gives its empty result.
  // A text result is built in a ShortString of our own, since most routines use all of its 256
  // bytes as they work, and only the length byte and the characters reach the caller.
  template <class... C>
  static CResult callStaged(const void* entry, C... c) noexcept {
    const std::tuple<C...> args(c...);
    ClearLastFailure();
    try {
      if constexpr (kStringResult) {
        ResultKind<R>::store(invoke(args, std::index_sequence_for<P...>{}), std::get<0>(args));
        return;
      } else if constexpr (std::is_void_v<R>) {
        invoke(args, std::index_sequence_for<P...>{});
        return;
      } else {
        return ResultKind<R>::toC(invoke(args, std::index_sequence_for<P...>{}));
      }
    } catch (const std::exception& failure) {
      FailCall(failure, entry);
    }
    if constexpr (kStringResult) {
      if (std::get<0>(args) != nullptr) std::get<0>(args)[0] = 0;
    } else if constexpr (!std::is_void_v<R>) {
      return CResult{};
    }
  }
};

}  // namespace mervant::abi

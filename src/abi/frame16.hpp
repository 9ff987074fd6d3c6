// Running a routine on the argument bytes a 16-bit host pushed. Each parameter kind takes its
// value from its slots (resolving far pointers through the host) and, for outputs, writes it back.
// Every far pointer is resolved before the routine runs, so a pointer the host cannot map fails
// the call before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "abi/entry_points.hpp"

namespace mervant::abi {

template <auto Fn>
struct Frame16;

template <class R, class... P, bool kNoexcept, R (*Fn)(P...) noexcept(kNoexcept)>
struct Frame16<Fn> {
  using Sig = Signature<Fn>;
  // The arguments, and above them the result-buffer pointer of a text result.
  static constexpr std::size_t kFrameBytes = Sig::kArgumentBytes + (Sig::kStringResult ? 4 : 0);

  // Offset of parameter J in the frame: the parameters declared after it lie below it.
  template <std::size_t J>
  static constexpr std::size_t slotOffset() {
    constexpr std::uint16_t bytes[] = {Kind<P>::kSlotBytes..., 0};
    std::size_t offset = 0;
    for (std::size_t k = J + 1; k < sizeof...(P); ++k) offset += bytes[k];
    return offset;
  }

  // The reference a reference-variable slot holds now; nullptr for every other kind of slot.
  template <class Q, class Slot>
  static StringRef referenceVariable(Slot& slot) noexcept {
    if constexpr (std::is_same_v<Q, StringRef*>) {
      return slot.held;
    } else {
      return nullptr;
    }
  }

  template <std::size_t... J>
  static int run(const unsigned char* stack, std::size_t stackBytes, Host16& host, MvRegisters16& registers,
                 const void* entry, std::index_sequence<J...>) {
    if (stackBytes < kFrameBytes) return -1;
    // The host's own stored texts, from its slots on.
    const heap::ScopedHostMemory heapOfHost(host);
    std::tuple<typename Kind<P>::Slot16...> slots;
    if (!(std::get<J>(slots).load(stack + slotOffset<J>(), host) && ...)) return -1;
    unsigned char* resultBuffer = nullptr;
    if constexpr (Sig::kStringResult) {
      resultBuffer = host.map(ReadDword(stack + Sig::kArgumentBytes), 256);
      if (resultBuffer == nullptr) return -1;
    }
    // The host's reference variables as they came in: a routine that releases a block and then
    // fails has changed one, and it must not be left naming the released block.
    [[maybe_unused]] const auto variablesBefore = std::make_tuple(referenceVariable<P>(std::get<J>(slots))...);
    ClearLastFailure();
    try {
      if constexpr (Sig::kStringResult) {
        ResultKind<R>::store(Fn(std::get<J>(slots).value()...), resultBuffer);
      } else if constexpr (std::is_void_v<R>) {
        Fn(std::get<J>(slots).value()...);
      } else {
        ResultKind<R>::to16(Fn(std::get<J>(slots).value()...), registers);
      }
    } catch (const std::exception& failure) {
      FailCall(failure, entry);
      // The return mode: the empty result, and nothing else changed but a reference variable the
      // routine changed before it failed (CHANGESTR's old block is gone: the variable is null), as
      // the C interface leaves it.
      if constexpr (Sig::kStringResult) resultBuffer[0] = 0;
      registers = MvRegisters16{};
      ((referenceVariable<P>(std::get<J>(slots)) != std::get<J>(variablesBefore) ? std::get<J>(slots).writeBack() : void()), ...);
      return Sig::kArgumentBytes;
    }
    (std::get<J>(slots).writeBack(), ...);
    return Sig::kArgumentBytes;
  }

  static int call(const unsigned char* stack, std::size_t stackBytes, Host16& host, MvRegisters16& registers,
                  const void* entry) {
    return run(stack, stackBytes, host, registers, entry, std::index_sequence_for<P...>{});
  }
};

}  // namespace mervant::abi

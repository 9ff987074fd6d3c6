// The table of the text routines' variants.
#include "strings/variants.hpp"

namespace mervant {

// The baseline's until the start-up step has looked at the processor.
constinit TextVariants detail::textVariants = {&variant::RstripBaseline, &variant::StripBaseline, &variant::NospaceBaseline,
                                               &variant::UpstrBaseline, &variant::DownstrBaseline};

InstructionSets ProcessorInstructionSets() noexcept {
  __builtin_cpu_init();
  return {__builtin_cpu_supports("ssse3") != 0, __builtin_cpu_supports("avx2") != 0};
}

void SelectTextVariants(bool wider) noexcept {
  const InstructionSets has = ProcessorInstructionSets();
  const bool ssse3 = wider && has.ssse3, avx2 = wider && has.avx2;
  detail::textVariants = {avx2 ? &variant::RstripAvx2 : &variant::RstripBaseline,
                          ssse3 ? &variant::StripSsse3 : &variant::StripBaseline,
                          ssse3 ? &variant::NospaceSsse3 : &variant::NospaceBaseline,
                          avx2 ? &variant::UpstrAvx2 : &variant::UpstrBaseline,
                          avx2 ? &variant::DownstrAvx2 : &variant::DownstrBaseline};
}

}  // namespace mervant

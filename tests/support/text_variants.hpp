// Running the text routines' variants in the tests: each set of them in turn, or, with the
// environment variable MERVANT_TEST_BASELINE set, the baseline's alone (so that every test runs on
// it; see text_variants.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "strings/variants.hpp"

namespace mervant::testing {

inline bool BaselineOnly() { return std::getenv("MERVANT_TEST_BASELINE") != nullptr; }

// The variants the table held before, put back at the end of the guard's lifetime.
class ScopedTextVariants {
 public:
  explicit ScopedTextVariants(bool wider) : previous_(ActiveTextVariants()) { SelectTextVariants(wider); }
  ~ScopedTextVariants() { detail::textVariants = previous_; }
  ScopedTextVariants(const ScopedTextVariants&) = delete;
  ScopedTextVariants& operator=(const ScopedTextVariants&) = delete;

 private:
  TextVariants previous_;
};

// A fixture whose tests run once on the baseline's variants ("Baseline") and once on those for
// the processor's wider instruction sets ("Wider"), which is skipped, saying why, where the
// processor has none of them or the environment asks for the baseline alone:
//   class CaseOnEachVariantSet : public testing::OnEachTextVariantSet {};
//   TEST_P(CaseOnEachVariantSet, ...) { ... }
//   MERVANT_ON_EACH_TEXT_VARIANT_SET(CaseOnEachVariantSet);
class OnEachTextVariantSet : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const bool wider = GetParam();
    if (wider) {
      const InstructionSets has = ProcessorInstructionSets();
      if (BaselineOnly()) GTEST_SKIP() << "MERVANT_TEST_BASELINE is set: the baseline's variants alone";
      if (!has.ssse3 && !has.avx2) GTEST_SKIP() << "this processor has neither SSSE3 nor AVX2";
      if (!has.avx2) std::cout << "[  NOTE    ] this processor has no AVX2: its variants are not run\n";
    }
    variants_.emplace(wider);
  }
  void TearDown() override { variants_.reset(); }

 private:
  std::optional<ScopedTextVariants> variants_;
};

#define MERVANT_ON_EACH_TEXT_VARIANT_SET(Suite)                                           \
  INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(false, true),                        \
                           [](const ::testing::TestParamInfo<bool>& variants) {             \
                             return std::string(variants.param ? "Wider" : "Baseline");     \
                           })

}  // namespace mervant::testing

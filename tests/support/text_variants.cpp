// Linked into every test program: with MERVANT_TEST_BASELINE set, the text routines run their
// baseline variants throughout, so that the whole suite runs on them as on a processor without
// SSSE3 and AVX2.
#include "support/text_variants.hpp"

namespace {

class BaselineVariants : public ::testing::Environment {
 public:
  void SetUp() override { mervant::SelectTextVariants(false); }
};

const bool kRegistered = [] {
  if (mervant::testing::BaselineOnly()) ::testing::AddGlobalTestEnvironment(new BaselineVariants);
  return true;
}();

}  // namespace

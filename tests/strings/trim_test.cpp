#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mervant/mervant.hpp"
#include "string_testing.hpp"
#include "strings/pack.hpp"
#include "strings/shared.hpp"
#include "support/text_reference.hpp"
#include "support/text_variants.hpp"

namespace mervant {
namespace {


// Calls a by-reference routine on a copy of the text and checks that the caller's string ends up
// holding exactly the returned text.
template <auto Routine, class... Options>
ShortString InPlace(const ShortString& text, Options... options) {
  ShortString var = text;
  const ShortString result = Routine(StringVar(var), options...);
  EXPECT_EQ(var, result);
  return result;
}

struct Case {
  ShortString text;
  ShortString expected;
};

TEST(Trimming, EmptyTextGivesEmptyResultEverywhere) {
  const ShortString empty;
  EXPECT_EQ(InPlace<RSTRIP>(empty), empty);
  EXPECT_EQ(SPDEL(empty), empty);
  EXPECT_EQ(DELSPACE(empty), empty);
  EXPECT_EQ(InPlace<STRIP>(empty), empty);
  EXPECT_EQ(InPlace<NOSPACE>(empty), empty);
  ShortString s;
  TrimTrailingBlanks(s);
  EXPECT_EQ(s, empty);
}

TEST(Trimming, RstripRemovesWhiteSpaceAtTheEndOnly) {
  // Vertical tab and form feed count as white space here, but the backspace \x08 does not and
  // stops the trimming.
  for (const Case& c : {Case{"ab \t\r\n", "ab"}, Case{" \tab", " \tab"}, Case{"\v\f \t", ""}, Case{"a b\x08", "a b\x08"}})
    EXPECT_EQ(InPlace<RSTRIP>(c.text), c.expected) << c.text.str();
}

TEST(Trimming, SpdelRemovesLeadingBlanksOnly) {
  for (const Case& c : {Case{"  \tab ", "\tab "}, Case{"   ", ""}, Case{"a  ", "a  "}})
    EXPECT_EQ(SPDEL(c.text), c.expected) << c.text.str();
}

TEST(Trimming, TrimTrailingBlanksKeepsOtherWhiteSpace) {
  for (const Case& c : {Case{"ab  ", "ab"}, Case{"ab\t ", "ab\t"}, Case{"  ", ""}, Case{" a", " a"}}) {
    ShortString s = c.text;
    TrimTrailingBlanks(s);
    EXPECT_EQ(s, c.expected) << c.text.str();
  }
}

TEST(Trimming, DelspaceTrimsTheEndsBeforeRemovingTabs) {
  for (const Case& c : {Case{" a\tb ", "ab"}, Case{"\t a \t", " a "}, Case{"\t \t", " "}, Case{"  \n ", "\n"}})
    EXPECT_EQ(DELSPACE(c.text), c.expected) << c.text.str();
}

TEST(Trimming, StripRemovesWhiteSpaceAtTheEndsAndEveryBlankInside) {
  for (const Case& c : {Case{" \ta b\r\n", "ab"}, Case{"a\tb", "a\tb"}, Case{" \t\r\n", ""}, Case{"\t", ""},
                        Case{" ", ""}, Case{"x", "x"}, Case{"\t\tx", "x"}, Case{"a \n b", "a\nb"}})
    EXPECT_EQ(InPlace<STRIP>(c.text), c.expected) << c.text.str();
}

TEST(Trimming, NospaceKeepsBlanksBetweenMatchingQuotationMarks) {
  // A mark of the other kind inside a quotation is ordinary text, so the ' in "b'c d" opens
  // nothing. In the fifth case two closed quotations keep their blanks, the blanks between them
  // go, and the last ' is unmatched and protects " c".
  for (const Case& c : {Case{"a b 'c d' e", "ab'c d'e"}, Case{"x 'a b", "x'a b"},
                        Case{"a \"b'c d\" e", "a\"b'c d\"e"}, Case{"a b '", "ab'"},
                        Case{"' a ' \" b \" ' c", "' a '\" b \"' c"}, Case{"''  \"\"", "''\"\""}})
    EXPECT_EQ(InPlace<NOSPACE>(c.text), c.expected) << c.text.str();
  const ShortString full(std::string(255, 'q'));
  EXPECT_EQ(InPlace<NOSPACE>(full), full);
}

// The routines that come in variants, on each set of them.
class TrimmingOnEachVariantSet : public testing::OnEachTextVariantSet {};
MERVANT_ON_EACH_TEXT_VARIANT_SET(TrimmingOnEachVariantSet);

TEST_P(TrimmingOnEachVariantSet, OnePassRoutinesMatchTheRoutinesCharacterByCharacter) {
  std::vector<ShortString> texts = testing::RandomTexts(3000);
  for (const char* edge : {" ", "\t", "'", "\"", " '", "' ", "\t \t", " \t \t ", "a'b\"c' d\"e f"}) texts.emplace_back(edge);
  for (unsigned char fill : {' ', '\t', '\'', '"', '\n'}) texts.push_back(FillStr(fill, 255));
  using reference::On;
  for (const ShortString& text : texts) {
    EXPECT_EQ(InPlace<RSTRIP>(text), On(text, reference::Rstrip));
    EXPECT_EQ(DELSPACE(text), On(text, reference::Delspace));
    EXPECT_EQ(InPlace<STRIP>(text), On(text, reference::Strip));
    EXPECT_EQ(InPlace<NOSPACE>(text), On(text, reference::Nospace));
    EXPECT_EQ(SPDEL(text), On(text, reference::WithoutLeadingBlanks));
    ShortString trimmed = text;
    TrimTrailingBlanks(trimmed);
    EXPECT_EQ(trimmed, On(text, reference::WithoutTrailingBlanks));
  }
}

// A caller's buffer of a given capacity with more bytes behind it, to see that the by-reference
// routines never write beyond the capacity.
class CallersBuffer : public ::testing::Test {
 protected:
  // Puts `text` at the start of the buffer, also beyond `capacity`; the length byte may claim
  // more than the capacity.
  StringVar make(std::uint8_t capacity, std::string_view text, std::uint8_t lengthByte) {
    std::memset(bytes_, 0xA5, sizeof bytes_);
    bytes_[0] = lengthByte;
    std::memcpy(bytes_ + 1, text.data(), text.size());
    // The snapshot is taken after the text is copied in, so text lying beyond the capacity is
    // guarded as well as the 0xA5 filling.
    std::memcpy(before_, bytes_, sizeof bytes_);
    capacity_ = capacity;
    return StringVar(bytes_, capacity);
  }
  bool guardIntact() const {
    // The length byte and `capacity_` characters belong to the caller. With capacity 5 those are
    // bytes 0 to 5, and the comparison starts at byte 6.
    const std::size_t behind = capacity_ + 1u;
    return std::memcmp(bytes_ + behind, before_ + behind, sizeof bytes_ - behind) == 0;
  }
  ShortString held() const { return ShortString::fromBytes(bytes_); }

  unsigned char bytes_[300];
  unsigned char before_[300];
  std::uint8_t capacity_ = 0;
};

TEST_F(CallersBuffer, LengthByteAboveCapacityIsReadAsTheCapacity) {
  // The caller's capacity is 5 but its length byte says 9: only "ab  c" is the text.
  using Routine = ShortString (*)(StringVar);
  const struct {
    Routine routine;
    const char* expected;
  } cases[] = {{RSTRIP, "ab  c"}, {STRIP, "abc"}, {NOSPACE, "abc"}};
  for (const auto& c : cases) {
    const ShortString result = c.routine(make(5, "ab  c  \t x", 9));
    EXPECT_EQ(result, ShortString(c.expected));
    // RSTRIP removes nothing from "ab  c", yet the length byte must still change from 9 to 5 for
    // this to hold.
    EXPECT_EQ(held(), result);
    EXPECT_TRUE(guardIntact());
  }
}

TEST_F(CallersBuffer, CapacityZeroHoldsTheEmptyText) {
  for (auto routine : {RSTRIP, STRIP, NOSPACE}) {
    // Only the length byte may be written: the guarded bytes start at index 1, where "abc" stands,
    // and the claimed length of 3 must become 0.
    EXPECT_EQ(routine(make(0, "abc", 3)), ShortString());
    EXPECT_EQ(bytes_[0], 0);
    EXPECT_TRUE(guardIntact());
  }
}

TEST_F(CallersBuffer, ResultNeverOutgrowsTheCallersString) {
  for (const ShortString& text : testing::RandomTexts(300, 7)) {
    // The capacity is exactly the text's length, so a single byte written past the input's end
    // shows up in the guard.
    const std::uint8_t capacity = text.length();
    for (auto routine : {RSTRIP, STRIP, NOSPACE}) {
      const ShortString result = routine(make(capacity, text.view(), text.length()));
      EXPECT_LE(result.length(), text.length());
      EXPECT_EQ(held(), result);
      EXPECT_TRUE(guardIntact());
    }
  }
}

// The two ways of taking lanes out of a block keep the same lanes in the same order, for every
// set of removed lanes. Built for SSSE3 like the routines that shuffle, and run only where the
// processor has it.
[[gnu::target("ssse3")]] void ExpectSamePacking() {
  alignas(16) unsigned char bytes[16];
  for (int lane = 0; lane < 16; ++lane) bytes[lane] = static_cast<unsigned char>(0xA0 + lane);
  const scan::Block b = scan::Load(bytes);
  for (unsigned removed = 0; removed <= scan::kAllLanes; ++removed) {
    const scan::Packed steps = scan::RemoveLanes(b, removed), shuffled = scan::RemoveLanesByShuffle(b, removed);
    ASSERT_EQ(steps.low, shuffled.low);
    ASSERT_EQ(steps.high, shuffled.high);
    alignas(16) unsigned char a[16], c[16];
    scan::Store(a, steps.b);
    scan::Store(c, shuffled.b);
    ASSERT_EQ(0, std::memcmp(a, c, steps.low)) << removed;
    ASSERT_EQ(0, std::memcmp(a + 8, c + 8, steps.high)) << removed;
    // And they are the kept lanes: each half's, in order.
    for (unsigned half = 0, to = 0; half < 2; ++half, to = 0) {
      for (unsigned lane = 8 * half; lane < 8 * half + 8; ++lane) {
        if ((removed >> lane & 1) == 0) {
          ASSERT_EQ(a[8 * half + to++], bytes[lane]) << removed;
        }
      }
    }
  }
}

TEST(Trimming, PackingByShuffleKeepsWhatPackingInStepsKeeps) {
  if (!ProcessorInstructionSets().ssse3) GTEST_SKIP() << "this processor has no byte shuffle (SSSE3)";
  ExpectSamePacking();
}

}  // namespace
}  // namespace mervant

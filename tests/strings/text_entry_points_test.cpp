// The exported C entry points of the trimming, case and field routines against the same routines
// one character at a time, as they were before they worked in blocks, on about a million random
// texts, capacities and widths each: the result buffer, the caller's string and every byte around
// them must come out the same, also where the result buffer overlaps the argument. The texts are
// built from runs (of blanks, marks, ß, letters, any byte) so that whole blocks of one kind meet
// every kind of block edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "mervant/mervant.h"
#include "support/text_reference.hpp"
#include "support/text_variants.hpp"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kCases = std::size_t{1} << 17;  // the sanitizers look at every access instead
#else
constexpr std::size_t kCases = std::size_t{1} << 20;
#endif

namespace old = mervant::reference;

// splitmix64: fast, and the same cases on every run.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Below n, by a multiplication: a division per random byte would cost more than the routines.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(((next() >> 32) * n) >> 32); }

 private:
  std::uint64_t state_;
};

// A text of runs: of one character the routines treat specially, of letters, or of any bytes; or
// all of one character.
std::string RandomText(Random& random) {
  static const unsigned char kSpecial[] = {' ', '\t', '\n', '\r', '\v', '\f', '\'', '"', 0xDF, 0xE4, 0xF6, 0xFC,
                                           0xC4, 0xD6, 0xDC, '-', 0, 'a', 'z', 'A', 'Z', 'S', 'q', 0xE9};
  static const std::size_t kLengths[] = {0, 1, 2, 14, 15, 16, 17, 31, 32, 33, 127, 128, 223, 239, 240, 241, 254, 255};
  const std::size_t length = random.below(4) == 0 ? kLengths[random.below(std::size(kLengths))]
                             : random.below(3) == 0 ? 255
                                                    : random.below(256);
  std::string text(length, '\0');
  if (random.below(8) == 0) {  // a field of one character, say blanks, with at most one other in it
    text.assign(length, static_cast<char>(kSpecial[random.below(4)]));
    if (length != 0 && random.below(2) == 0) text[random.below(length)] = static_cast<char>(kSpecial[random.below(std::size(kSpecial))]);
    return text;
  }
  for (std::size_t i = 0; i < length;) {
    const std::size_t run = 1 + random.below(random.below(4) == 0 ? 40 : 6);
    const std::size_t kind = random.below(4);
    const unsigned char one = kSpecial[random.below(std::size(kSpecial))];
    for (const std::size_t end = std::min(length, i + run); i < end; ++i) {
      const unsigned char c = kind == 0   ? one
                              : kind == 1 ? static_cast<unsigned char>(random.next())
                                          : kSpecial[random.below(std::size(kSpecial))];
      text[i] = static_cast<char>(c);
    }
  }
  return text;
}

// Bytes that no routine writes, around what they do write.
void FillWithNoise(unsigned char* bytes, std::size_t n, Random& random) {
  for (std::size_t i = 0; i < n; i += 8) {
    const std::uint64_t noise = random.next();
    std::memcpy(bytes + i, &noise, std::min<std::size_t>(8, n - i));
  }
}

// A result buffer as the old entry points left it: the length byte and the characters, nothing else.
void StoreOld(unsigned char* result, const std::string& text) {
  result[0] = static_cast<unsigned char>(text.size());
  std::memcpy(result + 1, text.data(), text.size());
}

std::string Show(std::string_view bytes) {
  std::string shown;
  for (const unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", c);
    shown += hex;
  }
  return shown;
}

// A result buffer and a text `shift` bytes from it (-255 to 255), in noise, and the same bytes to
// write the expected outcome into.
struct Overlapped {
  unsigned char fresh[768], expected[768];
  std::ptrdiff_t shift;

  Overlapped(const std::string& text, std::ptrdiff_t textShift, Random& random) : shift(textShift) {
    FillWithNoise(fresh, sizeof fresh, random);
    this->text()[0] = static_cast<unsigned char>(text.size());
    std::memcpy(this->text() + 1, text.data(), text.size());
    std::memcpy(expected, fresh, sizeof fresh);
  }
  unsigned char* result() { return fresh + 256; }
  unsigned char* text() { return fresh + 256 + shift; }
  unsigned char* expectedResult() { return expected + 256; }
  unsigned char* expectedText() { return expected + 256 + shift; }
};

// A text routine called both ways on the same random text: a copy of exactly its length byte and
// characters for the new entry point, so that a read beyond them shows under AddressSanitizer.
template <typename New, typename Old>
void CompareByValue(const char* name, const std::string& text, Random& random, New callNew, Old callOld) {
  {
    const std::uint16_t width = static_cast<std::uint16_t>(random.below(3) == 0 ? random.next() : random.below(300));
    std::vector<unsigned char> argument(text.size() + 1);
    argument[0] = static_cast<unsigned char>(text.size());
    std::memcpy(argument.data() + 1, text.data(), text.size());
    unsigned char fresh[256], expected[256];
    FillWithNoise(fresh, sizeof fresh, random);
    std::memcpy(expected, fresh, sizeof fresh);
    callNew(fresh, argument.data(), width);
    StoreOld(expected, callOld(text, width));
    ASSERT_EQ(0, std::memcmp(fresh, expected, sizeof fresh))
        << name << " of " << Show(text) << " width " << width << "\n new " << Show({reinterpret_cast<char*>(fresh), 256u})
        << "\n old " << Show({reinterpret_cast<char*>(expected), 256u});
  }
  {
    // The result buffer over the argument, or the argument inside the result buffer: the result
    // must be the text's, whatever of the argument it writes over.
    const std::uint16_t width = static_cast<std::uint16_t>(random.below(300));
    const std::ptrdiff_t shift = random.below(3) == 0 ? 0 : static_cast<std::ptrdiff_t>(random.below(text.size() + 256)) - static_cast<std::ptrdiff_t>(text.size());
    Overlapped bytes(text, shift, random);
    callNew(bytes.result(), bytes.text(), width);
    StoreOld(bytes.expectedResult(), callOld(text, width));
    ASSERT_EQ(0, std::memcmp(bytes.fresh, bytes.expected, sizeof bytes.fresh))
        << name << " of " << Show(text) << " width " << width << " with the argument " << shift
        << " bytes from the result\n new " << Show({reinterpret_cast<char*>(bytes.fresh), sizeof bytes.fresh})
        << "\n old " << Show({reinterpret_cast<char*>(bytes.expected), sizeof bytes.expected});
  }
}

// A routine that changes the caller's string: a buffer of exactly the capacity (a capacity word
// above 255 counts as 255), a length byte that may claim more than the capacity, and noise in
// the bytes the text does not fill.
template <typename New, typename Old>
void CompareInPlace(const char* name, const std::string& text, Random& random, New callNew, Old callOld) {
  {
    const std::uint16_t capacityWord = static_cast<std::uint16_t>(
        random.below(8) == 0 ? random.next() : random.below(4) == 0 ? random.below(256) : text.size() + random.below(256 - text.size()));
    const std::size_t capacity = capacityWord > 255 ? 255 : capacityWord;
    std::vector<unsigned char> fresh(capacity + 1);
    FillWithNoise(fresh.data(), fresh.size(), random);
    std::memcpy(fresh.data() + 1, text.data(), std::min(text.size(), capacity));
    fresh[0] = static_cast<unsigned char>(random.below(8) == 0 ? random.below(256) : text.size());
    std::vector<unsigned char> expected = fresh;
    unsigned char freshResult[256], expectedResult[256];
    FillWithNoise(freshResult, sizeof freshResult, random);
    std::memcpy(expectedResult, freshResult, sizeof freshResult);

    callNew(freshResult, fresh.data(), capacityWord);
    const std::size_t n = std::min<std::size_t>(expected[0], capacity);
    const std::string changed = callOld(std::string(reinterpret_cast<const char*>(expected.data() + 1), n));
    StoreOld(expected.data(), changed);
    StoreOld(expectedResult, changed);
    ASSERT_EQ(fresh, expected) << name << " of " << Show(text) << " capacity " << capacityWord;
    ASSERT_EQ(0, std::memcmp(freshResult, expectedResult, sizeof freshResult)) << name << " of " << Show(text);
  }
  {
    // The result buffer over the caller's string: the string is changed, then the result stored.
    const std::ptrdiff_t shift = random.below(3) == 0 ? 0 : static_cast<std::ptrdiff_t>(random.below(511)) - 255;
    Overlapped bytes(text, shift, random);
    callNew(bytes.result(), bytes.text(), std::uint16_t{255});
    const std::string changed = callOld(text);
    StoreOld(bytes.expectedText(), changed);
    StoreOld(bytes.expectedResult(), changed);
    ASSERT_EQ(0, std::memcmp(bytes.fresh, bytes.expected, sizeof bytes.fresh))
        << name << " of " << Show(text) << " with the string " << shift << " bytes from the result";
  }
}

#define MERVANT_BY_VALUE(NAME) [](unsigned char* r, const unsigned char* t, std::uint16_t) { ::NAME(r, t); }
#define MERVANT_OLD(FN) [](const std::string& t, std::uint16_t) { return FN(t); }

// Every routine of a family on each of the random texts; stops at the first difference.
template <typename Family>
void ForRandomTexts(std::uint64_t seed, Family family) {
  Random random(seed);
  for (std::size_t k = 0; k < kCases && !::testing::Test::HasFatalFailure(); ++k) family(RandomText(random), random);
}

TEST(TextVariantTable, HoldsTheWiderVariantsWhereTheProcessorHasThem) {
  if (mervant::testing::BaselineOnly()) GTEST_SKIP() << "MERVANT_TEST_BASELINE is set: the baseline's variants run";
  const mervant::InstructionSets has = mervant::ProcessorInstructionSets();
  const mervant::TextVariants& active = mervant::ActiveTextVariants();
  EXPECT_EQ(active.upstr == &mervant::variant::UpstrAvx2, has.avx2);
  EXPECT_EQ(active.downstr == &mervant::variant::DownstrAvx2, has.avx2);
  EXPECT_EQ(active.rstrip == &mervant::variant::RstripAvx2, has.avx2);
  EXPECT_EQ(active.strip == &mervant::variant::StripSsse3, has.ssse3);
  EXPECT_EQ(active.nospace == &mervant::variant::NospaceSsse3, has.ssse3);
}

// The trimming and case routines on each set of their variants (the fields have none).
class TextEntryPoints : public mervant::testing::OnEachTextVariantSet {};
MERVANT_ON_EACH_TEXT_VARIANT_SET(TextEntryPoints);

TEST_P(TextEntryPoints, TrimmingMatchesTheRoutinesCharacterByCharacter) {
  ForRandomTexts(1, [](const std::string& text, Random& random) {
    CompareInPlace("RSTRIP", text, random, &::RSTRIP, &old::Rstrip);
    CompareInPlace("STRIP", text, random, &::STRIP, &old::Strip);
    CompareInPlace("NOSPACE", text, random, &::NOSPACE, &old::Nospace);
    CompareByValue("SPDEL", text, random, MERVANT_BY_VALUE(SPDEL), MERVANT_OLD(old::WithoutLeadingBlanks));
    CompareByValue("DELSPACE", text, random, MERVANT_BY_VALUE(DELSPACE), MERVANT_OLD(old::Delspace));
  });
}

TEST_P(TextEntryPoints, CaseConversionMatchesTheRoutinesCharacterByCharacter) {
  ForRandomTexts(2, [](const std::string& text, Random& random) {
    CompareByValue("UPSTR", text, random, MERVANT_BY_VALUE(UPSTR), MERVANT_OLD(old::Upstr));
    CompareByValue("DOWNSTR", text, random, MERVANT_BY_VALUE(DOWNSTR), MERVANT_OLD(old::Downstr));
    CompareByValue("LOWSERCASE", text, random, MERVANT_BY_VALUE(LOWSERCASE), MERVANT_OLD(old::Lowsercase));
    CompareByValue("UPGANS", text, random, MERVANT_BY_VALUE(UPGANS),
                   [](const std::string& t, std::uint16_t) { return old::Quoted(t, false); });
    CompareByValue("EXGANS", text, random, MERVANT_BY_VALUE(EXGANS),
                   [](const std::string& t, std::uint16_t) { return old::Quoted(t, true); });
  });
}

TEST(TextEntryPointFields, MatchTheRoutinesCharacterByCharacter) {
  // The 8-bit widths count by their low byte, RIGHT's by its signed 16 bits.
  ForRandomTexts(3, [](const std::string& text, Random& random) {
    CompareByValue("F", text, random, &::F, [](const std::string& t, std::uint16_t w) { return old::Fixed(t, w & 0xFF); });
    CompareByValue("LEFT", text, random, &::LEFT,
                   [](const std::string& t, std::uint16_t w) { return old::Fixed(old::WithoutLeadingBlanks(t), w & 0xFF); });
    CompareByValue("RIGHT", text, random,
                   [](unsigned char* r, const unsigned char* t, std::uint16_t w) { ::RIGHT(r, t, static_cast<std::int16_t>(w)); },
                   [](const std::string& t, std::uint16_t w) { return old::Right(t, static_cast<std::int16_t>(w)); });
    CompareByValue("RIGHTNULL", text, random, &::RIGHTNULL,
                   [](const std::string& t, std::uint16_t w) { return old::Rightnull(t, w & 0xFF); });
    CompareByValue("CENTBLEN", text, random, &::CENTBLEN,
                   [](const std::string& t, std::uint16_t w) { return old::Centblen(t, w & 0xFF); });
  });
}

}  // namespace

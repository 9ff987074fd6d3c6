// The edges of the calling paths: missing buffers, short frames, old hosts, and the failure mode
// for callers that cannot catch the end of the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "mervant/mervant.hpp"

#include "mervant/mervant.h"
#include "support/host16.hpp"

namespace {

std::string LengthPrefixed(const unsigned char* bytes) { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }

TEST(CallingPaths, ANullTextByReferenceIsAnEmptyBufferOfCapacityZero) {
  using ByReference = void (*)(unsigned char*, unsigned char*, uint16_t);
  for (const ByReference routine : {&RSTRIP, &STRIP, &NOSPACE}) {
    unsigned char result[256];
    std::memset(result, 0xEE, sizeof result);
    routine(result, nullptr, 20);
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(result[1], 0xEE);
  }
}

// A text result may go into the buffer of one of its own arguments: the argument is read as it
// was before the call.
TEST(CallingPaths, ATextResultMayGoIntoTheBufferOfItsOwnArgument) {
  const auto text = [](const std::string& s) {
    std::string bytes(256, '\xEE');
    bytes[0] = static_cast<char>(s.size());
    bytes.replace(1, s.size(), s);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string argument;
    void (*call)(unsigned char* buffer);
    std::string expected;
  };
  const Case cases[] = {
      {"UPSTR", "Stra\xDF" "e", [](unsigned char* b) { UPSTR(b, b); }, "STRASSE"},
      {"F", "ab", [](unsigned char* b) { F(b, b, 5); }, "ab   "},
      {"RIGHT", "abcdef", [](unsigned char* b) { RIGHT(b, b, 3); }, "def"},
      {"DELSPACE", "  a b  ", [](unsigned char* b) { DELSPACE(b, b); }, "a b"},
      {"DEFEXT name", "KUNDEN", [](unsigned char* b) { DEFEXT(b, b, reinterpret_cast<const unsigned char*>("\x04.DAT")); }, "KUNDEN.DAT"},
  };
  for (const Case& c : cases) {
    std::string buffer = text(c.argument);
    c.call(reinterpret_cast<unsigned char*>(buffer.data()));
    EXPECT_EQ(LengthPrefixed(reinterpret_cast<const unsigned char*>(buffer.data())), c.expected) << c.name;
  }
}

TEST(CallingPaths, AFrameShorterThanTheArgumentsAndResultPointerRunsNothing) {
  mervant::testing::Host16 host;
  const std::uint32_t result = host.reserve(256);
  *host.at(result) = 0x77;
  host.push32(result);
  host.push16(1);
  MvRegisters16 registers{1, 2, 3};
  const unsigned char* stack = host.stack();
  for (const std::size_t bytes : {std::size_t{0}, std::size_t{2}, std::size_t{5}}) {
    EXPECT_EQ(mv_call16(12, stack, bytes, host.api(), &registers), -1) << bytes;  // BOOLSTR needs 2 + 4
  }
  EXPECT_EQ(*host.at(result), 0x77);
  EXPECT_EQ(mv_call16(12, stack, 6, host.api(), &registers), 2);
  EXPECT_EQ(LengthPrefixed(host.at(result)), "TRUE");

  host.clearStack();
  host.push16(5);
  host.push16(0);  // MIN takes 8 bytes; only 4 are the host's
  EXPECT_EQ(mv_call16(41, host.stack(), host.stackBytes(), host.api(), &registers), -1);
  EXPECT_EQ(registers.ax, 1);
}

// A host struct that ends before the memory members is refused; one that ends before the later
// end_program member is served.
TEST(CallingPaths, AHostStructWithoutTheMemoryMembersIsRefused) {
  mervant::testing::Host16 host;
  host.push16(0);
  MvHost16 old = *host.api();
  old.size = offsetof(MvHost16, global_free);
  MvRegisters16 registers{};
  EXPECT_EQ(mv_call16(65, host.stack(), host.stackBytes(), &old, &registers), -1);
  old.size = offsetof(MvHost16, end_program);
  EXPECT_EQ(mv_call16(65, host.stack(), host.stackBytes(), &old, &registers), 2);
}

// The number and date readers read the caller's text where it lies: from a buffer of exactly its
// length byte and characters (AddressSanitizer sees a read beyond it), with the results and stop
// positions of the C++ API.
TEST(CallingPaths, TextsAreReadNoFurtherThanTheirLastCharacter) {
  const char* texts[] = {"", "0", "7", "-42", "  12", "12x", "$1F", "2147483648", "1.5", " 3,25e2 ", "1e40x",
                         "1.1.2000", "31.12.99", "29.2.2001", " 1. 1.88", "-3", "\t5.5.55", "000000000000000000001"};
  for (const std::string text : texts) {
    std::vector<unsigned char> exact(text.size() + 1);
    exact[0] = static_cast<unsigned char>(text.size());
    std::copy(text.begin(), text.end(), exact.begin() + 1);
    const mervant::ShortString same(text);
    EXPECT_EQ(STRINT(exact.data()), mervant::STRINT(same)) << text;
    const uint16_t intStop = mv_last_val_error();
    mervant::STRINT(same);
    EXPECT_EQ(intStop, mervant::LastValError()) << text;
    EXPECT_EQ(STRDATE(exact.data()), mervant::STRDATE(same)) << text;
    if (text.find("e40") == std::string::npos) {  // the C++ API throws its overflow
      const MvReal48 real = STRDEZ(exact.data());
      const uint16_t realStop = mv_last_val_error();
      const mervant::Real48 expected = mervant::STRDEZ(same);
      EXPECT_EQ(0, std::memcmp(real.bytes, &expected, 6)) << text;
      EXPECT_EQ(realStop, mervant::LastValError()) << text;
    }
  }
}

TEST(CallingPaths, LastValErrorAndVersionForOtherLanguages) {
  EXPECT_EQ(STRINT(reinterpret_cast<const unsigned char*>("\x04" "12x4")), 12);
  EXPECT_EQ(mv_last_val_error(), 3);
  STRINT(reinterpret_cast<const unsigned char*>("\x02" "42"));
  EXPECT_EQ(mv_last_val_error(), 0);
  EXPECT_STREQ(mv_version(), MERVANT_VERSION_STRING);
  EXPECT_EQ(std::to_string(MERVANT_VERSION_MAJOR) + "." + std::to_string(MERVANT_VERSION_MINOR) + "." +
                std::to_string(MERVANT_VERSION_PATCH),
            mv_version());
}

class FailureModeReturn : public ::testing::Test {
 protected:
  void SetUp() override { mv_set_failure_mode(MV_FAILURE_RETURN); }
  void TearDown() override { mv_set_failure_mode(MV_FAILURE_EXIT); }
};

TEST_F(FailureModeReturn, AFailedCallGivesTheEmptyResultAndNamesTheFailureUntilTheNextCall) {
  const unsigned char huge[] = "\x04" "1e40";
  const MvReal48 r = STRDEZ(huge);
  for (const uint8_t b : r.bytes) EXPECT_EQ(b, 0);
  ASSERT_NE(mv_last_failure(), nullptr);
  EXPECT_EQ(std::string(mv_last_failure()), "EOverflow: \xC3\x9C" "berlauf bei Gleitkomma-Operation");

  unsigned char result[256];
  BOOLSTR(result, 1);  // the next call of the thread forgets the failure
  EXPECT_EQ(mv_last_failure(), nullptr);

  // A foreign reference: REMSTR changes nothing, returns null.
  MvStringRef foreign = huge;
  EXPECT_EQ(REMSTR(&foreign), nullptr);
  EXPECT_EQ(foreign, huge);
  ASSERT_NE(mv_last_failure(), nullptr);
  EXPECT_EQ(std::string(mv_last_failure()).rfind("EInvalidPointer: ", 0), 0u);

  // A text result: the empty text, nothing else written.
  std::memset(result, 0xEE, sizeof result);
  GETSTR(result, huge);
  EXPECT_EQ(result[0], 0);
  EXPECT_EQ(result[1], 0xEE);
}

TEST_F(FailureModeReturn, TheSixteenBitFrameGivesEmptyRegistersAndWritesNoOutputs) {
  mervant::testing::Host16 host;
  const std::uint32_t text = host.placeText("1e40");
  host.push32(text);
  MvRegisters16 registers{1, 2, 3};
  EXPECT_EQ(mv_call16(31, host.stack(), host.stackBytes(), host.api(), &registers), 4);  // STRDEZ
  EXPECT_EQ(registers.ax | registers.bx | registers.dx, 0);
  EXPECT_NE(mv_last_failure(), nullptr);
}

}  // namespace

// Every kind of parameter and result through the C ABI and the 16-bit frame, on routines that use
// it. The frame's forms are derived from the signatures, so one routine per kind proves the way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "support/host16.hpp"

namespace {

using mervant::testing::Host16;

// Pairs direct calls of the C functions with calls through mv_call16 on a simulated 16-bit host.
// For the frame, arguments are pushed in declaration order, a text result's far pointer before
// them, and an ordinal selects the routine. The return value is the number of argument bytes
// removed; the result pointer is not counted, as it stays on the stack. A host used for a second
// call therefore needs clearStack before the new pushes. Results are read from the registers or
// from host memory through the far pointers.
std::string LengthPrefixed(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
// DX is widened before the shift: it would otherwise promote to int, which cannot hold 0x8000 or
// more shifted by 16.
std::uint32_t Dxax(const MvRegisters16& r) { return (static_cast<std::uint32_t>(r.dx) << 16) | r.ax; }

TEST(Paths, TextByReferenceIsChangedInPlaceWithinItsCapacity) {
  // C: RSTRIP(result, s, capacity)
  unsigned char s[8] = {6, 'a', 'b', ' ', '\t', '\r', ' ', 0xEE};
  unsigned char result[256];
  ::RSTRIP(result, s, 6);
  EXPECT_EQ(LengthPrefixed(result), "ab");
  EXPECT_EQ(LengthPrefixed(s), "ab");
  EXPECT_EQ(s[7], 0xEE);

  // 16-bit: the far pointer, then the capacity word, pushed in that order.
  Host16 host;
  const std::uint32_t var = host.placeText("  x y  ");
  const std::uint32_t out = host.reserve(256);
  host.push32(out);
  host.push32(var);
  host.push16(7);
  MvRegisters16 registers{};
  // 6 is the far pointer plus the capacity word. STRIP also takes out the blank inside the text.
  ASSERT_EQ(mv_call16(16, host.stack(), host.stackBytes(), host.api(), &registers), 6);  // STRIP
  EXPECT_EQ(LengthPrefixed(host.at(var)), "xy");
  EXPECT_EQ(LengthPrefixed(host.at(out)), "xy");
}

TEST(Paths, RealsTravelAsSixBytesAndComeBackInAxBxDx) {
  // C: STRDEZ(text) -> MvReal48, RUNDEN(value, decimals)
  const MvReal48 tenth = ::STRDEZ(reinterpret_cast<const unsigned char*>("\x03" "0.1"));
  const std::uint8_t expected[6] = {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C};
  EXPECT_EQ(std::memcmp(tenth.bytes, expected, 6), 0);
  const MvReal48 rounded = ::RUNDEN(tenth, 0);
  EXPECT_EQ(rounded.bytes[0], 0);

  Host16 host;
  const std::uint8_t twoPointFive[6] = {0x82, 0, 0, 0, 0, 0x20};
  host.pushReal48(twoPointFive);
  host.push16(0);
  MvRegisters16 registers{};
  ASSERT_EQ(mv_call16(49, host.stack(), host.stackBytes(), host.api(), &registers), 8);  // RUNDEN(2.5, 0) = 3
  // 3 is 1.5 * 2, the bytes 82 00 00 00 00 40. Pairs of bytes fill AX, BX and DX, low byte first,
  // so 0x40 lands in the high half of DX. The half in 2.5 is rounded up, not to the even 2.
  EXPECT_EQ(registers.ax, 0x0082);
  EXPECT_EQ(registers.bx, 0x0000);
  EXPECT_EQ(registers.dx, 0x4000);

  // DEZSTR(value) with its result buffer above the six bytes.
  host.clearStack();
  const std::uint32_t out = host.reserve(256);
  host.push32(out);
  host.pushReal48(expected);
  ASSERT_EQ(mv_call16(32, host.stack(), host.stackBytes(), host.api(), &registers), 6);
  EXPECT_EQ(LengthPrefixed(host.at(out)), "0.100000000000022737");
}

TEST(Paths, OutputVariablesAreWrittenAsWords) {
  std::uint16_t day = 0, month = 0, year = 0;
  ::SPLITDATE(-1, &day, &month, &year);
  // Day 0 is 1 March 1988, so -1 is the leap day before it.
  EXPECT_EQ(day, 29);
  EXPECT_EQ(month, 2);
  EXPECT_EQ(year, 88);

  Host16 host;
  const std::uint32_t d = host.reserve(2), m = host.reserve(2), y = host.reserve(2);
  // -32508 is 89 years of 365 days plus 23 leap days before day 0, with a leap day counted in year
  // 0. The year is then 88 - 89 = -1, which reads as the word 65535.
  host.push16(static_cast<std::uint16_t>(-32508));
  host.push32(d);
  host.push32(m);
  host.push32(y);
  MvRegisters16 registers{};
  ASSERT_EQ(mv_call16(58, host.stack(), host.stackBytes(), host.api(), &registers), 14);
  auto word = [&](std::uint32_t at) { return host.at(at)[0] | (host.at(at)[1] << 8); };
  EXPECT_EQ(word(d), 1);
  EXPECT_EQ(word(m), 3);
  EXPECT_EQ(word(y), 65535);
}

TEST(Paths, ThirtyTwoBitResultsComeBackInDxAx) {
  EXPECT_EQ(::DATEPACK(24, 12, 96), 3220);
  EXPECT_EQ(::MIN(-1, 1), -1);

  Host16 host;
  // Year 177 counts from 1900, so this is 16 November 2077, whose day number 32767 is the largest
  // a signed 16-bit word holds.
  host.push16(16);
  host.push16(11);
  host.push16(177);
  MvRegisters16 registers{};
  ASSERT_EQ(mv_call16(53, host.stack(), host.stackBytes(), host.api(), &registers), 6);
  EXPECT_EQ(Dxax(registers), 32767u);

  host.clearStack();
  host.push32(static_cast<std::uint32_t>(-5));
  host.push32(7);
  ASSERT_EQ(mv_call16(41, host.stack(), host.stackBytes(), host.api(), &registers), 8);  // MIN
  EXPECT_EQ(static_cast<std::int32_t>(Dxax(registers)), -5);

  host.clearStack();
  host.push32(host.placeText("$FFFFFFFF"));
  ASSERT_EQ(mv_call16(37, host.stack(), host.stackBytes(), host.api(), &registers), 4);  // STRINT
  EXPECT_EQ(Dxax(registers), 0xFFFFFFFFu);
}

TEST(Paths, CharactersAndEightBitResultsUseTheLowByte) {
  // The 0x100 must not take part in the comparison. Positions count from 1, so the last backslash
  // is at 7.
  EXPECT_EQ(::BACKPOS(0x100 | '\\', reinterpret_cast<const unsigned char*>("\x0B" "C:\\DIR\\FILE")), 7);

  Host16 host;
  host.push16(0x100 | 'a');
  host.push32(host.placeText("abca"));
  MvRegisters16 registers{};
  ASSERT_EQ(mv_call16(22, host.stack(), host.stackBytes(), host.api(), &registers), 6);
  EXPECT_EQ(registers.ax, 4);
}

TEST(Paths, ZeroTerminatedTextsAreReadNoFurtherThanTheRoutineNeeds) {
  unsigned char result[256];
  ::ZEROSTRTOSTR(result, nullptr);
  EXPECT_EQ(result[0], 0);
  ::ZEROSTRTOSTR(result, "abc");
  EXPECT_EQ(LengthPrefixed(result), "abc");

  Host16 host;
  const std::string text(300, 'z');
  const std::uint32_t source = host.place(text.c_str(), text.size() + 1);
  const std::uint32_t out = host.reserve(256);
  host.push32(out);
  host.push32(source);
  MvRegisters16 registers{};
  ASSERT_EQ(mv_call16(43, host.stack(), host.stackBytes(), host.api(), &registers), 4);
  // The text is cut at 254 characters, although a length byte could count 255.
  EXPECT_EQ(LengthPrefixed(host.at(out)), std::string(254, 'z'));

  host.clearStack();
  host.push32(out);
  host.push32(0);  // the null pointer
  ASSERT_EQ(mv_call16(43, host.stack(), host.stackBytes(), host.api(), &registers), 4);
  // The buffer held 254 characters from the call before, so a zero length shows that the empty
  // text was really written.
  EXPECT_EQ(host.at(out)[0], 0);
}

TEST(Paths, ClockOutputsAreThirtyTwoBitVariables) {
  // Starting at -1 makes a variable that was left unwritten fail the range check.
  std::int32_t date = 0, seconds = -1;
  ::GETSYSZEIT(&date, &seconds);
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 86400);

  Host16 host;
  const std::uint32_t d = host.reserve(4), s = host.reserve(4);
  host.push32(d);
  host.push32(s);
  MvRegisters16 registers{};
  ASSERT_EQ(mv_call16(52, host.stack(), host.stackBytes(), host.api(), &registers), 8);
  std::int32_t hostSeconds;
  std::memcpy(&hostSeconds, host.at(s), 4);
  EXPECT_GE(hostSeconds, 0);
  EXPECT_LT(hostSeconds, 86400);
}

TEST(PathsDeathTest, AnOverflowAtTheCInterfaceEndsTheProcessAfterTheBox) {
  // 1e39 is beyond the largest real, just under 2^127 or about 1.7e38. EXPECT_EXIT runs the call
  // in a child process, so the checks after it still run.
  EXPECT_EXIT(::STRDEZ(reinterpret_cast<const unsigned char*>("\x04" "1e39")), ::testing::ExitedWithCode(1),
              "Anwendungsfehler\nException EOverflow in\nModul .* bei 0x[0-9a-f]+\\.\n\xC3\x9C" "berlauf bei "
              "Gleitkomma-Operation\\.\n");
  Host16 host;
  host.push32(host.placeText("-1e39"));
  MvRegisters16 registers{};
  EXPECT_EXIT(mv_call16(31, host.stack(), host.stackBytes(), host.api(), &registers), ::testing::ExitedWithCode(1), "EOverflow");
}

}  // namespace

namespace {

TEST(Paths, EightBitWidthsAndCountsUseOnlyTheLowByteOfTheirSlot) {
  unsigned char result[256];
  const unsigned char abc[] = "\x03" "abc";
  ::F(result, abc, 300);  // acts as 44
  EXPECT_EQ(result[0], 44);
  ::F(result, abc, 256);  // acts as 0
  EXPECT_EQ(result[0], 0);
  ::STROF(result, 0x100 | '*', 259);
  EXPECT_EQ(LengthPrefixed(result), "***");
  ::STRING_ANSI2OEM(result, 256, reinterpret_cast<const unsigned char*>("\x01\xFC"));  // convert: low byte 0
  EXPECT_EQ(LengthPrefixed(result), "\xFC");
  // 16-bit widths are signed: RIGHT with -1 gives the empty text.
  ::RIGHT(result, abc, -1);
  EXPECT_EQ(result[0], 0);

  Host16 host;
  const std::uint32_t out = host.reserve(256);
  host.push32(out);
  host.push32(host.placeText("abc"));
  // 300 is 256 + 44, so LEFT extends the three letters to 44 characters.
  host.push16(300);
  MvRegisters16 registers{};
  ASSERT_EQ(mv_call16(48, host.stack(), host.stackBytes(), host.api(), &registers), 6);  // LEFT
  EXPECT_EQ(host.at(out)[0], 44);
}

}  // namespace

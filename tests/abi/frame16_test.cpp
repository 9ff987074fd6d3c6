#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mervant/mervant.h"
#include "support/host16.hpp"

namespace {

using mervant::testing::Host16;

TEST(Frame16, BoolstrTakesTheFlagAboveTheResultPointerAndRemovesTwoBytes) {
  struct Case { std::uint16_t flag; const char* text; };
  for (const Case& c : {Case{0, "\x05" "FALSE"}, Case{1, "\x04TRUE"}, Case{255, "\x04TRUE"}, Case{256, "\x05" "FALSE"}}) {
    Host16 host;
    const std::uint32_t result = host.reserve(256);
    host.push32(result);  // the result buffer's far pointer comes first
    host.push16(c.flag);
    const unsigned char* stack = host.stack();
    MvRegisters16 registers{};
    EXPECT_EQ(mv_call16(12, stack, host.stackBytes(), host.api(), &registers), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(host.at(result)), std::strlen(c.text)), c.text);
    // The result pointer is still on the stack, just above the removed bytes.
    EXPECT_EQ(stack[2] | (stack[3] << 8), result & 0xFFFF);
    EXPECT_EQ(stack[4] | (stack[5] << 8), result >> 16);
  }
}

TEST(Frame16, UnknownOrdinalsAndUnmappablePointersFailWithoutWriting) {
  Host16 host;
  MvRegisters16 registers{0x1111, 0x2222, 0x3333};
  host.push32(Host16::far(0x7777, 0));  // a segment the host does not have
  host.push16(1);
  EXPECT_EQ(mv_call16(12, host.stack(), host.stackBytes(), host.api(), &registers), -1);
  EXPECT_EQ(mv_call16(64, host.stack(), host.stackBytes(), host.api(), &registers), -1);
  EXPECT_EQ(mv_call16(0, host.stack(), host.stackBytes(), host.api(), &registers), -1);
  EXPECT_EQ(mv_call16(12, nullptr, 6, host.api(), &registers), -1);
  EXPECT_EQ(registers.ax, 0x1111);
  EXPECT_EQ(registers.bx, 0x2222);
  EXPECT_EQ(registers.dx, 0x3333);

  // A result buffer that runs past the end of its segment cannot be mapped either.
  Host16 edge;
  const std::uint32_t nearEnd = Host16::far(Host16::kDataSegment, 0xFFF0);
  edge.push32(nearEnd);
  edge.push16(1);
  const unsigned char before = *edge.at(nearEnd);
  EXPECT_EQ(mv_call16(12, edge.stack(), edge.stackBytes(), edge.api(), &registers), -1);
  EXPECT_EQ(*edge.at(nearEnd), before);
}

TEST(Frame16, WepReturnsOneInAx) {
  Host16 host;
  host.push16(0);
  MvRegisters16 registers{};
  EXPECT_EQ(mv_call16(65, host.stack(), host.stackBytes(), host.api(), &registers), 2);
  EXPECT_EQ(registers.ax, 1);
}

}  // namespace

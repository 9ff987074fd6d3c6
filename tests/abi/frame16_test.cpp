#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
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

// In the return mode a failed call leaves the host's reference variable as the C interface leaves
// it: null once its block was released (CHANGESTR out of global memory), untouched when the
// reference was refused.
TEST(Frame16, AFailedCallLeavesTheReferenceVariableAsTheCInterfaceDoes) {
  mv_set_failure_mode(MV_FAILURE_RETURN);
  struct Case {
    const char* what;
    bool storeFirst;  // the variable holds a block of the heap, not a foreign address
    std::uint16_t ordinal;
    int removed;
    const char* failure;
  };
  for (const Case& c : {Case{"CHANGESTR without global memory", true, 46, 8, "EOutOfMemory: "},
                        Case{"REMSTR of a foreign reference", false, 45, 4, "EInvalidPointer: "}}) {
    Host16 host;
    MvRegisters16 registers{};
    std::uint32_t held = host.placeText("fremd");
    if (c.storeFirst) {
      host.push32(host.placeText("alt"));
      ASSERT_EQ(mv_call16(44, host.stack(), host.stackBytes(), host.api(), &registers), 4);
      host.clearStack();
      held = (static_cast<std::uint32_t>(registers.dx) << 16) | registers.ax;
      host.exhaustGlobalMemory();
    }
    const std::uint32_t variable = host.place(&held, 4);
    host.push32(variable);
    if (c.ordinal == 46) host.push32(host.placeText("neu"));
    EXPECT_EQ(mv_call16(c.ordinal, host.stack(), host.stackBytes(), host.api(), &registers), c.removed) << c.what;
    ASSERT_NE(mv_last_failure(), nullptr) << c.what;
    EXPECT_EQ(std::string(mv_last_failure()).rfind(c.failure, 0), 0u) << c.what << ": " << mv_last_failure();
    std::uint32_t after = 0;
    std::memcpy(&after, host.at(variable), 4);
    EXPECT_EQ(after, c.storeFirst ? 0u : held) << c.what;
    if (c.storeFirst) {
      EXPECT_EQ(host.liveGlobals().count(held), 0u) << "the old block went back to the host";
    }
  }
  mv_set_failure_mode(MV_FAILURE_EXIT);
}

// A host's end_program runs after the box, with exit status 1, and the library ends the process
// only when it returns; a host whose size ends before it, or that gives none, gets the process
// ended with status 1 as before. Each call runs in a child process: 7 tells end_program ended it.
[[noreturn]] void EndWithSeven(void*, int exitCode) {
  std::fprintf(stderr, "end_program(%d)\n", exitCode);
  std::fflush(stderr);
  std::_Exit(7);
}
void ReturnAtOnce(void*, int exitCode) { std::fprintf(stderr, "end_program(%d) returns\n", exitCode); }

TEST(Frame16DeathTest, AFailureEndsTheProgramThroughTheHostsEndProgramAfterTheBox) {
  struct Case {
    const char* what;
    void (*end)(void*, int);
    std::uint32_t size;  // 0: sizeof(MvHost16)
    int status;
    const char* standardError;
  };
  const Case cases[] = {
      {"a host that ends its program", EndWithSeven, 0, 7, "Anwendungsfehler\nException EOverflow in\n(.|\n)*end_program\\(1\\)\n$"},
      {"an end_program that returns", ReturnAtOnce, 0, 1, "Exception EOverflow in\n(.|\n)*end_program\\(1\\) returns\n$"},
      {"a host of an older library", EndWithSeven, offsetof(MvHost16, end_program), 1, "Exception EOverflow in\n[^(]*$"},
      {"a host without one", nullptr, 0, 1, "Exception EOverflow in\n[^(]*$"},
  };
  for (const Case& c : cases) {
    Host16 host;
    host.setEndProgram(c.end);
    if (c.size != 0) host.setSize(c.size);
    host.push32(host.placeText("-1e39"));  // STRDEZ overflows
    MvRegisters16 registers{};
    EXPECT_EXIT(mv_call16(31, host.stack(), host.stackBytes(), host.api(), &registers),
                ::testing::ExitedWithCode(c.status), c.standardError)
        << c.what;
  }
}

TEST(Frame16, WepReturnsOneInAx) {
  Host16 host;
  host.push16(0);
  MvRegisters16 registers{};
  EXPECT_EQ(mv_call16(65, host.stack(), host.stackBytes(), host.api(), &registers), 2);
  EXPECT_EQ(registers.ax, 1);
}

}  // namespace

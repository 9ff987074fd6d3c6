// The parameter kinds the file-name dialogs bring, before any routine uses them: their 16-bit
// slots and their command-line forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "abi/kinds.hpp"
#include "support/host16.hpp"

namespace mervant::abi {
namespace {

// Drives the parameter kinds directly, without a routine call. Slot16 loads a parameter from the
// raw stack bytes of a 16-bit call and may copy host memory; Typed parses a command-line word or
// shows an output. LoadSlots lays a far pointer out as its four stack bytes and hands them to load
// with a view of the test host's memory; false means the pointer could not be read.
template <class Slot>
bool LoadSlots(Slot& slot, testing::Host16& host, std::uint32_t far) {
  unsigned char slots[4];
  WriteDword(slots, far);
  Host16 memory(*host.api());
  return slot.load(slots, memory);
}

TEST(Kinds, FilterListsAreCopiedUpToTheirEmptyText) {
  testing::Host16 host;
  const char pairs[] = "Daten\0*.DAT;*.TXT\0Alle\0*.*\0\0after";
  const std::uint32_t far = host.place(pairs, sizeof pairs);
  Kind<FilterList>::Slot16 slot;
  ASSERT_TRUE(LoadSlots(slot, host, far));
  // The four texts with their zeros take 6 + 12 + 5 + 4 = 27 bytes, so the empty text that closes
  // the list is at offset 27.
  EXPECT_EQ(std::memcmp(slot.value().pairs, pairs, 27), 0);
  EXPECT_EQ(std::string(slot.value().pairs + 27), "") << "the copy ends with the empty text";

  Kind<FilterList>::Slot16 none;
  ASSERT_TRUE(LoadSlots(none, host, 0));
  EXPECT_EQ(none.value().pairs, nullptr);

  // A list that runs into the end of its segment cannot be read.
  const std::uint32_t nearEnd = testing::Host16::far(testing::Host16::kDataSegment, 0xFFFE);
  // The two letters fill offsets 0xFFFE and 0xFFFF, so the segment ends before a closing zero.
  std::memcpy(host.at(nearEnd), "ab", 2);
  Kind<FilterList>::Slot16 cut;
  EXPECT_FALSE(LoadSlots(cut, host, nearEnd));

  Kind<FilterList>::Typed typed;
  // The typed word separates its texts with the escape \0 and has no closing zeros; parse adds
  // them, which makes 6 + 5 + 2 = 13 bytes.
  typed.parse("Daten\\0*.DAT", "argument 4");
  EXPECT_EQ(std::memcmp(typed.value().pairs, "Daten\0*.DAT\0\0", 13), 0);
}

TEST(Kinds, TheAnswerBufferGoesBackToTheHostWholeAfterTheCall) {
  testing::Host16 host;
  const std::uint32_t far = host.reserve(256);
  std::memset(host.at(far), 0xEE, 256);
  Kind<AnswerBuffer>::Slot16 slot;
  ASSERT_TRUE(LoadSlots(slot, host, far));
  std::strcpy(slot.value().bytes, "C:\\DATEN\\KUNDEN.DAT");
  EXPECT_EQ(host.at(far)[0], 0xEE) << "nothing is written before the routine has returned";
  slot.writeBack();
  EXPECT_STREQ(reinterpret_cast<char*>(host.at(far)), "C:\\DATEN\\KUNDEN.DAT");
  // The path takes 20 bytes with its zero, so a zero here has replaced the 0xEE fill far behind
  // it.
  EXPECT_EQ(host.at(far)[255], 0) << "all 256 bytes are written";

  Kind<AnswerBuffer>::Typed typed;
  std::strcpy(typed.value().bytes, "C:\\M\xDC" "LLER.TXT");
  AnswerLine line;
  typed.show(line, CommandOptions{});
  EXPECT_EQ(line.text(), "C:\\\\M\xC3\x9CLLER.TXT");
}

TEST(Kinds, CommandLineNumbersStayInTheirSlotsRange) {
  struct Case {
    const char* typed;
    bool accepted;
  };
  for (const Case& c : {Case{"65535", true}, Case{"65536", false}, Case{"-1", false}, Case{"0x1", true}}) {
    Kind<WindowHandle>::Typed window;
    Kind<std::uint8_t>::Typed byte;
    bool windowAccepted = true, byteAccepted = true;
    try { window.parse(c.typed, "argument 1"); } catch (const UsageError&) { windowAccepted = false; }
    try { byte.parse(c.typed, "argument 1"); } catch (const UsageError&) { byteAccepted = false; }
    EXPECT_EQ(windowAccepted, c.accepted) << c.typed;
    EXPECT_EQ(byteAccepted, c.accepted) << c.typed << ": an 8-bit slot takes what its 16-bit slot takes";
  }
  for (const char* outside : {"32768", "-32769"}) {
    Kind<std::int16_t>::Typed word;
    EXPECT_THROW(word.parse(outside, "argument 1"), UsageError) << outside;
  }
  // 4294967295 and 0xFFFFFFFF would pass as -1 if they were cut to 32 bits; the last number does
  // not fit 64 bits either.
  for (const char* outside : {"4294967295", "2147483648", "-2147483649", "0xFFFFFFFF", "99999999999999999999"}) {
    Kind<std::int32_t>::Typed dword;
    EXPECT_THROW(dword.parse(outside, "argument 1"), UsageError) << outside;
  }
}

}  // namespace
}  // namespace mervant::abi

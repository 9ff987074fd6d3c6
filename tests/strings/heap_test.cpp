/*
 * Exercises the string heap through three doors: the C++ wrappers, the exported C functions and
 * the 16-bit call frame, where ordinals 44, 45, 46 and 47 store, release, change and read a
 * string. A reference points to a block holding a length byte and the characters, and the empty
 * text is the null reference. The byte counter of the heap is shared by the tests in a process:
 * some compare it with a value taken at their start, others with plain zero, so a test has to
 * release what it stored. Calls expected to end the process run in a death test's child, which
 * leaves the parent's heap as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "strings/heap.hpp"
#include "support/host16.hpp"

namespace mervant {
namespace {

// Adds one for the length byte itself, so "\x05hello" gives 6 bytes. The reference is read
// directly, so it must not be null.
std::string BlockBytes(StringRef ref) { return std::string(reinterpret_cast<const char*>(ref), ref[0] + 1u); }

TEST(HeapStrings, EmptyTextIsTheNullReference) {
  const std::size_t before = heap::BytesInUse();
  EXPECT_EQ(STORESTR(ShortString()), nullptr);
  EXPECT_EQ(GETSTR(nullptr), ShortString());
  StringRef ref = nullptr;
  EXPECT_EQ(REMSTR(&ref), nullptr);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(heap::BytesInUse(), before);
}

TEST(HeapStrings, BlocksAreExactlyLengthPlusOneBytesInShortStringLayout) {
  const std::size_t before = heap::BytesInUse();
  StringRef one = STORESTR("x");
  EXPECT_EQ(BlockBytes(one), std::string("\x01x"));
  EXPECT_EQ(heap::BytesInUse(), before + 2);
  StringRef full = STORESTR(ShortString(std::string(255, 'q')));
  // The longest text a length byte can state: 255 characters plus that byte make 256, on top of
  // the 2 bytes of "x".
  EXPECT_EQ(heap::BytesInUse(), before + 2 + 256);
  EXPECT_EQ(GETSTR(full).length(), 255);
  REMSTR(&one);
  REMSTR(&full);
  EXPECT_EQ(heap::BytesInUse(), before);
}

TEST(HeapStrings, StoringAndReleasingEveryLengthGivesEveryByteBack) {
  const std::size_t before = heap::BytesInUse();
  // Entry 0 stays null and unused, since a text of length 0 has no block.
  StringRef refs[256] = {};
  for (int n = 1; n <= 255; ++n) {
    std::string text(static_cast<std::size_t>(n), '\0');
    // The contents differ from length to length and include zero bytes: n = 249, i = 1 gives 256 &
    // 0xFF = 0. A copy that stopped at a zero would fail the comparison.
    for (int i = 0; i < n; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>((i * 7 + n) & 0xFF);
    refs[n] = STORESTR(ShortString(text));
    ASSERT_EQ(GETSTR(refs[n]).str(), text) << n;
  }
  // The releases start only when all 255 blocks are live, so blocks of every size exist side by
  // side.
  for (int n = 1; n <= 255; ++n) {
    EXPECT_EQ(REMSTR(&refs[n]), nullptr);
    EXPECT_EQ(refs[n], nullptr);
  }
  EXPECT_EQ(heap::BytesInUse(), before);
}

TEST(HeapStrings, ChangestrReplacesAndReleases) {
  const std::size_t before = heap::BytesInUse();
  StringRef ref = nullptr;
  // EXPECT_EQ takes its operands by reference, so ref is read after the call has updated it: the
  // returned reference and the variable must agree.
  EXPECT_EQ(CHANGESTR(&ref, "first"), ref);
  EXPECT_EQ(GETSTR(ref).str(), "first");
  CHANGESTR(&ref, "second text");
  EXPECT_EQ(GETSTR(ref).str(), "second text");
  // Changing to the empty text is also the release here; no REMSTR follows, yet the counter must
  // be back at its start.
  EXPECT_EQ(CHANGESTR(&ref, ShortString()), nullptr);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(heap::BytesInUse(), before);
}

TEST(HeapStrings, ChangestrOfTheBlocksOwnTextStoresItAgain) {
  MvStringRef ref = ::STORESTR(reinterpret_cast<const unsigned char*>("\x05hello"));
  ::CHANGESTR(&ref, ref);  // the text read straight from the block being replaced
  unsigned char result[256];
  ::GETSTR(result, ref);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(result), 6), "\x05hello");
  ::REMSTR(&ref);
}

using HeapStringsDeathTest = ::testing::Test;

TEST(HeapStringsDeathTest, ForeignAndReleasedReferencesEndWithTheInvalidPointerError) {
  // Laid out like a real block, with length 3 and three characters, so the refusal has to come
  // from the address and not from the contents.
  unsigned char foreign[4] = {3, 'a', 'b', 'c'};
  StringRef ref = foreign;
  EXPECT_THROW(REMSTR(&ref), InvalidPointer);
  EXPECT_EQ(ref, foreign) << "a refused reference is left as it was";
  EXPECT_THROW(GETSTR(foreign), InvalidPointer);
  EXPECT_THROW(CHANGESTR(&ref, "x"), InvalidPointer);

  StringRef released = STORESTR("gone");
  // REMSTR sets the variable it is given to null, so a second variable is needed to present the
  // old address again.
  StringRef copy = released;
  REMSTR(&released);
  EXPECT_THROW(REMSTR(&copy), InvalidPointer);

  MvStringRef viaC = foreign;
  // The C function cannot throw to its caller as the wrapper does; in the exit failure mode it
  // prints the error and ends the process with code 1.
  EXPECT_EXIT(::REMSTR(&viaC), ::testing::ExitedWithCode(1), "Exception EInvalidPointer in\nModul ");
}

// The 16-bit frame: blocks come from the host's global memory and travel as far addresses.
TEST(HeapStrings, SixteenBitHostsGetBlocksInTheirGlobalMemory) {
  testing::Host16 host;
  MvRegisters16 registers{};

  const std::uint32_t text = host.placeText("Kunde");
  host.push32(text);
  // The return value is the number of argument bytes the routine removes: one far address, 4
  // bytes. The block's address comes back with its segment in dx and its offset in ax.
  ASSERT_EQ(mv_call16(44, host.stack(), host.stackBytes(), host.api(), &registers), 4);
  const std::uint32_t block = (static_cast<std::uint32_t>(registers.dx) << 16) | registers.ax;
  EXPECT_EQ(block >> 16, testing::Host16::kGlobalSegment);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(host.at(block)), 6), "\x05Kunde");

  // GETSTR(ref) into the host's result buffer.
  const std::uint32_t result = host.reserve(256);
  host.clearStack();
  // The result buffer's address is pushed before the argument and is not counted as removed: 8
  // bytes are pushed, but the call reports 4.
  host.push32(result);
  host.push32(block);
  ASSERT_EQ(mv_call16(47, host.stack(), host.stackBytes(), host.api(), &registers), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(host.at(result)), 6), "\x05Kunde");

  // CHANGESTR(var, text) then REMSTR(var): the host's variable holds the far address.
  const std::uint32_t variable = host.place(&block, 4);
  const std::uint32_t other = host.placeText("Lieferant");
  host.clearStack();
  host.push32(variable);
  host.push32(other);
  // Both far addresses are arguments here, so 8 bytes are removed.
  ASSERT_EQ(mv_call16(46, host.stack(), host.stackBytes(), host.api(), &registers), 8);
  std::uint32_t changed;
  std::memcpy(&changed, host.at(variable), 4);
  EXPECT_EQ(changed, (static_cast<std::uint32_t>(registers.dx) << 16) | registers.ax);
  EXPECT_EQ(host.liveGlobals().count(block), 0u) << "the old block went back to the host";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(host.at(changed)), 10), "\x09Lieferant");

  host.clearStack();
  host.push32(variable);
  ASSERT_EQ(mv_call16(45, host.stack(), host.stackBytes(), host.api(), &registers), 4);
  std::uint32_t cleared;
  std::memcpy(&cleared, host.at(variable), 4);
  EXPECT_EQ(cleared, 0u);
  EXPECT_EQ(registers.ax | registers.dx, 0);
  // Compared with zero and not with a starting value, so this also fails if an earlier test in the
  // process left a block behind.
  EXPECT_EQ(heap::BytesInUse(), 0u);
}

TEST(HeapStringsDeathTest, SixteenBitHostOutOfGlobalMemoryEndsWithTheOutOfMemoryError) {
  testing::Host16 host;
  MvRegisters16 registers{};
  host.exhaustGlobalMemory();
  host.push32(host.placeText("x"));
  EXPECT_EXIT(mv_call16(44, host.stack(), host.stackBytes(), host.api(), &registers), ::testing::ExitedWithCode(1),
              "Exception EOutOfMemory in");
}

TEST(HeapStringsDeathTest, SixteenBitForeignReferenceIsNeverRead) {
  testing::Host16 host;
  MvRegisters16 registers{};
  // An address the host can really read, holding a well-formed text, but not one that the heap
  // handed out.
  const std::uint32_t notABlock = host.placeText("abc");
  const std::uint32_t variable = host.place(&notABlock, 4);
  host.push32(variable);
  EXPECT_EXIT(mv_call16(45, host.stack(), host.stackBytes(), host.api(), &registers), ::testing::ExitedWithCode(1),
              "Exception EInvalidPointer in");
}

// Calls a routine on the frame pushed so far and clears the stack; the registers' dx:ax.
std::uint32_t Call16(testing::Host16& host, std::uint16_t ordinal, int removed) {
  MvRegisters16 registers{};
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_EQ(mv_call16(ordinal, host.stack(), host.stackBytes(), host.api(), &registers), removed) << ordinal;
  host.clearStack();
  return (static_cast<std::uint32_t>(registers.dx) << 16) | registers.ax;
}

std::uint32_t Store16(testing::Host16& host, std::string_view text) {
  host.push32(host.placeText(text));
  return Call16(host, 44, 4);
}

std::string Get16(testing::Host16& host, std::uint32_t block) {
  const std::uint32_t result = host.reserve(256);
  host.push32(result);
  host.push32(block);
  Call16(host, 47, 4);
  const unsigned char* text = host.at(result);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void Remove16(testing::Host16& host, std::uint32_t block) {
  // Ordinal 45 takes the address of a variable, so the block's address is put into a fresh one.
  // Only that copy is cleared; the caller's number keeps the old address, which later tests use to
  // present a released block.
  host.push32(host.place(&block, 4));
  Call16(host, 45, 4);
}

TEST(HeapStrings, EachSixteenBitHostSeesOnlyItsOwnBlocks) {
  testing::Host16 first, second;
  const std::uint32_t anna = Store16(first, "Anna");
  const std::uint32_t bert = Store16(second, "Bert");
  // Equal addresses are the point of the test: the far address alone cannot tell the blocks apart,
  // so the host has to count as well.
  ASSERT_EQ(anna, bert) << "both hosts hand out the same far address";
  EXPECT_EQ(Get16(first, anna), "Anna");
  EXPECT_EQ(Get16(second, bert), "Bert");
  Remove16(second, bert);
  EXPECT_EQ(Get16(first, anna), "Anna") << "the other host's release leaves this block alone";
  Remove16(first, anna);
  EXPECT_EQ(heap::BytesInUse(), 0u);
}

TEST(HeapStringsDeathTest, OneHostCannotReleaseAnothersBlock) {
  testing::Host16 first, second;
  const std::uint32_t anna = Store16(first, "Anna");
  EXPECT_EXIT(Remove16(second, anna), ::testing::ExitedWithCode(1), "Exception EInvalidPointer in");
  Remove16(first, anna);  // so that the tests after this one start with an empty heap
}

TEST(HeapStrings, GetstrReadsNoMoreThanTheBlockWhateverItsLengthByteSays) {
  testing::Host16 host;
  const std::uint32_t block = Store16(host, "Kunde");
  *host.at(block) = 200;  // the host overwrites the length byte of its block
  EXPECT_EQ(Get16(host, block), "Kunde");
  Remove16(host, block);

  const StringRef own = STORESTR("Kunde");
  const_cast<unsigned char*>(own)[0] = 255;
  // With the length byte at 255, trusting it would read far past the 6 bytes of the block; the
  // release below must work with the altered byte too.
  EXPECT_EQ(GETSTR(own), ShortString("Kunde"));
  StringRef variable = own;
  REMSTR(&variable);
}

TEST(HeapStrings, AReleasedReferenceStaysRefusedWhileTheNextBlocksAreStored) {
  const StringRef released = STORESTR("alt");
  StringRef variable = released;
  REMSTR(&variable);
  std::vector<StringRef> later;
  // Stores one block fewer than kHeldBackBlocks; were that 4, i would run from 0 to 2 and give 3
  // blocks. None of them may reuse the released address.
  for (std::size_t i = 0; i + 1 < heap::kHeldBackBlocks; ++i) later.push_back(STORESTR("neu"));
  for (const StringRef ref : later) EXPECT_NE(ref, released);
  variable = released;
  EXPECT_THROW(REMSTR(&variable), InvalidPointer);
  EXPECT_THROW(GETSTR(released), InvalidPointer);
  for (StringRef& ref : later) REMSTR(&ref);
}

// A host's released block goes back to it within the call that releases it, and its far address
// is refused from then on (until the host hands it out again).
TEST(HeapStrings, AHostsReleasedBlockGoesBackToItAtOnce) {
  testing::Host16 host;
  const std::uint32_t first = Store16(host, "erste");
  Remove16(host, first);
  EXPECT_EQ(host.liveGlobals().count(first), 0u);
  // In this mode the refused call returns to the caller, so the failure can be inspected; Get16
  // then yields the empty text.
  mv_set_failure_mode(MV_FAILURE_RETURN);
  EXPECT_EQ(Get16(host, first), "");
  const char* failure = mv_last_failure();
  // Restored before the assertions, since a failing ASSERT leaves the test at once and the death
  // tests need the exit mode.
  mv_set_failure_mode(MV_FAILURE_EXIT);
  ASSERT_NE(failure, nullptr);
  // rfind with position 0 can match only at the start, so this checks the prefix of the message.
  EXPECT_EQ(std::string(failure).rfind("EInvalidPointer: ", 0), 0u) << failure;
}

// A host that released a block and ended, followed by one with the same members whose own global
// memory (not the library's) lies where that block was: no later release of the library's frees it.
TEST(HeapStrings, NoBlockOfAnEndedHostIsFreedInTheNextOnesMemory) {
  std::optional<testing::Host16> host;
  host.emplace();
  Remove16(*host, Store16(*host, "alt"));
  // emplace destroys the first host and builds the next in the same storage, so both have the same
  // object address.
  host.emplace();
  const std::uint32_t own = host->allocateOwn(16);
  // Runs kHeldBackBlocks + 1 times, one more than the heap's limit, so that anything still held
  // from the first host would be pushed out during the loop.
  for (std::size_t i = 0; i <= heap::kHeldBackBlocks; ++i) Remove16(*host, Store16(*host, "weitere"));
  EXPECT_EQ(host->liveGlobals().count(own), 1u) << "the host's own memory was freed by the library";
  EXPECT_EQ(host->liveGlobals().size(), 1u);
}

// A host that ends with blocks stored and held back, followed by one with the same members (here
// the same object's place): the new host's blocks at the same far addresses are its own, and no
// give-back of the old host's blocks frees them.
TEST(HeapStrings, AHostAtAnEndedHostsPlaceGetsNothingOfIts) {
  const std::size_t before = heap::BytesInUse();
  std::optional<testing::Host16> host;
  host.emplace();
  const std::uint32_t released = Store16(*host, "alt");
  // Never released by any call; the final count checks that the heap stops counting it all the
  // same.
  const std::uint32_t left = Store16(*host, "liegen gelassen");
  Remove16(*host, released);
  host.emplace();  // the same context and callbacks: the heap cannot tell the hosts apart
  const std::uint32_t again = Store16(*host, "neu");
  const std::uint32_t second = Store16(*host, "zweiter Block");
  // ASSERT, because the checks below mean nothing unless the new blocks lie exactly where the old
  // ones did.
  ASSERT_EQ(again, released) << "the new host hands out the same far addresses";
  ASSERT_EQ(second, left);
  for (std::size_t i = 0; i < heap::kHeldBackBlocks; ++i) Remove16(*host, Store16(*host, "weitere"));
  EXPECT_EQ(host->liveGlobals().count(again), 1u) << "the old host's held-back block was given back over the new one";
  EXPECT_EQ(Get16(*host, again), "neu");
  EXPECT_EQ(Get16(*host, second), "zweiter Block");
  Remove16(*host, again);
  Remove16(*host, second);
  host.reset();
  EXPECT_EQ(heap::BytesInUse(), before) << "the old host's block left behind is no longer counted";
}

}  // namespace
}  // namespace mervant

/*
 * Exercises the state and failure handling that the library's routines share, then one routine
 * reached through the export table. The error value is kept per thread and the open windows sit in
 * slots that WEP empties, so those tests set the state themselves before they look at it. A
 * failure supplies a class name and a message, ApplicationErrorText turns them into the box text,
 * and HandleUncaughtFailure shows that text and ends the process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "core/failure.hpp"
#include "core/state.hpp"
#include "windows/window_slots.hpp"
#include "mervant/mervant.h"
#include "mervant/mervant.hpp"

namespace mervant {
namespace {

TEST(Frame, StartUpSetsTheTimeSeparator) { EXPECT_EQ(TimeSep(), '.'); }

TEST(Frame, LastValErrorBelongsToEachThread) {
  SetLastValError(7);
  // 99 is neither the expected 0 nor the 7 of the main thread, so the check tells a real read from
  // a missing one and from a shared value.
  std::uint16_t seenByOther = 99;
  std::thread other([&] {
    seenByOther = LastValError();
    SetLastValError(3);
  });
  other.join();
  EXPECT_EQ(seenByOther, 0);
  EXPECT_EQ(LastValError(), 7);
}

class CountingWindow : public platform::Window {
 public:
  // The counter is held by reference and must outlive the window, because the destructor still
  // writes to it.
  explicit CountingWindow(int& destroyed) : destroyed_(destroyed) {}
  ~CountingWindow() override { ++destroyed_; }

 private:
  int& destroyed_;
};

TEST(Frame, WepDestroysOpenWindowsAndReturnsOne) {
  int destroyed = 0;
  WaitWindowSlot().window = std::make_unique<CountingWindow>(destroyed);
  GaugeWindowSlot().window = std::make_unique<CountingWindow>(destroyed);
  EXPECT_EQ(::WEP(0), 1);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(WaitWindowSlot().window, nullptr);
  EXPECT_EQ(GaugeWindowSlot().window, nullptr);
  EXPECT_EQ(::WEP(1), 1);  // nothing left to close
}

TEST(Frame, ApplicationErrorTextFillsTheFormat) {
  const void* address = reinterpret_cast<const void*>(0x1234);
  EXPECT_EQ(ApplicationErrorText("EOverflow", "libmervant.so", address, "Overflow"),
            "Exception EOverflow in\nModul libmervant.so bei 0x1234.\nOverflow.\n");
  // A message that ends with a full stop gets no second one.
  EXPECT_EQ(ApplicationErrorText("EX", "m", address, "Done."), "Exception EX in\nModul m bei 0x1234.\nDone.\n");
  // An empty message has no full stop at its end, so it gets one and the last line is a lone ".".
  EXPECT_EQ(ApplicationErrorText("EX", "m", address, ""), "Exception EX in\nModul m bei 0x1234.\n.\n");
}

TEST(Frame, FailuresCarryTheirClassNamesAndGermanMessages) {
  EXPECT_STREQ(Overflow().className(), "EOverflow");
  EXPECT_STREQ(Overflow().what(), "\xC3\x9C" "berlauf bei Gleitkomma-Operation");
  EXPECT_STREQ(OutOfMemory().className(), "EOutOfMemory");
  EXPECT_STREQ(InvalidPointer().className(), "EInvalidPointer");
}

TEST(FrameDeathTest, AnUncaughtFailureShowsTheBoxAndEndsWithStatusOne) {
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. Module
  // path and address differ between builds, hence the patterns.
  EXPECT_EXIT(HandleUncaughtFailure(Overflow(), reinterpret_cast<const void*>(&::BOOLSTR)),
              ::testing::ExitedWithCode(1),
              "Anwendungsfehler\nException EOverflow in\nModul [^\n]+ bei 0x[0-9a-f]+\\.\n"
              "\xC3\x9C" "berlauf bei Gleitkomma-Operation\\.\n");
}

TEST(CAbi, BoolstrByNameAndByOrdinal) {
  using Boolstr = void (*)(unsigned char*, uint16_t);
  const auto byOrdinal = reinterpret_cast<Boolstr>(mv_export_by_ordinal(12)->entry);
  const auto byName = reinterpret_cast<Boolstr>(mv_export_by_name("BOOLSTR")->entry);
  EXPECT_EQ(byOrdinal, &::BOOLSTR);
  EXPECT_EQ(byName, &::BOOLSTR);
  struct Case { uint16_t flag; const char* text; };
  // The low byte alone decides: 256 is 0x100 and gives FALSE, 257 is 0x101 and gives TRUE.
  for (const Case& c : {Case{0, "FALSE"}, Case{1, "TRUE"}, Case{255, "TRUE"}, Case{256, "FALSE"}, Case{257, "TRUE"}}) {
    unsigned char result[256];
    std::memset(result, 0xEE, sizeof result);
    byOrdinal(result, c.flag);
    const std::size_t n = std::strlen(c.text);
    EXPECT_EQ(result[0], n);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(result + 1), n), c.text);
    EXPECT_EQ(result[n + 1], 0xEE) << "nothing but the text is written";
  }
}

}  // namespace
}  // namespace mervant

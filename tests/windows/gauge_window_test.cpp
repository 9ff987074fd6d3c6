/*
 * Drives the gauge calls against a scripted toolkit and checks the labels, painted values and
 * cursor changes it records. The first GAUGEWINDOW opens a window and later calls only move its
 * bar, until CLOSEGAUGE destroys it and the next call opens another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "support/scripted_toolkit.hpp"

namespace mervant {
namespace {

class GaugeWindow : public ::testing::Test, public testing::WithScriptedToolkit {
 protected:
  // The newest record, so after a reopening it is the new window; a gauge must have been opened
  // first, since back() needs a non-empty list.
  const testing::ScriptedToolkit::WindowRecord& window() { return toolkit.gaugeWindows.back(); }
};

TEST_F(GaugeWindow, MovesTheBarOnlyToNewValuesWithinTheRange) {
  GAUGEWINDOW("Kopieren", 0);
  ASSERT_EQ(toolkit.gaugeWindows.size(), 1u);
  EXPECT_EQ(window().shown, 1);
  EXPECT_EQ(window().label, "Kopieren");
  EXPECT_TRUE(window().painted.empty());  // 0 is where the bar starts
  // The second 25 repeats the current value, and 101, -1 and both 16-bit extremes lie outside 0 to
  // 100, so four paints remain.
  for (const std::int16_t progress : {25, 25, 101, -1, 100, 0, -32768, 32767, 99}) GAUGEWINDOW("Kopieren", progress);
  EXPECT_EQ(window().painted, (std::vector<int>{25, 100, 0, 99}));
  EXPECT_EQ(toolkit.gaugeWindows.size(), 1u);
  EXPECT_EQ(window().shown, 1);
  EXPECT_EQ(toolkit.busyCursor, std::vector<bool>{true});
}

TEST_F(GaugeWindow, KeepsTheFirstTextAndCutsItAtAZeroByte) {
  // The explicit length 10 carries the zero byte and "Rest" into the string; a plain literal would
  // already end after "Lesen".
  GAUGEWINDOW(ShortString(std::string_view("Lesen\0Rest", 10)), 5);
  GAUGEWINDOW("Schreiben", 6);
  EXPECT_EQ(window().label, "Lesen");
  EXPECT_EQ(window().painted, (std::vector<int>{5, 6}));
}

TEST_F(GaugeWindow, CloseBoxOnlyHidesIt) {
  GAUGEWINDOW("Kopieren", 10);
  // Stands in for the close box: the record stays open but hidden, and the next call paints 20
  // without showing it again.
  toolkit.gaugeWindows.back().visible = false;
  GAUGEWINDOW("Kopieren", 20);
  EXPECT_EQ(window().shown, 1);
  EXPECT_EQ(window().painted, (std::vector<int>{10, 20}));
  CLOSEGAUGE();
  EXPECT_TRUE(window().destroyed);
  EXPECT_EQ(toolkit.busyCursor, (std::vector<bool>{true, false}));
}

TEST_F(GaugeWindow, ClosingWithoutAWindowOnlySetsTheArrow) {
  ::CLOSEGAUGE();
  EXPECT_TRUE(toolkit.gaugeWindows.empty());
  EXPECT_EQ(toolkit.busyCursor, std::vector<bool>{false});
}

TEST_F(GaugeWindow, OutOfMemoryWhileOpeningLeavesNothingOpenAndTheProgressUnapplied) {
  for (const char* failing : {"cursor", "label", "show"}) {
    toolkit.failOnce(failing, [] { throw OutOfMemory(); });
    GAUGEWINDOW("Kopieren", 40);
    EXPECT_TRUE(window().destroyed) << failing;
    EXPECT_TRUE(window().painted.empty()) << failing;
    EXPECT_FALSE(toolkit.busyCursor.back()) << failing;
    GAUGEWINDOW("Kopieren", 40);
    EXPECT_FALSE(window().destroyed) << failing;
    // Had the failed call remembered 40, this one would count as a repeat and paint nothing.
    EXPECT_EQ(window().painted, std::vector<int>{40}) << failing;
    CLOSEGAUGE();
  }
  // Three rounds, each with one failed and one successful opening.
  EXPECT_EQ(toolkit.gaugeWindows.size(), 6u);
}

TEST_F(GaugeWindow, IsIndependentOfTheWaitWindow) {
  GAUGEWINDOW("Kopieren", 30);
  WAITWINDOW("Bitte warten", "");
  CLOSEWAIT();
  GAUGEWINDOW("Kopieren", 31);
  EXPECT_FALSE(window().destroyed);
  EXPECT_EQ(window().painted, (std::vector<int>{30, 31}));
  EXPECT_TRUE(toolkit.waitWindows.back().destroyed);
}

TEST_F(GaugeWindow, TakesTheSixteenBitProgressThroughTheCEntryPoint) {
  // Length byte 4, then the text.
  const unsigned char text[] = "\x04Test";
  ::GAUGEWINDOW(text, 77);
  ::GAUGEWINDOW(text, -77);
  EXPECT_EQ(window().label, "Test");
  EXPECT_EQ(window().painted, std::vector<int>{77});
}

}  // namespace
}  // namespace mervant

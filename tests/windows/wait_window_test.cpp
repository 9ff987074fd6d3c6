/*
 * Tests the wait window on two levels: the pure layout of a message into placed lines, and the
 * life of the single window that WAITWINDOW opens or redraws and CLOSEWAIT destroys. The scripted
 * toolkit keeps a record of each window with its drawings, and a list of cursor changes, which the
 * tests read in place of a screen. Failures are injected at named steps to see what stays open
 * afterwards. The last tests share the windows between threads and leave the process while both
 * are open.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "support/scripted_toolkit.hpp"
#include "windows/wait_lines.hpp"

namespace mervant {
namespace {

using Line = testing::ScriptedToolkit::DrawnLine;
using Lines = std::vector<Line>;

// Every character 7 pixels wide, every line 13 high: the window font's measure.
Lines LayOut(const std::string& message, int charWidth = 7, int lineHeight = 13) {
  const ShortString text(message);
  // The layout gets its measurements through this callback, so the tests can choose character
  // width and line height without a font.
  const WaitLines placed = LayOutWaitLines(text, [&](std::string_view line) {
    return platform::TextExtent{charWidth * static_cast<int>(line.size()), lineHeight};
  });
  Lines out;
  for (const auto& line : placed.lines()) out.push_back({std::string(line.text), line.x, line.y});
  return out;
}

std::string NumberedLines(int count) {
  std::string text;
  // The carriage return goes before each number but the first, so the text does not end in one.
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "\r" : "") + std::to_string(i);
  return text;
}

TEST(WaitLines, CentreEachLineAndStepDownByItsHeightAndFive) {
  struct Case {
    const char* name;
    std::string message;
    int charWidth;
    Lines expected;
  };
  // The area is 298 pixels wide and x is (298 - line width) / 2 in integer division: twelve
  // characters of 7 give (298 - 84) / 2 = 107, and a width of 301 gives -1. The first y equals the
  // line height, and each later one adds the height and 5: 13, 31, 49. A line at 85 is still
  // followed by another, but the one at 103 is the last.
  const Case cases[] = {
      {"one short line, its top 13 below the area's", "Bitte warten", 7, {{"Bitte warten", 107, 13}}},
      {"an odd difference is truncated", "x", 85, {{"x", 106, 13}}},
      {"a word, an empty line, a word", "Kopieren\r\rDaten", 7, {{"Kopieren", 121, 13}, {"", 149, 31}, {"Daten", 131, 49}}},
      {"310 pixels wide: left of the area", std::string(31, 'w'), 10, {{std::string(31, 'w'), -6, 13}}},
      {"a negative x is truncated toward zero", "w", 301, {{"w", -1, 13}}},
      {"a carriage return at the end adds no line", "Ende\r", 7, {{"Ende", 135, 13}}},
      {"an empty message is one empty line", "", 7, {{"", 149, 13}}},
      {"a line feed is an ordinary character", "a\nb", 7, {{"a\nb", 138, 13}}},
      {"ten lines: six drawn, the fifth and sixth below the area", NumberedLines(10), 7,
       {{"1", 145, 13}, {"2", 145, 31}, {"3", 145, 49}, {"4", 145, 67}, {"5", 145, 85}, {"6", 145, 103}}},
  };
  for (const Case& c : cases) EXPECT_EQ(LayOut(c.message, c.charWidth), c.expected) << c.name;
}

TEST(WaitLines, LinesWithoutHeightStopOnceTheGapsPassTheBottom) {
  // Without height the lines are only 5 apart and start at 0, so the eighteenth is at 85 and the
  // nineteenth, at 90, is the last. This is the densest layout, and it must come out at exactly
  // kMaxWaitLines.
  const Lines lines = LayOut(NumberedLines(40), 7, 0);
  ASSERT_EQ(lines.size(), kMaxWaitLines);
  EXPECT_EQ(lines.back().y, 90);
  EXPECT_EQ(lines[17].y, 85);  // exactly at the bottom: one more line follows
}

class WaitWindow : public ::testing::Test, public testing::WithScriptedToolkit {
 protected:
  void TearDown() override { mv_set_host(nullptr); }
  // The newest record, which stays in the list after its window is destroyed. At least one window
  // must have been created before this is called.
  const testing::ScriptedToolkit::WindowRecord& window() { return toolkit.waitWindows.back(); }
  const Lines& lastDrawing() { return window().drawings.back(); }
};

TEST_F(WaitWindow, OpensOnceAndReplacesTheWholeText) {
  WAITWINDOW("Daten werden gelesen", "");
  WAITWINDOW("Sichern", "Datei 3");
  ASSERT_EQ(toolkit.waitWindows.size(), 1u);
  EXPECT_EQ(window().shown, 1);
  // The second call finds the window open, so it neither shows it nor sets the busy cursor again.
  EXPECT_EQ(toolkit.busyCursor, std::vector<bool>{true});
  ASSERT_EQ(window().drawings.size(), 2u);
  EXPECT_EQ(window().drawings[0], (Lines{{"Daten werden gelesen", 79, 13}}));
  EXPECT_EQ(lastDrawing(), (Lines{{"Sichern", 124, 13}, {"Datei 3", 124, 31}}));
  CLOSEWAIT();
  EXPECT_TRUE(window().destroyed);
  EXPECT_EQ(toolkit.busyCursor, (std::vector<bool>{true, false}));
}

TEST_F(WaitWindow, JoinsItsTextsWithCarriageReturns) {
  struct Case {
    const char* name;
    std::string first, second, third;
    std::vector<std::string> lines;
  };
  // 254 characters and the carriage return make 255, which leaves no room for "drei". The carriage
  // return at the end adds no line, so only one line is drawn.
  const std::string t254(254, 'a');
  const Case cases[] = {
      {"all three", "eins", "zwei", "drei", {"eins", "zwei", "drei"}},
      {"an empty first before a second leaves an empty line", "", "zwei", "", {"", "zwei"}},
      {"empty second and third add no line", "eins", "", "", {"eins"}},
      {"the third alone after the first", "eins", "", "drei", {"eins", "drei"}},
      {"cut at 255 characters: the break fits, the detail not", t254, "", "drei", {t254}},
  };
  for (const Case& c : cases) {
    // The window stays open from case to case, so each call only adds a drawing to the same
    // record.
    WWAITWINDOW(ShortString(c.first), ShortString(c.second), ShortString(c.third));
    std::vector<std::string> shown;
    for (const Line& line : lastDrawing()) shown.push_back(line.text);
    EXPECT_EQ(shown, c.lines) << c.name;
  }
  EXPECT_EQ(toolkit.waitWindows.size(), 1u);
}

TEST_F(WaitWindow, CloseBoxOnlyHidesIt) {
  WAITWINDOW("Bitte warten", "");
  toolkit.waitWindows.back().visible = false;  // the user closed it
  WAITWINDOW("Noch einen Moment", "");
  ASSERT_EQ(toolkit.waitWindows.size(), 1u);
  // Still the one showing from the first call: new text is drawn into the hidden window without
  // bringing it back.
  EXPECT_EQ(window().shown, 1);
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(lastDrawing(), (Lines{{"Noch einen Moment", 89, 13}}));
  CLOSEWAIT();
  EXPECT_TRUE(window().destroyed);
}

TEST_F(WaitWindow, ClosingWithoutAWindowOnlySetsTheArrow) {
  CLOSEWAIT();
  EXPECT_TRUE(toolkit.waitWindows.empty());
  EXPECT_EQ(toolkit.busyCursor, std::vector<bool>{false});
}

TEST_F(WaitWindow, OutOfMemoryWhileOpeningLeavesNothingOpen) {
  // Both steps come after the window has been created, so the failing call has something to clean
  // up.
  for (const char* failing : {"cursor", "show"}) {
    for (const bool libraryHeap : {false, true}) {
      toolkit.busyCursor.clear();
      // The failure strikes once, so the second WAITWINDOW below gets past the same step.
      toolkit.failOnce(failing, [libraryHeap] {
        if (libraryHeap) throw OutOfMemory();
        throw std::bad_alloc();
      });
      // Both kinds of exception have to be caught inside the call; one that escaped would fail the
      // test here.
      WAITWINDOW("Bitte warten", "");
      EXPECT_TRUE(window().destroyed) << failing;
      EXPECT_TRUE(window().drawings.empty()) << failing;
      EXPECT_FALSE(toolkit.busyCursor.empty());
      // The last cursor set must be the arrow, even if the busy cursor was already on when the
      // failure came.
      EXPECT_FALSE(toolkit.busyCursor.back()) << failing;
      EXPECT_TRUE(toolkit.boxes.empty());
      // Records of earlier rounds remain in the list, so the check compares with the count before
      // the call instead of a fixed number.
      const std::size_t windowsBefore = toolkit.waitWindows.size();
      WAITWINDOW("Bitte warten", "");  // the next call tries again
      EXPECT_EQ(toolkit.waitWindows.size(), windowsBefore + 1);
      EXPECT_EQ(window().drawings.size(), 1u);
      CLOSEWAIT();
    }
  }
}

TEST_F(WaitWindow, OtherFailuresWhileOpeningKeepTheWindow) {
  toolkit.failOnce("show", [] { throw std::runtime_error("no"); });
  // Unlike running out of memory, this error reaches the caller and the window stays in its slot.
  // The next call therefore takes it for an open window and only draws, which is why shown remains
  // 0.
  EXPECT_THROW(WAITWINDOW("Bitte warten", ""), std::runtime_error);
  WAITWINDOW("Weiter", "");
  ASSERT_EQ(toolkit.waitWindows.size(), 1u);
  EXPECT_EQ(window().shown, 0);
  EXPECT_EQ(window().drawings.size(), 1u);
}

TEST_F(WaitWindow, AFailureBuildingTheWindowLeavesTheSlotAndCursorAlone) {
  // Creation comes before the slot is filled and the cursor changed, so there is nothing to undo
  // and even bad_alloc passes to the caller.
  toolkit.failOnce("create", [] { throw std::bad_alloc(); });
  EXPECT_THROW(WAITWINDOW("Bitte warten", ""), std::bad_alloc);
  EXPECT_TRUE(toolkit.busyCursor.empty());
  WAITWINDOW("Bitte warten", "");
  EXPECT_EQ(toolkit.waitWindows.size(), 1u);
}

struct CursorHost {
  static void setCursor(void* context, int cursor) { static_cast<CursorHost*>(context)->cursors += cursor == MV_CURSOR_WAIT ? "W" : "A"; }
  std::string cursors;
};

TEST_F(WaitWindow, SetsTheHostsCursorThroughTheCEntryPoints) {
  CursorHost cursor;
  MvHost host{};
  host.size = sizeof host;
  host.context = &cursor;
  host.set_cursor = &CursorHost::setCursor;
  mv_set_host(&host);
  const unsigned char text[] = "\x05Lesen";
  ::WAITWINDOW(text, nullptr);
  ::WWAITWINDOW(text, text, text);
  ::CLOSEWAIT();
  ::CLOSEWAIT();
  // One W for opening, none for the redraw by WWAITWINDOW, and an A for each CLOSEWAIT, including
  // the second, which finds no window.
  EXPECT_EQ(cursor.cursors, "WAA");
  EXPECT_EQ(toolkit.waitWindows.back().drawings[1].size(), 3u);
}

TEST_F(WaitWindow, TheExitEntryClosesBothWindows) {
  WAITWINDOW("Bitte warten", "");
  GAUGEWINDOW("Kopieren", 10);
  EXPECT_EQ(WEP(0), 1);
  EXPECT_TRUE(toolkit.waitWindows.back().destroyed);
  EXPECT_TRUE(toolkit.gaugeWindows.back().destroyed);
  WAITWINDOW("Bitte warten", "");
  // The exit entry leaves the library usable: the next call opens a second window beside the
  // record of the destroyed one.
  EXPECT_EQ(toolkit.waitWindows.size(), 2u);
}

TEST_F(WaitWindow, ThreadsShareTheOneWindow) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        WAITWINDOW(ShortString("Faden " + std::to_string(t)), "");
        GAUGEWINDOW("Kopieren", static_cast<std::int16_t>(i));
      }
    });
  }
  // The records are read only after all threads have ended, so the checks cannot race with a
  // drawing.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(toolkit.waitWindows.size(), 1u);
  EXPECT_EQ(toolkit.gaugeWindows.size(), 1u);
  // 8 threads with 50 calls each make 400 drawings, so no call's text was lost and all of them
  // went to one window.
  EXPECT_EQ(toolkit.waitWindows.back().drawings.size(), 400u);
}

}  // namespace
}  // namespace mervant

namespace mervant {
namespace {

// The windows' slots outlive the toolkit at exit: leaving with both windows open ends cleanly
// (it once ended with a segmentation fault).
TEST(WaitWindowDeathTest, LeavingTheProcessWithBothWindowsOpenEndsCleanly) {
  // This style starts the test program afresh for the child instead of carrying on from a bare
  // fork, which matters because earlier tests may have started threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process. std::exit destroys static objects but not locals such as
  // scripted, and neither window has been closed by then. A crash during that cleanup would end
  // the child by a signal, which ExitedWithCode(0) does not accept.
  EXPECT_EXIT(
      {
        testing::WithScriptedToolkit scripted;
        WAITWINDOW("Bitte warten", "");
        GAUGEWINDOW("Kopieren", 50);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace mervant

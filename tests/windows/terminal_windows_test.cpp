/*
 * Checks the text side of the terminal windows without a terminal: the gauge line is built as a
 * string, and the password typing is fed one byte at a time. Each fed key changes the entry the
 * typing was given and leaves its own echo and outcome to be read before the next key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/toolkits/terminal_windows.hpp"

namespace mervant::platform {
namespace {

// The bar is 40 cells at 80 columns, so 10 percent fills 4. At 40 columns the bar shrinks to 10
// and the label is cut to 21: 21 + 1 + 12 + 1 + 4 = 39, within the width. Only the first line of a
// label is shown.
TEST(TerminalGauge, ShowsLabelBarAndPercentWithinTheWidth) {
  ::setenv("TERM", "dumb", 1);
  struct Case {
    std::string label;
    int value, columns;
    std::string line;
  };
  const std::string bar40 = std::string(40, '-');
  const Case cases[] = {
      {"Kopieren", 0, 80, "Kopieren [" + bar40 + "]   0%"},
      {"Kopieren", 50, 80, "Kopieren [" + std::string(20, '#') + std::string(20, '-') + "]  50%"},
      {"Kopieren", 100, 80, "Kopieren [" + std::string(40, '#') + "] 100%"},
      {"&Daten && Texte", 10, 80, "Daten & Texte [" + std::string(4, '#') + std::string(36, '-') + "]  10%"},
      {"Zeile eins\rZeile zwei", 0, 80, "Zeile eins [" + bar40 + "]   0%"},
      {std::string(60, 'L'), 0, 40, std::string(21, 'L') + " [" + std::string(10, '-') + "]   0%"},
      {"Grad\xB0", 0, 80, "Grad\xC2\xB0 [" + bar40 + "]   0%"},
  };
  for (const Case& c : cases) {
    const std::string line = GaugeLine(c.label, c.value, c.columns);
    EXPECT_EQ(line, c.line) << c.label;
  }
  ::setenv("TERM", "xterm", 1);
  // With a capable terminal the letter after a single & is underlined; under dumb the & is merely
  // dropped.
  EXPECT_EQ(GaugeLine("&Lesen", 0, 80), "\x1b[4mL\x1b[24mesen [" + bar40 + "]   0%");
}

TEST(TerminalPassword, TypedUtf8BecomesWindows1252) {
  struct Case {
    const char* name;
    std::string keys;
    PasswordTyping::Outcome outcome;
    std::string entry;
    bool unmatchable;
    int stars;
  };
  using O = PasswordTyping::Outcome;
  const Case cases[] = {
      {"ASCII", "geh@im&1\r", O::Confirmed, "geh@im&1", false, 8},
      {"umlaut and sharp s", "Geh\xC3\xA4\xC3\x9F\r", O::Confirmed, "Geh\xE4\xDF", false, 5},
      {"backspace takes back a whole character", "ab\xC3\xA4\x7F" "c\n", O::Confirmed, "abc", false, 4},
      {"backspace on an empty field", "\x7F\x08x\r", O::Confirmed, "x", false, 1},
      {"a character the set lacks", "a\xE2\x9C\x93\r", O::Confirmed, "a?", true, 2},
      {"taken back, it no longer counts", "a\xE2\x9C\x93\x7F\r", O::Confirmed, "a", false, 2},
      {"a sequence cut short", "a\xC3" "b\r", O::Confirmed, "a?b", true, 3},
      {"backspace takes back a sequence not yet whole", "a\xC3\x7F\r", O::Confirmed, "a", false, 1},
      {"control bytes do nothing", "a\x01\x02\tb\r", O::Confirmed, "ab", false, 2},
      {"end of input", "abc\x04", O::Cancelled, "abc", false, 3},
  };
  for (const Case& c : cases) {
    SecretText entry;
    // The typing writes into the entry, so both are made anew for each case.
    PasswordTyping typing(entry);
    O outcome = O::More;
    int stars = 0, erased = 0;
    for (const char key : c.keys) {
      outcome = typing.feed(static_cast<unsigned char>(key));
      // Counted, not just tested for, since a key that breaks off a sequence can echo a star for
      // the ? as well as its own.
      stars += static_cast<int>(std::count(typing.echo().begin(), typing.echo().end(), '*'));
      // Only a backspace that removes a shown character echoes this. For ab, an umlaut, backspace
      // and c, 4 stars less 1 erased leave the 3 characters of abc.
      if (typing.echo() == "\b \b") ++erased;
      if (outcome != O::More) break;
    }
    // The screen shows a star for each character of the entry.
    EXPECT_EQ(stars - erased, static_cast<int>(entry.size())) << c.name;
    EXPECT_EQ(outcome, c.outcome) << c.name;
    EXPECT_EQ(entry.view(), c.entry) << c.name;
    EXPECT_EQ(typing.unmatchable(), c.unmatchable) << c.name;
    EXPECT_EQ(stars, c.stars) << c.name;
  }
}

TEST(TerminalPassword, StopsAddingAt255Characters) {
  SecretText entry;
  PasswordTyping typing(entry);
  for (int i = 0; i < 300; ++i) typing.feed('x');
  EXPECT_EQ(entry.size(), 255u);
  // The echo is that of the 300th key: a refused key shows no star, yet Enter still confirms.
  EXPECT_TRUE(typing.echo().empty());
  EXPECT_EQ(typing.feed('\r'), PasswordTyping::Outcome::Confirmed);
}

}  // namespace
}  // namespace mervant::platform

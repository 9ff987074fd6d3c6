/*
 * Checks WrapText, which splits a text into lines no wider than a limit measured by a function the
 * caller passes, and BoxLines, which makes a line feed of each carriage return and of each CR LF
 * pair.
 */
#include "platform/toolkits/text_wrap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/toolkits/toolkit.hpp"

namespace mervant::platform {
namespace {

// Measures in characters, so that the four umlaut-row letters below, eight bytes in all, make two
// lines at width 2.
int CharacterCount(std::string_view text) { return static_cast<int>(Utf8Length(text)); }

TEST(TextWrap, BreaksBetweenWordsAndCutsOnlyWhatIsLongerThanALine) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"fits", "Datei fehlt", 20, {"Datei fehlt"}},
      {"empty", "", 20, {""}},
      {"between words, blanks at the break dropped", "eins zwei  drei", 9, {"eins zwei", "drei"}},
      {"line breaks kept, empty lines too", "a\n\nb", 20, {"a", "", "b"}},
      {"a word longer than a line", "ab abcdefghij", 4, {"ab", "abcd", "efgh", "ij"}},
      {"characters, not bytes", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 2, {"\xC3\xA4\xC3\xB6", "\xC3\xBC\xC3\x9F"}},
      {"leading blanks kept", "  eins", 20, {"  eins"}},
      {"trailing blanks kept", "eins  ", 20, {"eins  "}},
      {"tabs to the next eighth column", "a\tb", 20, {"a       b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width, CharacterCount), c.lines) << c.name;
}

TEST(BoxLines, CarriageReturnsAndCrLfBreakLines) {
  EXPECT_EQ(BoxLines("a\rb\r\nc\nd\r"), "a\nb\nc\nd\n");
  // The first CR stands alone and the second joins the LF: three bytes, two breaks.
  EXPECT_EQ(BoxLines("\r\r\n"), "\n\n");
}

}  // namespace
}  // namespace mervant::platform

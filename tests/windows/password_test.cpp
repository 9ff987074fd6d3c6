#include <gtest/gtest.h>

#include <string>

#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "support/modal_host.hpp"
#include "support/scripted_toolkit.hpp"

namespace mervant {
namespace {

using platform::PasswordAnswer;

class Password : public ::testing::Test, public testing::WithScriptedToolkit {
 protected:
  // The host a test installs is a local of its body, so it is taken out before the next test runs.
  void TearDown() override { mv_set_host(nullptr); }
};

TEST_F(Password, MatchesIgnoringTheCaseOfAToZOnly) {
  struct Case {
    const char* name;
    std::string expected;
    PasswordAnswer answer;
    std::string entry;
    bool result;
  };
  // Some literals are split because a hex escape takes in all hex digits that follow: unsplit, the
  // D of DCHEN would become part of the escape for the umlaut.
  const Case cases[] = {
      {"empty, OK on an empty field", "", PasswordAnswer::Ok, "", true},
      {"empty, anything typed", "", PasswordAnswer::Ok, "x", false},
      {"the same", "geh@im&1", PasswordAnswer::Ok, "geh@im&1", true},
      {"a-z in another case", "Geheim", PasswordAnswer::Ok, "gEHEIM", true},
      {"a lower-case umlaut against the capital", "M\xC4" "DCHEN", PasswordAnswer::Ok, "m\xE4" "dchen", false},
      {"umlauts as they are", "M\xC4" "DCHEN", PasswordAnswer::Ok, "m\xC4" "dchen", true},
      {"sharp s is not SS", "STRASSE", PasswordAnswer::Ok, "stra\xDF" "e", false},
      {"a trailing blank counts", "abc", PasswordAnswer::Ok, "abc ", false},
      {"a leading blank counts", "abc", PasswordAnswer::Ok, " abc", false},
      {"a prefix is not enough", "abcd", PasswordAnswer::Ok, "abc", false},
      {"right, but cancelled", "geheim", PasswordAnswer::Cancel, "geheim", false},
      {"right, but with a character the character set lacks", "", PasswordAnswer::OkUnmatchable, "", false},
      {"255 characters", std::string(255, 'z'), PasswordAnswer::Ok, std::string(255, 'Z'), true},
  };
  for (const Case& c : cases) {
    toolkit.passwordReplies = {{c.answer, c.entry}};
    EXPECT_EQ(PASSWORD(ShortString(c.expected)), c.result) << c.name;
  }
  // Holds only if each call asks exactly once, also where the expected password is empty.
  EXPECT_EQ(toolkit.passwordsAsked, static_cast<int>(std::size(cases)));
}

TEST_F(Password, IsModalAndAnswersThroughTheCEntryPoint) {
  testing::ModalHost modal;
  mv_set_host(&modal.host);
  // The C entry point takes a length byte before the text, here 6 for Geheim.
  const unsigned char expected[] = "\x06Geheim";
  toolkit.passwordReplies = {{PasswordAnswer::Ok, "GEHEIM"}, {PasswordAnswer::Ok, "falsch"}};
  EXPECT_EQ(::PASSWORD(expected), 1);
  EXPECT_EQ(::PASSWORD(expected), 0);
  EXPECT_EQ(::PASSWORD(expected), 0);  // nobody answers: as if cancelled
  // One DE pair for each of the three calls, including the one that got no answer.
  EXPECT_EQ(modal.calls, "DEDEDE");
}

}  // namespace
}  // namespace mervant

namespace mervant {
namespace {

TEST(WithoutDisplayOrTerminal, NothingShowsAndPasswordIsFalse) {
  const platform::ScopedToolkit none(platform::NoToolkit());
  ::testing::internal::CaptureStderr();
  WAITWINDOW("Bitte warten", "");
  GAUGEWINDOW("Kopieren", 50);
  EXPECT_FALSE(PASSWORD(""));  // even the empty password: nobody pressed OK
  CLOSEGAUGE();
  CLOSEWAIT();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace mervant

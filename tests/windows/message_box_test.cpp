/*
 * Runs the message box calls against a scripted toolkit that records each box and supplies the
 * answers to questions, so no real window opens. The tests check how text and detail are joined
 * and cut, how an answer becomes a truth value, when SERRORWINDOW shows a box, and that the host
 * is told before and after each box. A host set through mv_set_host stays set beyond the call, so
 * the fixture removes it after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "support/modal_host.hpp"
#include "support/scripted_toolkit.hpp"

namespace mervant {
namespace {

using platform::BoxAnswer;
using platform::BoxKind;

class MessageBoxes : public ::testing::Test, public testing::WithScriptedToolkit {
 protected:
  // The hosts are locals of the test bodies, so none may still be set when the next test starts.
  void TearDown() override { mv_set_host(nullptr); }
};

TEST_F(MessageBoxes, JoinTextAndDetailWithTheirSeparators) {
  struct Case {
    const char* name;
    void (*show)(const ShortString&, const ShortString&);
    BoxKind kind;
    std::string text, detail, shown;
  };
  // The first argument must not turn up in the box: the expected text holds only text and detail.
  const auto meldewindow = [](const ShortString& t, const ShortString& d) { MELDEWINDOW("never shown", t, d); };
  const auto janein = [](const ShortString& t, const ShortString& d) { JANEIN(t, d); };
  // With 250 characters of text, a one-character separator leaves room for 4 of the detail (250 +
  // 1 + 4 = 255) and a two-character one for 3.
  const std::string t250(250, 'a'), d20(20, 'b');
  const Case cases[] = {
      {"one word, no detail", &ERRORWINDOW, BoxKind::Error, "Fehlt", "", "Fehlt"},
      {"empty text, a detail", &ERRORWINDOW, BoxKind::Error, "", "Wort", "\rWort"},
      {"information", meldewindow, BoxKind::Information, "Gespeichert", "3 Dateien", "Gespeichert\r3 Dateien"},
      {"question", janein, BoxKind::Confirmation, "Weiter?", "Daten gehen verloren", "Weiter?\r\nDaten gehen verloren"},
      {"cut at 255 after CR", &ERRORWINDOW, BoxKind::Error, t250, d20, t250 + "\r" + d20.substr(0, 4)},
      {"cut at 255 after CR LF", janein, BoxKind::Confirmation, t250, d20, t250 + "\r\n" + d20.substr(0, 3)},
  };
  for (const Case& c : cases) {
    toolkit.boxes.clear();
    c.show(ShortString(c.text), ShortString(c.detail));
    ASSERT_EQ(toolkit.boxes.size(), 1u) << c.name;
    EXPECT_EQ(toolkit.boxes[0].kind, c.kind) << c.name;
    EXPECT_EQ(toolkit.boxes[0].text, c.shown) << c.name;
  }
}

TEST_F(MessageBoxes, JaneinIsTrueOnlyForJa) {
  for (const auto& [answer, expected] : {std::pair{BoxAnswer::Yes, true}, std::pair{BoxAnswer::No, false},
                                         std::pair{BoxAnswer::Cancel, false}}) {
    toolkit.answers = {answer};
    EXPECT_EQ(JANEIN("Weiter?", ""), expected);
  }
  // The first byte is the length, 7 for "Weiter?", as the C entry point takes length-prefixed
  // strings.
  const unsigned char question[] = "\x07Weiter?";
  toolkit.answers = {BoxAnswer::Yes};
  EXPECT_EQ(::JANEIN(question, nullptr), 1);  // through the C entry point, a NULL detail is empty
  EXPECT_EQ(toolkit.boxes.back().text, "Weiter?");
}

struct KeyStateHost {
  static int keyState(void* context, uint16_t key, uint16_t* state) {
    auto* self = static_cast<KeyStateHost*>(context);
    // Recorded before the early return, so the test sees which key was asked for even when the
    // host has no answer.
    self->asked = key;
    if (!self->knows) return 0;
    *state = self->state;
    return 1;
  }
  bool knows = true;
  uint16_t state = 0;
  uint16_t asked = 0;
};

TEST_F(MessageBoxes, SerrorwindowShowsOnlyUnderScrollLock) {
  KeyStateHost keys;
  MvHost host{};
  host.size = sizeof host;
  host.context = &keys;
  host.key_state = &KeyStateHost::keyState;
  mv_set_host(&host);
  struct Case {
    bool hostKnows;
    uint16_t hostState, displayState;
    bool shown;
  };
  // A host that knows the key decides alone, so its 0 wins over a display state of 1. Either bit
  // of its state, 1 or 0x8000, is enough to show the box. The display's state counts only when the
  // callback returns 0.
  for (const Case& c : {Case{true, 0, 1, false}, Case{true, 1, 0, true}, Case{true, 0x8000, 0, true},
                        Case{true, 0x8001, 0, true}, Case{false, 0, 0, false}, Case{false, 0, 1, true}}) {
    keys.knows = c.hostKnows;
    keys.state = c.hostState;
    toolkit.scrollLock = c.displayState;
    toolkit.boxes.clear();
    SERRORWINDOW("Protokoll", "Zeile 7");
    EXPECT_EQ(keys.asked, 0x91);
    ASSERT_EQ(toolkit.boxes.size(), c.shown ? 1u : 0u) << c.hostKnows << ' ' << c.hostState << ' ' << c.displayState;
    if (c.shown) {
      EXPECT_EQ(toolkit.boxes[0].text, "Protokoll\rZeile 7");
    }
  }
}

TEST_F(MessageBoxes, DisableTheHostsWindowsWhileOpen) {
  testing::ModalHost modal;
  mv_set_host(&modal.host);
  ERRORWINDOW("a", "");
  JANEIN("b", "");
  // One D and E pair per box: the windows are enabled again before the second box disables them.
  EXPECT_EQ(modal.calls, "DEDE");
}

}  // namespace
}  // namespace mervant

// The helper's message box, driven in-process with FLTK events on an X server of the tests' own.
// GoogleTest before X11, whose macros (None, Bool, Status) would change its names.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Scroll.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/helper.hpp"
#include "desktop/glyph_button.hpp"
#include "desktop/message_dialog.hpp"
#include "desktop/modeless_windows.hpp"
#include "desktop/password_dialog.hpp"
#include "desktop/screen.hpp"
#include "support/fltk_display.hpp"

namespace mervant::desktop {
namespace {

using platform::BoxAnswer;
using platform::BoxKind;

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

// The pixels of a window's rectangle as the screen shows it once painted, RGB.
std::vector<uchar> Painted(Fl_Window* window, int x, int y, int w, int h) {
  XWindowAttributes attributes{};
  for (int i = 0; i < 200; ++i) {
    Fl::check();
    if (XGetWindowAttributes(fl_display, fl_xid(window), &attributes) && attributes.map_state == IsViewable) break;
    ::usleep(10000);
  }
  // Its first exposure served, so that what is drawn next stays on the screen.
  for (int i = 0; i < 5; ++i) {
    Fl::check();
    ::usleep(10000);
  }
  window->redraw();
  Fl::flush();
  XSync(fl_display, False);
  window->make_current();
  std::unique_ptr<uchar[]> pixels(fl_read_image(nullptr, x, y, w, h));
  return pixels ? std::vector<uchar>(pixels.get(), pixels.get() + w * h * 3) : std::vector<uchar>();
}

class MessageDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display = new testing::FltkDisplay(); }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  void SetUp() override {
    if (!display->open()) GTEST_SKIP() << "no X server for the tests (Xvfb missing?)";
  }

  // A box shown, its answer recorded.
  MessageDialog* open(BoxKind kind, const std::string& text) {
    answer.reset();
    auto* dialog = new MessageDialog(kind, text, workArea, [this](BoxAnswer a) { answer = a; });
    dialog->open();
    Fl::check();
    return dialog;
  }

  static void press(MessageDialog* dialog, int key, const char* text = "") { testing::PressKey(dialog, key, text); }

  static testing::FltkDisplay* display;
  std::optional<BoxAnswer> answer;
  Area workArea{0, 0, kScreenWidth, kScreenHeight};
};
testing::FltkDisplay* MessageDialogs::display = nullptr;

TEST_F(MessageDialogs, KeysAndTheCloseBoxGiveTheAnswersOfTheirKind) {
  struct Case {
    BoxKind kind;
    int key;  // 0: the close box
    const char* text;
    BoxAnswer expected;
  };
  const Case cases[] = {
      {BoxKind::Confirmation, FL_Enter, "\r", BoxAnswer::Yes},
      {BoxKind::Confirmation, FL_KP_Enter, "\r", BoxAnswer::Yes},
      {BoxKind::Confirmation, FL_Escape, "\x1b", BoxAnswer::No},
      {BoxKind::Confirmation, 'j', "j", BoxAnswer::Yes},
      {BoxKind::Confirmation, 'n', "n", BoxAnswer::No},
      {BoxKind::Confirmation, 'N', "N", BoxAnswer::No},
      {BoxKind::Confirmation, 0, "", BoxAnswer::Cancel},
      {BoxKind::Error, FL_Enter, "\r", BoxAnswer::Ok},
      {BoxKind::Error, FL_Escape, "\x1b", BoxAnswer::Ok},
      {BoxKind::Error, 'o', "o", BoxAnswer::Ok},
      {BoxKind::Error, 0, "", BoxAnswer::Cancel},
      {BoxKind::Information, FL_Escape, "\x1b", BoxAnswer::Ok},
      {BoxKind::Information, 'o', "o", BoxAnswer::Ok},
      {BoxKind::ApplicationError, FL_Enter, "\r", BoxAnswer::Ok},
      {BoxKind::ApplicationError, FL_Escape, "\x1b", BoxAnswer::Ok},
  };
  for (const Case& c : cases) {
    MessageDialog* dialog = open(c.kind, "Text");
    if (c.key == 0) {
      Fl::handle(FL_CLOSE, dialog);
      Fl::check();
    } else {
      press(dialog, c.key, c.text);
    }
    ASSERT_TRUE(answer.has_value()) << static_cast<int>(c.kind) << " key " << c.key;
    EXPECT_EQ(*answer, c.expected) << static_cast<int>(c.kind) << " key " << c.key;
  }
}

TEST_F(MessageDialogs, OtherKeysLeaveTheBoxOpenAndTabMovesTheEnterButton) {
  MessageDialog* dialog = open(BoxKind::Confirmation, "Weiter?");
  press(dialog, 'x', "x");
  press(dialog, 'o', "o");  // no OK on a question
  EXPECT_FALSE(answer.has_value());
  press(dialog, FL_Tab, "\t");
  press(dialog, FL_Enter, "\r");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, BoxAnswer::No);
}

TEST_F(MessageDialogs, CaptionsButtonsAndPlaceFollowTheKind) {
  struct Case {
    BoxKind kind;
    const char* caption;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {BoxKind::Error, "Fehler", {"&OK"}},
      {BoxKind::Information, "Information", {"&OK"}},
      {BoxKind::Confirmation, "Best\xC3\xA4tigen", {"&Ja", "&Nein"}},
      {BoxKind::ApplicationError, "Anwendungsfehler", {"OK"}},
  };
  for (const Case& c : cases) {
    MessageDialog* dialog = open(c.kind, "Eine Zeile");
    EXPECT_STREQ(dialog->label(), c.caption);
    std::vector<std::string> labels;
    for (int i = 0; i < dialog->children(); ++i) {
      const auto* button = dynamic_cast<const Fl_Button*>(dialog->child(i));
      if (button == nullptr) continue;  // the text
      labels.emplace_back(button->label());
      EXPECT_EQ(button->w(), 77);
      EXPECT_EQ(button->h(), 27);
    }
    EXPECT_EQ(labels, c.buttons);
    EXPECT_EQ(dialog->x(), (kScreenWidth - dialog->w()) / 2);
    EXPECT_EQ(dialog->y(), (kScreenHeight - dialog->h()) / 2);
    EXPECT_TRUE(dialog->modal());
    dialog->finish(BoxAnswer::Cancel);
  }
}

TEST_F(MessageDialogs, TheWindowFontIsBoldSansWithThirteenPixelLines) {
  UseWindowFont();
  EXPECT_EQ(fl_height(), 13);
  EXPECT_EQ(fl_font(), FL_HELVETICA_BOLD);
}

TEST_F(MessageDialogs, TextIsWrappedAtHalfTheScreenWidth) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "Buchung ";
  MessageDialog* dialog = open(BoxKind::Information, words + "\n\n" + std::string(200, 'x'));
  UseWindowFont();
  ASSERT_GT(dialog->lines().size(), 4u);
  std::string joined;
  for (const std::string& line : dialog->lines()) {
    EXPECT_LE(fl_width(line.c_str()), kScreenWidth / 2) << line;
    joined += line;
  }
  // Words stay whole; only the word longer than a line is cut.
  for (const std::string& line : dialog->lines()) {
    if (line.find('B') != std::string::npos) {
      EXPECT_EQ(line.find("Buchung"), 0u) << line;
    }
  }
  EXPECT_EQ(std::count(joined.begin(), joined.end(), 'x'), 200);
  EXPECT_LE(dialog->w(), kScreenWidth / 2 + 16 + 32 + 16 + 16);
  dialog->finish(BoxAnswer::Ok);
}

// A text taller than the work area scrolls inside the box: the whole box, its buttons too, stays
// inside the work area (less a window manager's frame), and the page keys move the text.
TEST_F(MessageDialogs, ATextTallerThanTheWorkAreaScrollsInsideTheBox) {
  std::string text;
  for (int i = 1; i <= 128; ++i) text += "Zeile " + std::to_string(i) + "\n";
  for (const Area area : {Area{0, 0, kScreenWidth, kScreenHeight}, Area{0, 40, kScreenWidth, 600}}) {
    workArea = area;
    MessageDialog* dialog = open(BoxKind::Information, text);
    ASSERT_NE(dialog->scroll(), nullptr) << area.height;
    EXPECT_GE(dialog->y(), area.y + FrameTop()) << area.height;
    EXPECT_LE(dialog->y() + dialog->h(), area.y + area.height - FrameSide()) << area.height;
    EXPECT_EQ(dialog->scroll()->h() % kLineHeight, 0) << "whole lines show";
    press(dialog, FL_Page_Down);
    EXPECT_GT(dialog->scroll()->yposition(), 0);
    press(dialog, FL_End);
    EXPECT_EQ(dialog->scroll()->yposition() + dialog->scroll()->h(), 129 * kLineHeight);
    press(dialog, FL_Home);
    EXPECT_EQ(dialog->scroll()->yposition(), 0);
    press(dialog, FL_Enter, "\r");
    EXPECT_EQ(answer, BoxAnswer::Ok);
  }
  workArea = {0, 0, kScreenWidth, kScreenHeight};
  MessageDialog* fits = open(BoxKind::Information, "Zwei\nZeilen");
  EXPECT_EQ(fits->scroll(), nullptr);
  fits->finish(BoxAnswer::Ok);
}

// The button Enter presses wears the dark frame while the focus is on no other button: OK of the
// password dialog while the entry has the focus.
TEST_F(MessageDialogs, TheDefaultButtonIsFramedWhileNoOtherButtonHasTheFocus) {
  auto* dialog = new PasswordDialog(workArea, [](bool, std::string_view) {});
  dialog->open();
  Fl::check();
  std::vector<GlyphButton*> buttons;
  for (int i = 0; i < dialog->children(); ++i) {
    if (auto* button = dynamic_cast<GlyphButton*>(dialog->child(i))) buttons.push_back(button);
  }
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_TRUE(buttons[0]->framed()) << "OK, the entry focused";
  EXPECT_FALSE(buttons[1]->framed());
  buttons[1]->take_focus();
  EXPECT_FALSE(buttons[0]->framed());
  EXPECT_TRUE(buttons[1]->framed()) << "Abbruch focused";
  dialog->finish(false);
  Fl::check();
}

// The Abbruch button's cross keeps a gap to its caption; the password's stars are large enough to
// count (they were 4 pixels high).
TEST_F(MessageDialogs, PicturesKeepApartFromTheirCaptionsAndStarsAreLegible) {
  auto* dialog = new PasswordDialog(workArea, [](bool, std::string_view) {});
  dialog->open();
  testing::PressKey(dialog, 'a', "a");
  const Fl_Widget* cancel = nullptr;
  for (int i = 0; i < dialog->children(); ++i) {
    if (dialog->child(i)->label() != nullptr && std::strcmp(dialog->child(i)->label(), "Abbruch") == 0) cancel = dialog->child(i);
  }
  ASSERT_NE(cancel, nullptr);
  const std::vector<uchar> button = Painted(dialog, cancel->x() + 2, cancel->y() + 4, cancel->w() - 4, cancel->h() - 8);
  ASSERT_FALSE(button.empty());
  const int width = cancel->w() - 4, height = cancel->h() - 8;
  int crossRight = -1, textLeft = width;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const uchar* p = &button[(row * width + column) * 3];
      if (p[0] > 150 && p[1] < 90 && p[2] < 90) crossRight = std::max(crossRight, column);
    }
  }
  for (int row = 0; row < height; ++row) {
    for (int column = crossRight + 1; column < width; ++column) {
      const uchar* p = &button[(row * width + column) * 3];
      if (p[0] < 90 && p[1] < 90 && p[2] < 90) textLeft = std::min(textLeft, column);
    }
  }
  ASSERT_GE(crossRight, 0) << "no cross";
  EXPECT_GE(textLeft - crossRight - 1, 3) << "the cross touches its caption";
  // The entry field's ink, the focus elsewhere so that no caret is drawn: the star alone.
  const_cast<Fl_Widget*>(cancel)->take_focus();
  const std::vector<uchar> entry = Painted(dialog, 72 + 3, 43 + 3, 40, 14);
  int inkRows = 0;
  for (int row = 0; row < 14; ++row) {
    bool ink = false;
    for (int column = 0; column < 40; ++column) {
      const uchar* p = &entry[(row * 40 + column) * 3];
      ink = ink || (p[0] < 90 && p[1] < 90 && p[2] < 90);
    }
    inkRows += ink ? 1 : 0;
  }
  EXPECT_GE(inkRows, 6) << "a star this low is hard to count";
  dialog->finish(false);
  Fl::check();
}

// On a screen of twice the density every length of the layouts doubles, and the font with it.
TEST_F(MessageDialogs, TheLayoutsAreMultipliedByTheScreensScale) {
  SetScale(2);
  UseWindowFont();
  EXPECT_NEAR(fl_height(), 26, 1) << "the size nearest to twice the line height";
  MessageDialog* box = open(BoxKind::Confirmation, "Weiter?");
  for (int i = 0; i < box->children(); ++i) {
    if (dynamic_cast<Fl_Button*>(box->child(i)) == nullptr) continue;
    EXPECT_EQ(box->child(i)->w(), 154);
    EXPECT_EQ(box->child(i)->h(), 54);
  }
  box->finish(BoxAnswer::No);
  auto* password = new PasswordDialog(workArea, [](bool, std::string_view) {});
  EXPECT_EQ(password->w(), 620);
  EXPECT_EQ(password->h(), 276);
  delete password;
  WaitWindow wait(workArea);
  EXPECT_EQ(wait.w(), 774);
  EXPECT_EQ(wait.h(), 314);
  SetScale(1);
  UseWindowFont();
  EXPECT_EQ(fl_height(), 13);
}

TEST(Scale, FollowsTheDisplaysDensity) {
  const std::pair<double, int> cases[] = {{96, 1}, {120, 1}, {143, 1}, {144, 2}, {192, 2}, {239, 2}, {240, 3}, {0, 1}};
  for (const auto& [dpi, scale] : cases) EXPECT_EQ(ScaleForDpi(dpi), scale) << dpi;
}

// The text is drawn as it is: "@" would start one of FLTK's symbols in a label (and hide the
// rest), "&" would underline.
TEST_F(MessageDialogs, AtSignsAndAmpersandsAreShownAsTheyAre) {
  const std::string text = "kunde@firma.de & Co";
  MessageDialog* dialog = open(BoxKind::Information, text);
  ASSERT_EQ(dialog->lines(), std::vector<std::string>{text});
  const int left = 16 + 32 + 16, width = dialog->w() - left;
  const std::vector<uchar> pixels = Painted(dialog, left, 16, width, 32);
  ASSERT_FALSE(pixels.empty());
  int rightmostInk = -1;
  for (int row = 0; row < 32; ++row) {
    for (int column = 0; column < width; ++column) {
      const uchar* p = &pixels[(row * width + column) * 3];
      if (p[0] < 100 && p[1] < 100 && p[2] < 100) rightmostInk = std::max(rightmostInk, column);
    }
  }
  UseWindowFont();
  EXPECT_GE(rightmostInk, static_cast<int>(fl_width(text.c_str())) - 4);
  dialog->finish(BoxAnswer::Ok);
}

// An X error or a lost connection ends the helper with its own status (Xlib's own handler would
// print and exit with 1).
TEST_F(MessageDialogs, XFailuresEndTheHelperAtOnce) {
  struct Case {
    const char* name;
    void (*provoke)(Display*);
    int status;
  };
  const Case cases[] = {
      {"BadWindow", [](Display* d) { XMapWindow(d, 0x7FFFFFF0); }, 3},
      {"lost connection", [](Display* d) { ::shutdown(ConnectionNumber(d), SHUT_RDWR); XNoOp(d); }, 4},
  };
  for (const Case& c : cases) {
    const pid_t child = ::fork();
    if (child == 0) {
      Display* own = XOpenDisplay(nullptr);
      if (own == nullptr) std::_Exit(90);
      EndOnXFailures();
      c.provoke(own);
      XSync(own, False);
      std::_Exit(91);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.name;
  }
}

}  // namespace
}  // namespace mervant::desktop

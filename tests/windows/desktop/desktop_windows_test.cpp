// The wait window, the gauge window and the password dialog as the desktop helper shows them, on
// an X server of the test's own (Xvfb), read back with Xlib and typed at with xdotool.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "mervant/dialogs.hpp"
#include "mervant/mervant.hpp"
#include "platform/toolkits/desktop_toolkit.hpp"
#include "support/temporary_directory.hpp"
#include "support/x_display.hpp"
#include "windows/window_slots.hpp"

// Last: Xlib's macros (None, Bool, Status) would meet the other headers' names.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "support/x_close_request.hpp"

namespace mervant {
namespace {

using namespace std::chrono_literals;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
};

// A window's property through Xlib, as the window manager reads it: its type and values.
struct Property {
  std::string type;
  std::vector<unsigned long> values;  // 32-bit items
  std::string text;                   // 8-bit items
};

Property ReadProperty(Display* display, Window window, const char* name) {
  Property property;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success) {
    return property;
  }
  if (type != 0) {
    char* typeName = XGetAtomName(display, type);
    property.type = typeName;
    XFree(typeName);
  }
  for (unsigned long i = 0; data != nullptr && i < count; ++i) {
    if (format == 32) property.values.push_back(reinterpret_cast<unsigned long*>(data)[i]);
    if (format == 8) property.text += static_cast<char>(data[i]);
  }
  if (data != nullptr) XFree(data);
  return property;
}

std::string AtomName(Display* display, unsigned long atom) {
  char* name = XGetAtomName(display, atom);
  std::string text = name != nullptr ? name : "";
  if (name != nullptr) XFree(name);
  return text;
}

// The window below `parent` (two levels deep: a window manager's frame holds the window) whose
// WM_NAME holds `name` (UTF-8), 0 if none.
Window FindNamed(Display* display, Window parent, const char* name, int depth) {
  Window root = 0, up = 0, *children = nullptr, found = 0;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    if (ReadProperty(display, children[i], "WM_NAME").text == name) found = children[i];
    else if (depth > 1) found = FindNamed(display, children[i], name, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

Window FindTopLevel(Display* display, const char* name) {
  XSync(display, False);
  return FindNamed(display, DefaultRootWindow(display), name, 2);
}

class DesktopWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A window that goes while the test looks at it (the helper of the test before ending) is an
    // error Xlib would end the test for.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // A server of our own: the pixels read back are ours alone, whatever other tests show.
    server = new testing::TestXServer(true);
    if (server->display().empty()) return;
    ::setenv("DISPLAY", server->display().c_str(), 1);
    display = XOpenDisplay(server->display().c_str());
  }
  static void TearDownTestSuite() {
    if (display != nullptr) XCloseDisplay(display);
    display = nullptr;
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (display == nullptr) GTEST_SKIP() << "no X server";
    ASSERT_TRUE(desktop.available()) << "the helper did not open the display";
    screenWidth = DisplayWidth(display, DefaultScreen(display));
    screenHeight = DisplayHeight(display, DefaultScreen(display));
  }
  void TearDown() override {
    CloseAllWindows();
    desktop.shutDown();
  }

  Display* x() { return display; }

  // The top-level window with that name, 0 if none.
  Window find(const char* name) { return FindTopLevel(x(), name); }

  Geometry geometry(Window window) {
    XWindowAttributes attributes{};
    Geometry g;
    if (XGetWindowAttributes(x(), window, &attributes) == 0) return g;
    Window child = 0;
    XTranslateCoordinates(x(), window, DefaultRootWindow(x()), 0, 0, &g.x, &g.y, &child);
    g.width = attributes.width;
    g.height = attributes.height;
    g.viewable = attributes.map_state == IsViewable;
    return g;
  }

  // How many pixels of the window's rectangle (client coordinates) pass `test`, as the screen
  // shows them now.
  int countPixels(Window window, int left, int top, int width, int height, const std::function<bool(unsigned long)>& test) {
    const Geometry g = geometry(window);
    XImage* image = XGetImage(x(), DefaultRootWindow(x()), g.x + left, g.y + top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    int count = 0;
    for (int py = 0; py < height; ++py) {
      for (int px = 0; px < width; ++px) count += test(XGetPixel(image, px, py)) ? 1 : 0;
    }
    XDestroyImage(image);
    return count;
  }

  // Runs `check` while the helper is stopped: what is on the screen then was painted before the
  // routine returned.
  void withHelperStopped(const std::function<void()>& check) {
    const pid_t helper = desktop.helperPid();
    ASSERT_GT(helper, 0);
    ::kill(helper, SIGSTOP);
    check();
    ::kill(helper, SIGCONT);
  }

  // Asks the window to close, as a window manager's close button does.
  void closeRequest(Window window) { testing::SendCloseRequest(x(), window); }
  testing::XTools tools() { return testing::XTools(server->display()); }

  // Waits until `done` holds, up to two seconds.
  static bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  static bool isBlack(unsigned long pixel) { return (pixel & 0xFFFFFF) < 0x404040; }
  static bool isWhite(unsigned long pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }
  static bool isBlue(unsigned long pixel) { return (pixel & 0xFFFFFF) == 0x0000FF; }
  static bool isYellow(unsigned long pixel) { return (pixel & 0xFFFFFF) == 0xFFFF00; }
  static bool isRed(unsigned long pixel) { return ((pixel >> 16) & 0xFF) > 0xA0 && (pixel & 0xFFFF) < 0x4040; }

  static testing::TestXServer* server;
  static Display* display;
  int screenWidth = 0, screenHeight = 0;
  platform::DesktopToolkit desktop;
  platform::ScopedToolkit use{desktop};
};

testing::TestXServer* DesktopWindows::server = nullptr;
Display* DesktopWindows::display = nullptr;

// Text area of the wait window in client coordinates.
constexpr int kAreaX = 76, kAreaY = 16, kAreaWidth = 297, kAreaHeight = 85;

TEST_F(DesktopWindows, WaitWindowIsPaintedBeforeTheCallReturns) {
  WAITWINDOW("Daten werden gelesen", "Datei 3 von 7");
  const Window wait = find("Wait");
  ASSERT_NE(wait, 0u);
  withHelperStopped([&] {
    const Geometry g = geometry(wait);
    EXPECT_TRUE(g.viewable);
    EXPECT_EQ(g.width, 387);
    EXPECT_EQ(g.height, 157);
    EXPECT_EQ(g.x, (screenWidth - 387) / 2);
    EXPECT_EQ(g.y, (screenHeight - 157) / 2);
    // Above the first line's top (13 pixels down) the area is blank; each of the two lines has ink.
    EXPECT_EQ(countPixels(wait, kAreaX, kAreaY, kAreaWidth, 13, isWhite), kAreaWidth * 13);
    EXPECT_GT(countPixels(wait, kAreaX, kAreaY + 13, kAreaWidth, 13, isBlack), 50);
    EXPECT_GT(countPixels(wait, kAreaX, kAreaY + 31, kAreaWidth, 13, isBlack), 30);
    EXPECT_EQ(countPixels(wait, kAreaX, kAreaY + 49, kAreaWidth, kAreaHeight - 49, isWhite), kAreaWidth * (kAreaHeight - 49));
    // The hourglass and the cancel button's cross.
    EXPECT_GT(countPixels(wait, 20, 36, 32, 32, isYellow), 20);
    EXPECT_GT(countPixels(wait, 164, 120, 77, 27, isRed), 10);
  });
  // A later call replaces the text, one line now.
  WAITWINDOW("Sichern", "");
  withHelperStopped([&] {
    EXPECT_GT(countPixels(wait, kAreaX, kAreaY + 13, kAreaWidth, 13, isBlack), 20);
    EXPECT_EQ(countPixels(wait, kAreaX, kAreaY + 31, kAreaWidth, 13, isWhite), kAreaWidth * 13);
  });
  CLOSEWAIT();
  EXPECT_EQ(find("Wait"), 0u);
}

TEST_F(DesktopWindows, WaitWindowRepaintsWhenUncoveredWhileTheCallerSleeps) {
  WAITWINDOW("Bitte warten", "");
  const Window wait = find("Wait");
  ASSERT_NE(wait, 0u);
  const Geometry g = geometry(wait);
  const int inkBefore = countPixels(wait, kAreaX, kAreaY, kAreaWidth, kAreaHeight, isBlack);
  ASSERT_GT(inkBefore, 20);
  XSetWindowAttributes black{};
  black.background_pixel = BlackPixel(x(), DefaultScreen(x()));
  black.override_redirect = True;
  const Window cover = XCreateWindow(x(), DefaultRootWindow(x()), g.x, g.y, static_cast<unsigned>(g.width),
                                     static_cast<unsigned>(g.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWBackPixel | CWOverrideRedirect, &black);
  XMapRaised(x(), cover);
  XSync(x(), False);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(countPixels(wait, kAreaX, kAreaY, kAreaWidth, kAreaHeight, isWhite), 0);
  XDestroyWindow(x(), cover);
  XSync(x(), False);
  EXPECT_TRUE(eventually([&] { return countPixels(wait, kAreaX, kAreaY, kAreaWidth, kAreaHeight, isBlack) == inkBefore; }));
}

TEST_F(DesktopWindows, WaitWindowsButtonEscapeAndCloseBox) {
  WAITWINDOW("Bitte warten", "");
  const Window wait = find("Wait");
  ASSERT_NE(wait, 0u);
  const std::string id = std::to_string(wait);
  // The button and Escape do nothing.
  tools().run({"xdotool", "mousemove", "--window", id, "200", "133", "click", "1"});
  tools().press(id, "Escape");
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(geometry(wait).viewable);
  // The close box hides it (FLTK gives its X window back meanwhile); later calls draw into it
  // without showing it; CLOSEWAIT destroys it.
  closeRequest(wait);
  const auto nothingShown = [&] {
    const Window shown = find("Wait");
    return shown == 0 || !geometry(shown).viewable;
  };
  EXPECT_TRUE(eventually(nothingShown));
  WAITWINDOW("Noch da", "");
  EXPECT_TRUE(nothingShown());
  EXPECT_NE(WaitWindowSlot().window, nullptr);
  CLOSEWAIT();
  EXPECT_EQ(WaitWindowSlot().window, nullptr);
}

TEST_F(DesktopWindows, GaugeFollowsItsValuesBeforeEachCallReturns) {
  GAUGEWINDOW("&Kopieren", 42);
  const Window gauge = find("GaugeWindow");
  ASSERT_NE(gauge, 0u);
  // The bar's row below the percentage text, inside the border: 327 pixels wide.
  const auto blueColumns = [&] { return countPixels(gauge, 17, 57, 327, 2, isBlue) / 2; };
  withHelperStopped([&] {
    const Geometry g = geometry(gauge);
    EXPECT_TRUE(g.viewable);
    EXPECT_EQ(g.x, 192);
    EXPECT_EQ(g.y, 99);
    // The layout's outer size less an ordinary resizable frame: no empty band below the button.
    EXPECT_EQ(g.width, 358);
    EXPECT_EQ(g.height, 183);
    EXPECT_EQ(countPixels(gauge, 152, 131, 77, 27, isRed) > 10, true) << "the button inside the client area";
    EXPECT_EQ(blueColumns(), 327 * 42 / 100);
  });
  for (const std::int16_t ignored : {101, -1, 42}) {
    GAUGEWINDOW("anders", ignored);
    withHelperStopped([&] { EXPECT_EQ(blueColumns(), 327 * 42 / 100) << ignored; });
  }
  GAUGEWINDOW("anders", 100);
  withHelperStopped([&] { EXPECT_EQ(blueColumns(), 327); });
  closeRequest(gauge);
  EXPECT_TRUE(eventually([&] { return find("GaugeWindow") == 0; }));
  GAUGEWINDOW("anders", 0);
  EXPECT_EQ(find("GaugeWindow"), 0u);  // set while hidden, not shown again
  CLOSEGAUGE();
  EXPECT_EQ(GaugeWindowSlot().window, nullptr);
}

TEST_F(DesktopWindows, PasswordAnsweredByTyping) {
  struct Case {
    const char* name;
    std::string expected;  // Windows-1252
    std::string typed;     // UTF-8, as xdotool types it
    const char* finish;
    bool result;
  };
  const Case cases[] = {
      {"a-z in another case, @ and & as they are", "GEH@IM&1", "geh@im&1", "Return", true},
      {"umlaut and sharp s", "Geh\xE4\xDF", "Geh\xC3\xA4\xC3\x9F", "Return", true},
      {"a lower-case umlaut is not the capital", "GEH\xC4\xDF", "geh\xC3\xA4\xC3\x9F", "Return", false},
      {"a character Windows-1252 lacks", "a?", "a\xE2\x9C\x93", "Return", false},
      {"right, but Escape", "geheim", "geheim", "Escape", false},
      {"right, but the close box", "geheim", "geheim", "close", false},
  };
  for (const Case& c : cases) {
    auto answer = std::async(std::launch::async, [&] { return PASSWORD(ShortString(c.expected)); });
    // A dialog that never shows or never answers is ended with its helper, so that the call
    // returns (the closed answer) and the test goes on to its end.
    const auto abandon = [&] {
      ::kill(desktop.helperPid(), SIGKILL);
      answer.wait();
    };
    Window dialog = 0;
    if (!eventually([&] { return (dialog = find("Passwort")) != 0 && geometry(dialog).viewable; })) {
      abandon();
      FAIL() << c.name << ": no password dialog";
    }
    const Geometry g = geometry(dialog);
    EXPECT_EQ(g.width, 310);
    EXPECT_EQ(g.height, 138);
    const std::string id = std::to_string(dialog);
    // Slowly: a character the keymap lacks is typed through a key that xdotool maps to it first,
    // and the dialog must have read the key before the next character maps it again.
    tools().type(id, c.typed, 50);
    if (std::strcmp(c.finish, "close") == 0) {
      closeRequest(dialog);
    } else {
      tools().press(id, c.finish);
    }
    if (answer.wait_for(5s) != std::future_status::ready) {
      abandon();
      FAIL() << c.name << ": the dialog did not answer";
    }
    EXPECT_EQ(answer.get(), c.result) << c.name;
    EXPECT_TRUE(eventually([&] { return find("Passwort") == 0; })) << c.name;
  }
}


// What a window manager reads of each window: the dialog type, a class of ours, the caption in
// UTF-8, a box never transient for the wait window (which would cost it its title bar), no
// minimise box where the layout has none. The helper writes no preference file.
TEST_F(DesktopWindows, EveryWindowHasTheMannersAWindowManagerReads) {
  const std::filesystem::path kSystemPreferences = "/etc/fltk/fltk.org/fltk.prefs";
  std::error_code none;
  const auto systemPreferencesBefore = std::filesystem::last_write_time(kSystemPreferences, none);
  desktop.shutDown();
  testing::TemporaryDirectory home("home");
  const std::string previousHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", home.string().c_str(), 1);
  WAITWINDOW("Bitte warten", "");
  GAUGEWINDOW("Kopieren", 10);
  auto answer = std::async(std::launch::async, [] { return JANEIN("Weiter?", ""); });
  Window box = 0;
  ASSERT_TRUE(eventually([&] { return (box = find("Best\xC3\xA4tigen")) != 0 && geometry(box).viewable; }));
  struct Case {
    Window window;
    const char* caption;
    unsigned long functions;  // _MOTIF_WM_HINTS: move and close; the gauge also resize, minimise, maximise
    bool modal;
  };
  const Case cases[] = {{find("Wait"), "Wait", 0x24, false}, {find("GaugeWindow"), "GaugeWindow", 0x3E, false},
                        {box, "Best\xC3\xA4tigen", 0x24, true}};
  for (const Case& c : cases) {
    ASSERT_NE(c.window, 0u) << c.caption;
    const Property type = ReadProperty(x(), c.window, "_NET_WM_WINDOW_TYPE");
    ASSERT_EQ(type.values.size(), 1u) << c.caption;
    EXPECT_EQ(AtomName(x(), type.values[0]), "_NET_WM_WINDOW_TYPE_DIALOG") << c.caption;
    EXPECT_EQ(ReadProperty(x(), c.window, "WM_CLASS").text, std::string("mervant\0Mervant\0", 16)) << c.caption;
    for (const char* name : {"WM_NAME", "_NET_WM_NAME"}) {
      const Property caption = ReadProperty(x(), c.window, name);
      EXPECT_EQ(caption.type, "UTF8_STRING") << c.caption << " " << name;
      EXPECT_EQ(caption.text, c.caption) << name;
    }
    EXPECT_EQ(ReadProperty(x(), c.window, "WM_TRANSIENT_FOR").values.size(), 0u) << c.caption;
    const Property motif = ReadProperty(x(), c.window, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.values.size(), 3u) << c.caption;
    EXPECT_EQ(motif.values[1], c.functions) << c.caption;
    const Property state = ReadProperty(x(), c.window, "_NET_WM_STATE");
    EXPECT_EQ(!state.values.empty() && AtomName(x(), state.values[0]) == "_NET_WM_STATE_MODAL", c.modal) << c.caption;
  }
  tools().press(std::to_string(box), "Return");
  EXPECT_TRUE(answer.get());
  CLOSEGAUGE();
  CLOSEWAIT();
  desktop.shutDown();
  EXPECT_TRUE(std::filesystem::is_empty(home.path())) << "FLTK wrote its preferences";
  if (std::filesystem::exists(kSystemPreferences)) {
    EXPECT_EQ(std::filesystem::last_write_time(kSystemPreferences), systemPreferencesBefore) << "rewritten as root";
  }
  ::setenv("HOME", previousHome.c_str(), 1);
}

// Whether a window manager holds the root window's redirection (asking for it fails then).
bool WindowManagerRunning(Display* display) {
  static bool refused = false;
  refused = false;
  const auto previous = XSetErrorHandler([](Display*, XErrorEvent* error) {
    refused = error->error_code == BadAccess;
    return 0;
  });
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  if (!refused) XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  XSync(display, False);
  XSetErrorHandler(previous);
  return refused;
}

// Under a reparenting window manager (twm), a box shown while the wait window is open gets its
// frame with the title bar, as every other window does.
TEST_F(DesktopWindows, UnderAWindowManagerABoxOverTheWaitWindowKeepsItsTitleBar) {
  testing::TemporaryDirectory home("twm");
  const std::string twmrc = home.string() + "/twmrc";
  // The fonts of xfonts-base: twm ends when it cannot open its default fonts.
  std::ofstream(twmrc) << "NoGrabServer\nRandomPlacement\nTitleFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                          "ResizeFont \"fixed\"\nIconManagerFont \"fixed\"\n";
  std::atomic<pid_t> twm = -1;
  std::thread manager([&] {
    testing::RunProgram({"twm", "-f", twmrc}, {"HOME=" + home.string(), "DISPLAY=" + server->display()}, [&](pid_t pid) { twm = pid; });
  });
  const bool managing = eventually([&] { return WindowManagerRunning(x()); });
  const auto frameOf = [&](Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(x(), window, &root, &parent, &children, &count);
    if (children != nullptr) XFree(children);
    return parent;
  };
  bool shown = false;
  if (managing) {
    WAITWINDOW("Bitte warten", "");
    auto answer = std::async(std::launch::async, [] { return JANEIN("Weiter?", ""); });
    Window box = 0;
    shown = eventually([&] { return (box = find("Best\xC3\xA4tigen")) != 0 && geometry(box).viewable; });
    if (shown) {
      const Window frame = frameOf(box);
      XWindowAttributes framed{}, client{};
      XGetWindowAttributes(x(), frame, &framed);
      XGetWindowAttributes(x(), box, &client);
      EXPECT_NE(frame, DefaultRootWindow(x())) << "twm did not frame the box";
      EXPECT_GE(framed.height, client.height + 10) << "no title bar above the box";
      tools().press(std::to_string(box), "Return");
    }
    // A box that never shows or never answers is ended with its helper.
    if (answer.wait_for(5s) != std::future_status::ready) ::kill(desktop.helperPid(), SIGKILL);
    answer.wait();
    CLOSEWAIT();
  }
  if (twm > 0) ::kill(twm, SIGTERM);
  manager.join();
  ASSERT_TRUE(managing) << "twm did not start";
  ASSERT_TRUE(shown) << "no box";
}

// The chooser's list answers the mouse: a double click opens a folder, and then a file.
TEST_F(DesktopWindows, ADoubleClickOpensAFolderAndChoosesAFile) {
  const testing::TemporaryDirectory made("list");
  std::filesystem::create_directory(made.path() / "archiv");
  std::ofstream(made.path() / "archiv" / "alt.dat") << "A";
  std::ofstream(made.path() / "neu.dat") << "N";
  char chosen[256] = {};
  const std::string directory = made.string();
  auto answer = std::async(std::launch::async, [&] {
    return DOFILEOPEN(WindowHandle{0}, AnswerBuffer{chosen}, directory.c_str(), FilterList{"\0"}, "Kunden");
  });
  Window chooser = 0;
  if (eventually([&] { return (chooser = find("Kunden")) != 0 && geometry(chooser).viewable; })) {
    // The list's second entry ("archiv/", then "alt.dat" inside it), 88 pixels down.
    const std::string id = std::to_string(chooser);
    for (int i = 0; i < 2; ++i) {
      tools().run({"xdotool", "mousemove", "--window", id, "40", "88", "click", "--repeat", "2", "--delay", "60", "1"});
      std::this_thread::sleep_for(200ms);
    }
  }
  if (answer.wait_for(5s) != std::future_status::ready) {
    ::kill(desktop.helperPid(), SIGKILL);
    answer.wait();
    FAIL() << "the double clicks chose nothing";
  }
  EXPECT_TRUE(answer.get());
  EXPECT_EQ(std::string(chosen), directory + "/archiv/alt.dat");
}

// With a window manager's work area (a panel above and below), a box of 128 lines and the gauge
// stay inside it; the box's text scrolls.
TEST_F(DesktopWindows, WindowsStayInsideTheWorkArea) {
  const long area[4] = {0, 100, 1280, 500};
  const Atom workArea = XInternAtom(x(), "_NET_WORKAREA", False);
  XChangeProperty(x(), DefaultRootWindow(x()), workArea, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(area), 4);
  XSync(x(), False);
  std::string lines = "1";
  for (int i = 2; i <= 128; ++i) lines += "\r" + std::string(1, static_cast<char>('0' + i % 10));
  auto shown = std::async(std::launch::async, [&] { MELDEWINDOW(ShortString(""), ShortString(lines.substr(0, 255)), ShortString("")); });
  Window box = 0;
  const bool appeared = eventually([&] { return (box = find("Information")) != 0 && geometry(box).viewable; });
  if (appeared) {
    const Geometry g = geometry(box);
    EXPECT_GE(g.y, 100);
    EXPECT_LE(g.y + g.height, 600);
    // The OK button, at the bottom of the box, is painted inside the work area.
    EXPECT_TRUE(eventually([&] {
      return countPixels(box, 0, g.height - 40, g.width, 40, [](unsigned long p) { return (p & 0xFFFFFF) == 0x109010; }) > 0;
    }));
    tools().press(std::to_string(box), "Return");
  }
  shown.wait();
  GAUGEWINDOW("Kopieren", 10);
  const Geometry gauge = geometry(find("GaugeWindow"));
  EXPECT_GE(gauge.y, 100);
  CLOSEGAUGE();
  XDeleteProperty(x(), DefaultRootWindow(x()), workArea);
  XSync(x(), False);
  ASSERT_TRUE(appeared) << "no box";
}

// A screen of 192 dpi: every window twice the size of its layout, the wait window's lines where
// the layout puts them, twice as far.
class HighDensityScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server.display().empty()) GTEST_SKIP() << "no X server";
    ::setenv("DISPLAY", server.display().c_str(), 1);
    display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(desktop.available());
  }
  void TearDown() override {
    CloseAllWindows();
    desktop.shutDown();
    if (display != nullptr) XCloseDisplay(display);
  }
  Window find(const char* name) { return FindTopLevel(display, name); }
  XWindowAttributes attributes(Window window) {
    XWindowAttributes a{};
    XGetWindowAttributes(display, window, &a);
    return a;
  }

  testing::TestXServer server{true, -1, {"-dpi", "192"}};
  Display* display = nullptr;
  platform::DesktopToolkit desktop;
  platform::ScopedToolkit use{desktop};
};

TEST_F(HighDensityScreen, WindowsAreTwiceTheirLayoutsSize) {
  WAITWINDOW("Mitte", "");
  const Window wait = find("Wait");
  ASSERT_NE(wait, 0u);
  EXPECT_EQ(attributes(wait).width, 2 * 387);
  EXPECT_EQ(attributes(wait).height, 2 * 157);
  // The line's ink lies in the doubled text area, centred as the layout centres it, its top two
  // line heights down.
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, wait, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x + 2 * 76, y + 2 * 16, 2 * 297, 2 * 85, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int left = 10000, right = -1, top = 10000;
  for (int py = 0; py < 2 * 85; ++py) {
    for (int px = 0; px < 2 * 297; ++px) {
      if ((XGetPixel(image, px, py) & 0xFFFFFF) >= 0x404040) continue;
      left = std::min(left, px), right = std::max(right, px), top = std::min(top, py);
    }
  }
  XDestroyImage(image);
  ASSERT_GE(right, 0) << "no ink";
  EXPECT_NEAR((left + right) / 2, 297, 6);
  EXPECT_GE(top, 2 * 13);
  EXPECT_LT(top, 2 * 13 + 12);
  CLOSEWAIT();
  GAUGEWINDOW("Kopieren", 50);
  const Window gauge = find("GaugeWindow");
  ASSERT_NE(gauge, 0u);
  EXPECT_EQ(attributes(gauge).width, 2 * 358);
  EXPECT_EQ(attributes(gauge).height, 2 * 183);
  CLOSEGAUGE();
}

}  // namespace
}  // namespace mervant

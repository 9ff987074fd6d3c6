#include "desktop/helper.hpp"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>

#include "desktop/file_chooser.hpp"
#include "desktop/message_dialog.hpp"
#include "desktop/modeless_windows.hpp"
#include "desktop/password_dialog.hpp"
#include "desktop/screen.hpp"
#include "platform/toolkits/desktop_protocol.hpp"

namespace mervant::desktop {
namespace {

// Exit statuses, for whoever reads them; the library only sees the socket close.
enum ExitStatus { kSocketClosed = 0, kXError = 3, kXConnectionLost = 4, kWindowDestroyed = 5 };

int helperSocket = -1;
Bytes received;

// The wait and gauge windows by the library's numbers, and whether the hourglass is over them.
std::map<std::int32_t, ModelessWindow*> modelessWindows;
bool busyCursor = false;

int OnXError(Display*, XErrorEvent*) { std::_Exit(kXError); }
int OnXConnectionLost(Display*) { std::_Exit(kXConnectionLost); }

void SendAnswer(const Message& message) {
  if (!SendAll(helperSocket, Encode(message))) std::_Exit(kSocketClosed);
}

// Another client destroyed one of our boxes (xkill-like tools, `xdotool windowclose`): its user
// can no longer answer it, and FLTK would next touch a window that is gone.
int OnSystemEvent(void* event, void*) {
  const auto* x = static_cast<const XEvent*>(event);
  if (x->type == DestroyNotify) {
    Fl_Window* window = fl_find(x->xdestroywindow.window);
    auto* dialog = dynamic_cast<MessageDialog*>(window);
    auto* password = dynamic_cast<PasswordDialog*>(window);
    if ((dialog && !dialog->finished()) || (password && !password->finished()) || dynamic_cast<ModelessWindow*>(window)) {
      std::_Exit(kWindowDestroyed);
    }
    if (auto* chooser = dynamic_cast<FileChooser*>(window); chooser != nullptr && !chooser->finished()) {
      std::_Exit(kWindowDestroyed);
    }
  }
  return 0;
}

void SendDone(const Message& request) { SendAnswer({MessageType::Done, request.id, {}, {}}); }

// The requests about the wait and gauge windows; a window the helper does not have is done at
// once (its creation failed, or it is gone).
void ServeModeless(const Message& request) {
  const std::int32_t number = request.number(0);
  if (request.type == MessageType::CreateWaitWindow || request.type == MessageType::CreateGaugeWindow) {
    ModelessWindow*& window = modelessWindows[number];
    delete window;
    if (request.type == MessageType::CreateWaitWindow) {
      window = new WaitWindow(WorkArea());
    } else {
      window = new GaugeWindow(WorkArea());
    }
    return SendDone(request);
  }
  if (request.type == MessageType::SetBusyCursor) {
    busyCursor = request.number(0) != 0;
    for (const auto& [_, window] : modelessWindows) {
      if (window->shown()) window->setBusy(busyCursor);
    }
    return SendDone(request);
  }
  const auto found = modelessWindows.find(number);
  if (found == modelessWindows.end()) return SendDone(request);
  ModelessWindow* window = found->second;
  switch (request.type) {
    case MessageType::ShowWindow:
      window->showPainted();
      window->setBusy(busyCursor);
      break;
    case MessageType::DestroyWindow:
      modelessWindows.erase(found);
      window->hide();
      // Off the screen before Done: the destruction would otherwise wait in Xlib's buffer, and
      // CLOSEWAIT could return while the window still shows.
      XSync(fl_display, False);
      Fl::delete_widget(window);
      break;
    case MessageType::DrawWaitLines:
      if (auto* wait = dynamic_cast<WaitWindow*>(window)) {
        std::vector<PlacedText> lines;
        for (std::size_t i = 0; i < request.texts.size(); ++i) {
          lines.push_back({std::string(request.text(i)), request.number(1 + 2 * i), request.number(2 + 2 * i)});
        }
        wait->drawLines(lines);
      }
      break;
    case MessageType::SetGaugeLabel:
      if (auto* gauge = dynamic_cast<GaugeWindow*>(window)) gauge->setLabel(request.text(0));
      break;
    case MessageType::SetGaugeValue:
      if (auto* gauge = dynamic_cast<GaugeWindow*>(window)) gauge->setValue(request.number(1));
      break;
    default:
      break;
  }
  SendDone(request);
}

void Serve(const Message& request) {
  switch (request.type) {
    case MessageType::CreateWaitWindow:
    case MessageType::CreateGaugeWindow:
    case MessageType::ShowWindow:
    case MessageType::DestroyWindow:
    case MessageType::DrawWaitLines:
    case MessageType::SetGaugeLabel:
    case MessageType::SetGaugeValue:
    case MessageType::SetBusyCursor:
      ServeModeless(request);
      return;
    case MessageType::MeasureText: {
      UseWindowFont();
      const std::string_view line = request.text(0);
      // In the layouts' pixels: the text is drawn at the screen's scale.
      const int width = line.empty() ? 0 : static_cast<int>(fl_width(line.data(), static_cast<int>(line.size())));
      SendAnswer({MessageType::TextSize, request.id, {(width + Scale() / 2) / Scale(), (fl_height() + Scale() / 2) / Scale()}, {}});
      return;
    }
    case MessageType::AskPassword: {
      const std::uint32_t id = request.id;
      auto* dialog = new PasswordDialog(WorkArea(), [id](bool ok, std::string_view entry) {
        // The entry is made straight in the message's wiped memory: a short one built anywhere
        // else (an initializer list's temporary) would sit in a string's own bytes on the stack.
        Message closed{MessageType::PasswordClosed, id, {ok ? 1 : 0}, {}};
        closed.texts.emplace_back(ok ? entry : std::string_view());
        SendAnswer(closed);
      });
      dialog->open();
      return;
    }
    case MessageType::ShowBox: {
      const int kind = request.number(0);
      if (kind < 0 || kind >= platform::kBoxKindCount) break;
      const std::uint32_t id = request.id;
      auto* dialog = new MessageDialog(static_cast<platform::BoxKind>(kind), request.text(0), WorkArea(),
                                       [id](platform::BoxAnswer closedWith) {
                                         SendAnswer({MessageType::BoxClosed, id, {static_cast<std::int32_t>(closedWith)}, {}});
                                       });
      dialog->open();
      return;
    }
    case MessageType::ChooseFile: {
      const std::uint32_t id = request.id;
      auto* chooser = new FileChooser(ChooserRequestOf(request), WorkArea(), [id](std::optional<std::string> chosen) {
        SendAnswer({MessageType::FileChosen, id, {chosen ? 1 : 0}, {ToBytes(chosen.value_or(std::string()))}});
      });
      chooser->open();
      return;
    }
    case MessageType::Ping:
      SendAnswer({MessageType::Alive, request.id, {}, {}});
      return;
    case MessageType::QueryScrollLock:
      SendAnswer({MessageType::KeyState, request.id, {ScrollLockState(fl_display)}, {}});
      return;
    default:
      break;
  }
  // A request this helper does not know: the closed-window answer, so the library never waits.
  SendAnswer({MessageType::BoxClosed, request.id, {static_cast<std::int32_t>(platform::BoxAnswer::Cancel)}, {}});
}

void OnSocketReadable(FL_SOCKET socket, void*) {
  char chunk[4096];
  const ssize_t got = ::recv(socket, chunk, sizeof chunk, MSG_DONTWAIT);
  if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) std::_Exit(kSocketClosed);
  if (got < 0) return;
  received.append(chunk, static_cast<std::size_t>(got));
  Message request;
  for (Decoded result; (result = TakeMessage(received, request)) != Decoded::Incomplete;) {
    if (result == Decoded::Malformed) std::_Exit(kSocketClosed);
    Serve(request);
  }
}

}  // namespace

void EndOnXFailures() {
  XSetErrorHandler(&OnXError);
  XSetIOErrorHandler(&OnXConnectionLost);
}

std::uint16_t ScrollLockState(Display* display) {
  std::uint16_t state = 0;
  const Atom name = XInternAtom(display, "Scroll Lock", False);
  int index = 2;  // where keyboards put it when the keymap does not name it
  Bool on = False;
  if (XkbGetNamedIndicator(display, name, &index, &on, nullptr, nullptr) && on) state |= 1;
  // The core LED of the same indicator: servers without an indicator map set only this one.
  XKeyboardState keyboard{};
  XGetKeyboardControl(display, &keyboard);
  if (index >= 0 && index < 32 && (keyboard.led_mask & (1ul << index)) != 0) state |= 1;
  char keys[32];
  XQueryKeymap(display, keys);
  const KeyCode code = XKeysymToKeycode(display, XK_Scroll_Lock);
  if (code != 0 && (keys[code / 8] >> (code % 8)) & 1) state |= 0x8000;
  return state;
}

int RunHelper(int socket) {
  helperSocket = socket;
  // A lost X server then shows as an I/O error, not as the end by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  // Our own connection first: FLTK's own opening ends the process when there is no display.
  std::setlocale(LC_CTYPE, "");
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    SendAll(socket, Encode({MessageType::NoDisplay, 0, {}, {}}));
    return 1;
  }
  EndOnXFailures();
  // The root as the current directory keeps no directory of the host's busy.
  (void)!::chdir("/");
  SetUpScreen(display);
  fl_open_display(display);
  Fl::add_system_handler(&OnSystemEvent, nullptr);
  WindowFontSize();
  SendAnswer({MessageType::Ready, 0, {Fl::w(), Fl::h(), kProtocolVersion}, {}});
  Fl::add_fd(socket, FL_READ, &OnSocketReadable);
  // Serve requests and the windows' events for as long as the library holds its end.
  for (;;) Fl::wait(1e20);
}

}  // namespace mervant::desktop

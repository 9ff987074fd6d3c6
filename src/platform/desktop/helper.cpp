#include "platform/desktop/helper.hpp"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/desktop/message_dialog.hpp"
#include "platform/desktop_protocol.hpp"

namespace mervant::desktop {
namespace {

// Exit statuses, for whoever reads them; the library only sees the socket close.
enum ExitStatus { kSocketClosed = 0, kXError = 3, kXConnectionLost = 4, kWindowDestroyed = 5 };

int helperSocket = -1;
std::string received;

int onXError(Display*, XErrorEvent*) { std::_Exit(kXError); }
int onXConnectionLost(Display*) { std::_Exit(kXConnectionLost); }

void answer(const Message& message) {
  if (!SendAll(helperSocket, Encode(message))) std::_Exit(kSocketClosed);
}

// Another client destroyed one of our boxes (xkill-like tools, `xdotool windowclose`): its user
// can no longer answer it, and FLTK would next touch a window that is gone.
int onSystemEvent(void* event, void*) {
  const auto* x = static_cast<const XEvent*>(event);
  if (x->type == DestroyNotify) {
    if (auto* dialog = dynamic_cast<MessageDialog*>(fl_find(x->xdestroywindow.window)); dialog && !dialog->finished()) {
      std::_Exit(kWindowDestroyed);
    }
  }
  return 0;
}

void serve(const Message& request) {
  switch (request.type) {
    case MessageType::ShowBox: {
      const int kind = request.number(0);
      if (kind < 0 || kind >= platform::kBoxKindCount) break;
      const std::uint32_t id = request.id;
      auto* dialog = new MessageDialog(static_cast<platform::BoxKind>(kind), request.text(0), Fl::w(), Fl::h(),
                                       [id](platform::BoxAnswer closedWith) {
                                         answer({MessageType::BoxClosed, id, {static_cast<std::int32_t>(closedWith)}, {}});
                                       });
      dialog->open();
      return;
    }
    case MessageType::QueryScrollLock:
      answer({MessageType::KeyState, request.id, {ScrollLockState(fl_display)}, {}});
      return;
    default:
      break;
  }
  // A request this helper does not know: the closed-window answer, so the library never waits.
  answer({MessageType::BoxClosed, request.id, {static_cast<std::int32_t>(platform::BoxAnswer::Cancel)}, {}});
}

void onSocketReadable(FL_SOCKET socket, void*) {
  char chunk[4096];
  const ssize_t got = ::recv(socket, chunk, sizeof chunk, MSG_DONTWAIT);
  if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) std::_Exit(kSocketClosed);
  if (got < 0) return;
  received.append(chunk, static_cast<std::size_t>(got));
  Message request;
  for (Decoded result; (result = TakeMessage(received, request)) != Decoded::Incomplete;) {
    if (result == Decoded::Malformed) std::_Exit(kSocketClosed);
    serve(request);
  }
}

}  // namespace

void EndOnXFailures() {
  XSetErrorHandler(&onXError);
  XSetIOErrorHandler(&onXConnectionLost);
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
  fl_open_display(display);
  Fl::add_system_handler(&onSystemEvent, nullptr);
  WindowFontSize();
  answer({MessageType::Ready, 0, {Fl::w(), Fl::h()}, {}});
  Fl::add_fd(socket, FL_READ, &onSocketReadable);
  // Serve requests and the windows' events for as long as the library holds its end.
  for (;;) Fl::wait(1e20);
}

}  // namespace mervant::desktop

// A window of the library shown by the window toolkit in use. The library's window slots own
// them; destroying the object takes the window off the screen.
#pragma once

namespace mervant::platform {

class Window {
 public:
  virtual ~Window() = default;
};

}  // namespace mervant::platform

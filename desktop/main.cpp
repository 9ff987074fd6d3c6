// mervant-desktop: the windows of the MERVANT library on an X display. The library starts it with
// one end of a socket pair as descriptor 3; it ends when that socket closes.
#include "desktop/helper.hpp"
#include "platform/toolkits/desktop_protocol.hpp"

int main() { return mervant::desktop::RunHelper(mervant::desktop::kHelperSocket); }

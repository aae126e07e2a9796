#pragma once
// The lock states as the display server keeps them. Under X11 the server, not the kernel, owns
// the keyboard state of a session: a remote desktop, ssh -X or a virtual server has keyboards
// that no kernel LED follows.
#include <optional>
#include <string>

namespace platform {

// The state of the server's keyboard indicator of that name ("Num Lock", "Caps Lock"); empty
// when the session has no X11 display or the server knows no such indicator.
std::optional<bool> DisplayIndicatorState(const std::string& indicator);

}  // namespace platform

#include "app/front_end.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace halv::app {
namespace {
namespace fs = std::filesystem;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool IsSocket(const fs::path& path) {
  std::error_code ec;
  return fs::is_socket(path, ec);
}

// A Wayland display is the socket WAYLAND_DISPLAY names: a path, or a name in XDG_RUNTIME_DIR.
bool WaylandDisplayOpens(const std::string& display) {
  if (display.empty())
    return false;
  if (display.front() == '/')
    return IsSocket(display);
  const std::string runtime = Variable("XDG_RUNTIME_DIR");
  return !runtime.empty() && IsSocket(fs::path(runtime) / display);
}

// An X display "[host]:number[.screen]" of this machine listens on its socket in /tmp/.X11-unix.
// One on another host (as ssh forwards it) can only be tried by connecting, so its name is taken
// on trust.
bool XDisplayOpens(const std::string& display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos)
    return false;
  const std::string host = display.substr(0, colon);
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() ||
      !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  if (!host.empty() && host != "unix")
    return true;
  return IsSocket("/tmp/.X11-unix/X" + number);
}

}  // namespace

FrontEnd ChooseFrontEnd() {
  const std::string ui = Variable("HALV_UI");
  if (ui == "qt")
    return {true, ""};
  if (ui == "console")
    return {false, ""};
  std::string platforms;
  if (WaylandDisplayOpens(Variable("WAYLAND_DISPLAY")))
    platforms = "wayland";
  if (XDisplayOpens(Variable("DISPLAY")))
    platforms += platforms.empty() ? "xcb" : ";xcb";
  return {!platforms.empty(), platforms};
}

}  // namespace halv::app

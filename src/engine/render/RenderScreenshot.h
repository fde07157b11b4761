#pragma once
// Screenshots for `--screenshot FILE --at SECONDS`.
//
//   saveScreenshot(path)  writes a PNG of the frame drawn last (the window's, or an offscreen
//                         renderer's); when nothing has drawn yet (a headless run without an
//                         offscreen renderer) it draws the current scene offscreen at the
//                         engine's screen size first. True when the file was written.

#include <string>

namespace vantrel {

bool saveScreenshot(const std::string& path);

}  // namespace vantrel

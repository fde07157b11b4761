#pragma once
// The window side of the game process.
//
//   writeFrameStats(path)  after a windowed run (--frame-stats FILE): writes the window's
//                          frame statistics as one JSON object (see SdlBackend::frameStatsJson);
//                          false, with a line on stderr, when the run had no window or the
//                          file cannot be written.
//   writeFrameDraws(path)  the same for the last frame's draws (--record-draws FILE), as text
//                          that bench/floor_window draws again without the engine.

#include <string>

namespace vantrel {

bool writeFrameStats(const std::string& path);
bool writeFrameDraws(const std::string& path);

}  // namespace vantrel

#pragma once
// A scratch folder that must go however the program ends: also when a
// signal ends it (Ctrl-C, kill, the terminal closed) or the window system
// does, where no destructor runs.
#include <filesystem>

namespace hop {

// From now on SIGINT, SIGTERM and SIGHUP, where nobody else handles them
// (neither ignored nor caught, as the window's library catches some), remove
// `folder` and its files, then end the program as the signal would have.
// One folder at a time; an empty path forgets it.
void RemoveOnSignals(const std::filesystem::path& folder);

// Removes that folder now, with only calls a signal handler may make.
void RemoveScratchNow();

}  // namespace hop

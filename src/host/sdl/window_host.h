#pragma once
// The window host: the emulated PC in an SDL window, with its keyboard and
// speaker, paced by real time. The only code that includes SDL lives here.
#include <memory>

#include "host/host.h"

namespace hop {

// Opens the window; returns null (with a message on stderr) when no window
// can be opened.
std::unique_ptr<Host> MakeWindowHost();

}  // namespace hop

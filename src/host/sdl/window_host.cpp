// Placeholder: the window host lands with the host work.
#include "host/sdl/window_host.h"

namespace hop {
std::unique_ptr<Host> MakeWindowHost() { return nullptr; }
}  // namespace hop

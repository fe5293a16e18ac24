#pragma once
// A host that reaches into another host: refused.
#include "host/web/web_host.h"
// What a host may include: itself, app, pc, core.
#include "app/options.h"
#include "host/sdl/keyboard.h"

#pragma once
// The game's tables reaching up into the jump: refused.
#include "jump/jump.h"
#include "pc/console/console.h"

// Placeholder entry point until the hosts and the command line land.
#include <cstdio>

#include "core/exit.h"
#include "core/random.h"
#include "shell/main_menu.h"

int main() {
  hop::SeedRandom(1);
  try {
    hop::RunGame();
  } catch (const hop::ProgramExit& e) {
    return e.status;
  }
}

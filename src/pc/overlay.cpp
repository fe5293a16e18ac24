/*
 * One Overlay, built on first use, shared by every caller.
 */
#include "pc/overlay.h"

namespace hop {

Overlay& HostOverlay() {
  static Overlay overlay;
  return overlay;
}

}  // namespace hop

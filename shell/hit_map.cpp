// The menu's pointer map reads what the painter and the clock recorded of each cell, so it
// follows the profile's rows and switches, the page shown and the overlaps of texts exactly as
// the screen does.
#include "shell/hit_map.h"

#include "console/model/scan_codes.h"
#include "console/model/screen.h"

int MenuHitMap::keyFor(const MouseClick& click) const {
  switch (click.kind) {
    case MouseKind::kWheelUp:
      return scan::kPageUp;
    case MouseKind::kWheelDown:
      return scan::kPageDown;
    case MouseKind::kPress:
      // The middle and right buttons keep their usual meanings (paste, a menu): they press
      // nothing here.
      if (click.button != kLeftButton) return 0;
      if (click.column < 1 || click.column > kScreenColumns) return 0;
      if (click.row < 1 || click.row > kScreenRows) return 0;
      return screen_.keyAt(click.column, click.row);
    default:
      return 0;  // releases, drags and the rest
  }
}

// The menu's pointer map: a left click or a tap presses the key whose text stands where it
// lands, an entry's F-key on its label or name, Alt-X, PgUp or PgDn on their key help texts;
// the wheel turns the page. Everything else presses nothing.
#pragma once

#include "console/model/pointer_map.h"
#include "shell/menu_screen.h"

class MenuHitMap : public PointerMap {
 public:
  explicit MenuHitMap(const MenuScreen& screen) : screen_(screen) {}

  int keyFor(const MouseClick& click) const override;

 private:
  const MenuScreen& screen_;
};

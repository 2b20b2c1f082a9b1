// The defaults of the menu profile.
#include "shell/profile.h"

void setDefaults(MenuProfile& profile) {
  static_cast<MenuSettings&>(profile) = MenuSettings{};
}

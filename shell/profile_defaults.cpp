// The defaults of the menu profile.
#include "shell/profile.h"

void setDefaults(MenuProfile& profile) {
  const MenuProfile fresh;
  profile.backColor = fresh.backColor;
  profile.barColor = fresh.barColor;
  profile.timeColor = fresh.timeColor;
  profile.dateColor = fresh.dateColor;
  profile.pfkeyColor = fresh.pfkeyColor;
  profile.namesColor = fresh.namesColor;
  profile.pageBase = fresh.pageBase;
  profile.barShown = fresh.barShown;
  profile.timeShown = fresh.timeShown;
  profile.dateShown = fresh.dateShown;
  profile.keysShown = fresh.keysShown;
  profile.titleShown = fresh.titleShown;
  profile.timeRow = fresh.timeRow;
  profile.dateRow = fresh.dateRow;
  profile.titleRow = fresh.titleRow;
  profile.keysRow = fresh.keysRow;
  profile.titleColor = fresh.titleColor;
  profile.keysColor = fresh.keysColor;
}

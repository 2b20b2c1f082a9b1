// The items a SET line names, as the profile reader knows them and the profile check spells them.
#pragma once

#include <string_view>

// The one item that is switched ON or OFF rather than coloured.
inline constexpr std::string_view kPauseItem = "PAUSE";

inline constexpr std::string_view kProfileItems[] = {"BACK",  "BAR1",  "BAR2",  "BAR3",
                                                     "BAR4",  "DATE",  "TIME",  "KEYS",
                                                     "TITLE", "PFKEY", "NAMES", "PAUSE"};

// The same list as the check's messages word it.
inline constexpr std::string_view kProfileItemsInWords =
    "BACK, BAR1 to BAR4, DATE, TIME, KEYS, TITLE, PFKEY, NAMES and PAUSE";

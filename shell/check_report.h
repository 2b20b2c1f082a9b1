// Where the findings of the profile check and of the import go: one line at a time, without
// the line end, as "NAME:LINE: KIND: MESSAGE".
#pragma once

#include <string_view>

class CheckOutput {
 public:
  virtual ~CheckOutput() = default;
  virtual void line(std::string_view text) = 0;
};

// Past this many notes and warnings the rest are only counted, by kind, in one last note.
inline constexpr int kShownFindings = 300;

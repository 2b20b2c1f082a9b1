// The numbers a failed program start reports, and what the menu screen and the profile check
// say of each: one row per number.
#pragma once

#include <cstdint>
#include <iterator>

enum class LaunchError : std::int16_t {
  kNone = 0,  // the program ran
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kNotEnoughMemory = 8,
  kBadFormat = 11,
};

constexpr std::int16_t errorNumber(LaunchError error) {
  return static_cast<std::int16_t>(error);
}

// Before the number, on the screen and in the check's words.
inline constexpr char kLaunchErrorPrefix[] = "Dos error #";

struct LaunchErrorText {
  LaunchError error;
  const char* screen;  // shown beside the number under the frames; empty for none
  const char* check;   // the check's reason the file cannot start; empty for its general words
};

inline constexpr LaunchErrorText kLaunchErrors[] = {
    {LaunchError::kFileNotFound, "Exec not found", "no such file"},
    {LaunchError::kPathNotFound, "Path not found", "no such directory"},
    {LaunchError::kAccessDenied, "", "not a file you may run"},
    {LaunchError::kNotEnoughMemory, "Not enough memory", ""},
    {LaunchError::kBadFormat, "", "neither a program nor a script with a #! line"},
};

// The row of error number n; null for a number without one (an errno passed through).
constexpr const LaunchErrorText* launchErrorText(int n) {
  for (const LaunchErrorText& row : kLaunchErrors)
    if (errorNumber(row.error) == n) return &row;
  return nullptr;
}

// One row per number, none of them 0.
constexpr bool launchErrorsDistinct() {
  for (const LaunchErrorText& row : kLaunchErrors)
    if (row.error == LaunchError::kNone || launchErrorText(errorNumber(row.error)) != &row)
      return false;
  return true;
}
static_assert(launchErrorsDistinct());

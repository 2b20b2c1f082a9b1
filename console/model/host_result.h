// How every host service (the terminal, the files) reports a failure: the platform's error
// number, 0 for none, and where the caller shows it, the step that failed in words. A call
// that also gives a value hands back both in a HostResult. So no boundary mixes null pointers,
// negative counts, flags and texts: a caller always tests the error, the same way.
#pragma once

struct HostError {
  int number = 0;                // errno of the failure; 0: the call succeeded
  const char* reason = nullptr;  // the step that failed, as a message shows it; may be null
  explicit operator bool() const { return number != 0; }
};

template <typename T>
struct HostResult {
  T value{};  // meaningful only when error is not set
  HostError error;
};

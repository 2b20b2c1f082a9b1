// The check of the fuzz targets: a broken property prints what broke and aborts, which libFuzzer
// reports as a finding and saves the input for.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, ...)                                                       \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                 \
      std::fputc('\n', stderr);                                                          \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

// Marks a function of the target's own: a check, or a stand-in for a host service. Its compares
// are not the code under test: left without coverage callbacks they neither cost a call per
// compare nor fill the fuzzer's table of compared values with the target's own numbers, and what
// they check is unchanged.
#define FUZZ_HARNESS __attribute__((no_sanitize("coverage")))

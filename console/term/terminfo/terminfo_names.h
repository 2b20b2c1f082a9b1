// The positions of the standard terminfo capabilities this program reads, in a compiled entry's
// boolean, number and string sections (the order of <term.h>). Only these names are known here;
// any other capability is looked up among the entry's extended (user-defined) names.
#pragma once

#include <cstddef>
#include <string_view>

struct TerminfoName {
  std::string_view name;
  short index;
};

inline constexpr TerminfoName kTerminfoFlags[] = {
    {"am", 1}, {"xenl", 4}, {"gn", 6}, {"hc", 7}, {"bce", 28},
};

inline constexpr TerminfoName kTerminfoNumbers[] = {
    {"colors", 13},
};

inline constexpr TerminfoName kTerminfoStrings[] = {
    {"bel", 1},    {"cr", 2},      {"csr", 3},     {"clear", 5},   {"el", 6},     {"hpa", 8},
    {"cup", 10},   {"cud1", 11},   {"civis", 13},  {"cub1", 14},   {"cnorm", 16}, {"smacs", 25},
    {"blink", 26}, {"bold", 27},   {"ech", 37},    {"rmacs", 38},  {"sgr0", 39},  {"rmcup", 40},
    {"rmir", 42},  {"ich1", 52},   {"kdch1", 59},  {"kcud1", 61},  {"kf0", 65},   {"kf1", 66},
    {"kf10", 67},  {"kf2", 68},    {"kf3", 69},    {"kf4", 70},    {"kf5", 71},   {"kf6", 72},
    {"kf7", 73},   {"kf8", 74},    {"kf9", 75},    {"khome", 76},  {"kich1", 77}, {"kcub1", 79},
    {"knp", 81},   {"kpp", 82},    {"kcuf1", 83},  {"kcuu1", 87},  {"rmkx", 88},  {"cud", 107},
    {"ich", 108},  {"cub", 111},   {"cuf", 112},   {"cuu", 114},   {"rep", 121},  {"vpa", 127},
    {"ri", 130},   {"acsc", 146},  {"smam", 151},  {"enacs", 155}, {"kend", 164}, {"setf", 302},
    {"setb", 303}, {"kmous", 355}, {"setaf", 359}, {"setab", 360},
};

// kf11 to kf63 follow one another from here.
inline constexpr short kTerminfoKf11 = 216;
inline constexpr int kTerminfoLastFunctionKey = 63;

// The index of a name in one of the tables above; -1 when it is not there.
template <std::size_t N>
constexpr int terminfoIndex(const TerminfoName (&table)[N], std::string_view name) {
  for (const TerminfoName& row : table)
    if (row.name == name) return row.index;
  return -1;
}

// The string indices of kf0 to kf10, looked up once: they are not in order (kf10 comes before
// kf2).
inline constexpr short kTerminfoKf0To10[] = {
    terminfoIndex(kTerminfoStrings, "kf0"), terminfoIndex(kTerminfoStrings, "kf1"),
    terminfoIndex(kTerminfoStrings, "kf2"), terminfoIndex(kTerminfoStrings, "kf3"),
    terminfoIndex(kTerminfoStrings, "kf4"), terminfoIndex(kTerminfoStrings, "kf5"),
    terminfoIndex(kTerminfoStrings, "kf6"), terminfoIndex(kTerminfoStrings, "kf7"),
    terminfoIndex(kTerminfoStrings, "kf8"), terminfoIndex(kTerminfoStrings, "kf9"),
    terminfoIndex(kTerminfoStrings, "kf10")};

// The string index of kf<n>, n from 0 to 63; -1 past that.
constexpr int terminfoFunctionKeyIndex(int n) {
  if (n < 0 || n > kTerminfoLastFunctionKey) return -1;
  if (n >= 11) return kTerminfoKf11 + (n - 11);
  return kTerminfoKf0To10[n];
}

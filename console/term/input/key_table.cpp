// The built-in key sequences: literal rows grouped by the terminals that send them, sorted once
// by the compiler. Every sequence starts with ESC; the keys are the PC scan codes.
#include "console/term/input/key_table.h"

#include <array>

#include "console/model/scan_codes.h"
#include "console/term/input/sequence_syntax.h"

namespace {

using namespace scan;

constexpr unsigned char F(int n) {
  return functionKeyScanCode(n, KeyModifier::kNone);
}
constexpr unsigned char ShiftF(int n) {
  return functionKeyScanCode(n, KeyModifier::kShift);
}
constexpr unsigned char CtrlF(int n) {
  return functionKeyScanCode(n, KeyModifier::kCtrl);
}
constexpr unsigned char AltF(int n) {
  return functionKeyScanCode(n, KeyModifier::kAlt);
}

// clang-format off
constexpr KeySequence kRows[] = {
    // Cursor keys, normal (ESC [) and application (ESC O) mode.
    {"\x1b[A", kUp},    {"\x1bOA", kUp},    {"\x1b[B", kDown},
    {"\x1bOB", kDown},  {"\x1b[C", kRight}, {"\x1bOC", kRight},
    {"\x1b[D", kLeft},  {"\x1bOD", kLeft},  {"\x1b[H", kHome},
    {"\x1bOH", kHome},  {"\x1b[F", kEnd},   {"\x1bOF", kEnd},
    // Editing keys as ESC [ n ~: Home and End are 1 and 4 (VT220, Linux console) or 7 and 8 (rxvt).
    {"\x1b[1~", kHome},     {"\x1b[2~", kInsert},   {"\x1b[3~", kDelete},
    {"\x1b[4~", kEnd},      {"\x1b[5~", kPageUp},   {"\x1b[6~", kPageDown},
    {"\x1b[7~", kHome},     {"\x1b[8~", kEnd},
    // Shift+Tab.
    {"\x1b[Z", kShiftTab},
    // F1 to F4 as SS3 P to S.
    {"\x1bOP", F(1)}, {"\x1bOQ", F(2)}, {"\x1bOR", F(3)},
    {"\x1bOS", F(4)},
    // F1 to F12 as ESC [ n ~.
    {"\x1b[11~", F(1)},  {"\x1b[12~", F(2)},  {"\x1b[13~", F(3)},
    {"\x1b[14~", F(4)},  {"\x1b[15~", F(5)},  {"\x1b[17~", F(6)},
    {"\x1b[18~", F(7)},  {"\x1b[19~", F(8)},  {"\x1b[20~", F(9)},
    {"\x1b[21~", F(10)}, {"\x1b[23~", F(11)}, {"\x1b[24~", F(12)},
    // The Linux console's F1 to F5.
    {"\x1b[[A", F(1)}, {"\x1b[[B", F(2)}, {"\x1b[[C", F(3)},
    {"\x1b[[D", F(4)}, {"\x1b[[E", F(5)},
    // xterm's modifier forms ESC [ 1 ; m P, ESC [ n ; m ~, ESC [ 1 ; m A: m is 1 + Shift 1 + Alt 2
    // + Ctrl 4. Alt wins over Ctrl over Shift; Shift leaves cursor and editing keys as they are.
    // m = 2, Shift: F1 to F4, F1 to F12, the cursor keys, the editing keys.
    {"\x1b[1;2P", ShiftF(1)},   {"\x1b[1;2Q", ShiftF(2)},   {"\x1b[1;2R", ShiftF(3)},
    {"\x1b[1;2S", ShiftF(4)},   {"\x1b[11;2~", ShiftF(1)},  {"\x1b[12;2~", ShiftF(2)},
    {"\x1b[13;2~", ShiftF(3)},  {"\x1b[14;2~", ShiftF(4)},  {"\x1b[15;2~", ShiftF(5)},
    {"\x1b[17;2~", ShiftF(6)},  {"\x1b[18;2~", ShiftF(7)},  {"\x1b[19;2~", ShiftF(8)},
    {"\x1b[20;2~", ShiftF(9)},  {"\x1b[21;2~", ShiftF(10)}, {"\x1b[23;2~", ShiftF(11)},
    {"\x1b[24;2~", ShiftF(12)}, {"\x1b[1;2A", kUp},         {"\x1b[1;2B", kDown},
    {"\x1b[1;2C", kRight},      {"\x1b[1;2D", kLeft},       {"\x1b[1;2H", kHome},
    {"\x1b[1;2F", kEnd},        {"\x1b[1;2~", kHome},       {"\x1b[2;2~", kInsert},
    {"\x1b[3;2~", kDelete},     {"\x1b[4;2~", kEnd},        {"\x1b[5;2~", kPageUp},
    {"\x1b[6;2~", kPageDown},
    // m = 3, Alt: F1 to F4, F1 to F12, the cursor keys, the editing keys.
    {"\x1b[1;3P", AltF(1)},      {"\x1b[1;3Q", AltF(2)},      {"\x1b[1;3R", AltF(3)},
    {"\x1b[1;3S", AltF(4)},      {"\x1b[11;3~", AltF(1)},     {"\x1b[12;3~", AltF(2)},
    {"\x1b[13;3~", AltF(3)},     {"\x1b[14;3~", AltF(4)},     {"\x1b[15;3~", AltF(5)},
    {"\x1b[17;3~", AltF(6)},     {"\x1b[18;3~", AltF(7)},     {"\x1b[19;3~", AltF(8)},
    {"\x1b[20;3~", AltF(9)},     {"\x1b[21;3~", AltF(10)},    {"\x1b[23;3~", AltF(11)},
    {"\x1b[24;3~", AltF(12)},    {"\x1b[1;3A", kAltUp},       {"\x1b[1;3B", kAltDown},
    {"\x1b[1;3C", kAltRight},    {"\x1b[1;3D", kAltLeft},     {"\x1b[1;3H", kAltHome},
    {"\x1b[1;3F", kAltEnd},      {"\x1b[1;3~", kAltHome},     {"\x1b[2;3~", kAltInsert},
    {"\x1b[3;3~", kAltDelete},   {"\x1b[4;3~", kAltEnd},      {"\x1b[5;3~", kAltPageUp},
    {"\x1b[6;3~", kAltPageDown},
    // m = 4, Alt+Shift (Alt): F1 to F4, F1 to F12, the cursor keys, the editing keys.
    {"\x1b[1;4P", AltF(1)},      {"\x1b[1;4Q", AltF(2)},      {"\x1b[1;4R", AltF(3)},
    {"\x1b[1;4S", AltF(4)},      {"\x1b[11;4~", AltF(1)},     {"\x1b[12;4~", AltF(2)},
    {"\x1b[13;4~", AltF(3)},     {"\x1b[14;4~", AltF(4)},     {"\x1b[15;4~", AltF(5)},
    {"\x1b[17;4~", AltF(6)},     {"\x1b[18;4~", AltF(7)},     {"\x1b[19;4~", AltF(8)},
    {"\x1b[20;4~", AltF(9)},     {"\x1b[21;4~", AltF(10)},    {"\x1b[23;4~", AltF(11)},
    {"\x1b[24;4~", AltF(12)},    {"\x1b[1;4A", kAltUp},       {"\x1b[1;4B", kAltDown},
    {"\x1b[1;4C", kAltRight},    {"\x1b[1;4D", kAltLeft},     {"\x1b[1;4H", kAltHome},
    {"\x1b[1;4F", kAltEnd},      {"\x1b[1;4~", kAltHome},     {"\x1b[2;4~", kAltInsert},
    {"\x1b[3;4~", kAltDelete},   {"\x1b[4;4~", kAltEnd},      {"\x1b[5;4~", kAltPageUp},
    {"\x1b[6;4~", kAltPageDown},
    // m = 5, Ctrl: F1 to F4, F1 to F12, the cursor keys, the editing keys.
    {"\x1b[1;5P", CtrlF(1)},      {"\x1b[1;5Q", CtrlF(2)},      {"\x1b[1;5R", CtrlF(3)},
    {"\x1b[1;5S", CtrlF(4)},      {"\x1b[11;5~", CtrlF(1)},     {"\x1b[12;5~", CtrlF(2)},
    {"\x1b[13;5~", CtrlF(3)},     {"\x1b[14;5~", CtrlF(4)},     {"\x1b[15;5~", CtrlF(5)},
    {"\x1b[17;5~", CtrlF(6)},     {"\x1b[18;5~", CtrlF(7)},     {"\x1b[19;5~", CtrlF(8)},
    {"\x1b[20;5~", CtrlF(9)},     {"\x1b[21;5~", CtrlF(10)},    {"\x1b[23;5~", CtrlF(11)},
    {"\x1b[24;5~", CtrlF(12)},    {"\x1b[1;5A", kCtrlUp},       {"\x1b[1;5B", kCtrlDown},
    {"\x1b[1;5C", kCtrlRight},    {"\x1b[1;5D", kCtrlLeft},     {"\x1b[1;5H", kCtrlHome},
    {"\x1b[1;5F", kCtrlEnd},      {"\x1b[1;5~", kCtrlHome},     {"\x1b[2;5~", kCtrlInsert},
    {"\x1b[3;5~", kCtrlDelete},   {"\x1b[4;5~", kCtrlEnd},      {"\x1b[5;5~", kCtrlPageUp},
    {"\x1b[6;5~", kCtrlPageDown},
    // m = 6, Ctrl+Shift (Ctrl): F1 to F4, F1 to F12, the cursor keys, the editing keys.
    {"\x1b[1;6P", CtrlF(1)},      {"\x1b[1;6Q", CtrlF(2)},      {"\x1b[1;6R", CtrlF(3)},
    {"\x1b[1;6S", CtrlF(4)},      {"\x1b[11;6~", CtrlF(1)},     {"\x1b[12;6~", CtrlF(2)},
    {"\x1b[13;6~", CtrlF(3)},     {"\x1b[14;6~", CtrlF(4)},     {"\x1b[15;6~", CtrlF(5)},
    {"\x1b[17;6~", CtrlF(6)},     {"\x1b[18;6~", CtrlF(7)},     {"\x1b[19;6~", CtrlF(8)},
    {"\x1b[20;6~", CtrlF(9)},     {"\x1b[21;6~", CtrlF(10)},    {"\x1b[23;6~", CtrlF(11)},
    {"\x1b[24;6~", CtrlF(12)},    {"\x1b[1;6A", kCtrlUp},       {"\x1b[1;6B", kCtrlDown},
    {"\x1b[1;6C", kCtrlRight},    {"\x1b[1;6D", kCtrlLeft},     {"\x1b[1;6H", kCtrlHome},
    {"\x1b[1;6F", kCtrlEnd},      {"\x1b[1;6~", kCtrlHome},     {"\x1b[2;6~", kCtrlInsert},
    {"\x1b[3;6~", kCtrlDelete},   {"\x1b[4;6~", kCtrlEnd},      {"\x1b[5;6~", kCtrlPageUp},
    {"\x1b[6;6~", kCtrlPageDown},
    // m = 7, Ctrl+Alt (Alt): F1 to F4, F1 to F12, the cursor keys, the editing keys.
    {"\x1b[1;7P", AltF(1)},      {"\x1b[1;7Q", AltF(2)},      {"\x1b[1;7R", AltF(3)},
    {"\x1b[1;7S", AltF(4)},      {"\x1b[11;7~", AltF(1)},     {"\x1b[12;7~", AltF(2)},
    {"\x1b[13;7~", AltF(3)},     {"\x1b[14;7~", AltF(4)},     {"\x1b[15;7~", AltF(5)},
    {"\x1b[17;7~", AltF(6)},     {"\x1b[18;7~", AltF(7)},     {"\x1b[19;7~", AltF(8)},
    {"\x1b[20;7~", AltF(9)},     {"\x1b[21;7~", AltF(10)},    {"\x1b[23;7~", AltF(11)},
    {"\x1b[24;7~", AltF(12)},    {"\x1b[1;7A", kAltUp},       {"\x1b[1;7B", kAltDown},
    {"\x1b[1;7C", kAltRight},    {"\x1b[1;7D", kAltLeft},     {"\x1b[1;7H", kAltHome},
    {"\x1b[1;7F", kAltEnd},      {"\x1b[1;7~", kAltHome},     {"\x1b[2;7~", kAltInsert},
    {"\x1b[3;7~", kAltDelete},   {"\x1b[4;7~", kAltEnd},      {"\x1b[5;7~", kAltPageUp},
    {"\x1b[6;7~", kAltPageDown},
    // m = 8, Ctrl+Alt+Shift (Alt): F1 to F4, F1 to F12, the cursor keys, the editing keys.
    {"\x1b[1;8P", AltF(1)},      {"\x1b[1;8Q", AltF(2)},      {"\x1b[1;8R", AltF(3)},
    {"\x1b[1;8S", AltF(4)},      {"\x1b[11;8~", AltF(1)},     {"\x1b[12;8~", AltF(2)},
    {"\x1b[13;8~", AltF(3)},     {"\x1b[14;8~", AltF(4)},     {"\x1b[15;8~", AltF(5)},
    {"\x1b[17;8~", AltF(6)},     {"\x1b[18;8~", AltF(7)},     {"\x1b[19;8~", AltF(8)},
    {"\x1b[20;8~", AltF(9)},     {"\x1b[21;8~", AltF(10)},    {"\x1b[23;8~", AltF(11)},
    {"\x1b[24;8~", AltF(12)},    {"\x1b[1;8A", kAltUp},       {"\x1b[1;8B", kAltDown},
    {"\x1b[1;8C", kAltRight},    {"\x1b[1;8D", kAltLeft},     {"\x1b[1;8H", kAltHome},
    {"\x1b[1;8F", kAltEnd},      {"\x1b[1;8~", kAltHome},     {"\x1b[2;8~", kAltInsert},
    {"\x1b[3;8~", kAltDelete},   {"\x1b[4;8~", kAltEnd},      {"\x1b[5;8~", kAltPageUp},
    {"\x1b[6;8~", kAltPageDown},
    // rxvt: Shift+F3 to F10 as F13 to F20 (ESC [ n ~), Ctrl with them (ESC [ n ^).
    {"\x1b[25~", ShiftF(3)},  {"\x1b[25^", CtrlF(3)},   {"\x1b[26~", ShiftF(4)},
    {"\x1b[26^", CtrlF(4)},   {"\x1b[28~", ShiftF(5)},  {"\x1b[28^", CtrlF(5)},
    {"\x1b[29~", ShiftF(6)},  {"\x1b[29^", CtrlF(6)},   {"\x1b[31~", ShiftF(7)},
    {"\x1b[31^", CtrlF(7)},   {"\x1b[32~", ShiftF(8)},  {"\x1b[32^", CtrlF(8)},
    {"\x1b[33~", ShiftF(9)},  {"\x1b[33^", CtrlF(9)},   {"\x1b[34~", ShiftF(10)},
    {"\x1b[34^", CtrlF(10)},
    // rxvt: Ctrl+F1 to F12 (ESC [ n ^).
    {"\x1b[11^", CtrlF(1)},  {"\x1b[12^", CtrlF(2)},  {"\x1b[13^", CtrlF(3)},
    {"\x1b[14^", CtrlF(4)},  {"\x1b[15^", CtrlF(5)},  {"\x1b[17^", CtrlF(6)},
    {"\x1b[18^", CtrlF(7)},  {"\x1b[19^", CtrlF(8)},  {"\x1b[20^", CtrlF(9)},
    {"\x1b[21^", CtrlF(10)}, {"\x1b[23^", CtrlF(11)}, {"\x1b[24^", CtrlF(12)},
    // rxvt: Shift+F11 and F12 (ESC [ n $), Ctrl+Shift+F11 and F12 (ESC [ n @).
    {"\x1b[23$", ShiftF(11)}, {"\x1b[23@", CtrlF(11)},  {"\x1b[24$", ShiftF(12)},
    {"\x1b[24@", CtrlF(12)},
    // rxvt: editing keys with Shift ($), Ctrl (^) and Ctrl+Shift (@).
    {"\x1b[2$", kInsert},       {"\x1b[2^", kCtrlInsert},   {"\x1b[2@", kCtrlInsert},
    {"\x1b[3$", kDelete},       {"\x1b[3^", kCtrlDelete},   {"\x1b[3@", kCtrlDelete},
    {"\x1b[4$", kEnd},          {"\x1b[4^", kCtrlEnd},      {"\x1b[4@", kCtrlEnd},
    {"\x1b[5$", kPageUp},       {"\x1b[5^", kCtrlPageUp},   {"\x1b[5@", kCtrlPageUp},
    {"\x1b[6$", kPageDown},     {"\x1b[6^", kCtrlPageDown}, {"\x1b[6@", kCtrlPageDown},
    {"\x1b[7$", kHome},         {"\x1b[7^", kCtrlHome},     {"\x1b[7@", kCtrlHome},
    {"\x1b[8$", kEnd},          {"\x1b[8^", kCtrlEnd},      {"\x1b[8@", kCtrlEnd},
    // rxvt: cursor keys with Shift (ESC [ a..d) and Ctrl (ESC O a..d).
    {"\x1b[a", kUp},        {"\x1bOa", kCtrlUp},    {"\x1b[b", kDown},
    {"\x1bOb", kCtrlDown},  {"\x1b[c", kRight},     {"\x1bOc", kCtrlRight},
    {"\x1b[d", kLeft},      {"\x1bOd", kCtrlLeft},
};
// clang-format on

constexpr auto sortedRows() {
  std::array<KeySequence, std::size(kRows)> rows{};
  std::copy(std::begin(kRows), std::end(kRows), rows.begin());
  std::sort(rows.begin(), rows.end(),
            [](const KeySequence& a, const KeySequence& b) { return a.bytes < b.bytes; });
  return rows;
}

constexpr auto kSorted = sortedRows();

// The decoder matches a row only once the row's final byte is there, so each row is one whole
// ESC [ or ESC O sequence.
constexpr bool wellFormed() {
  for (std::size_t i = 0; i < kSorted.size(); ++i) {
    const std::string_view bytes = kSorted[i].bytes;
    const Syntax syntax = parseSyntax(bytes);
    if (bytes[0] != '\x1b' || syntax.shape != Shape::kComplete || syntax.length != bytes.size())
      return false;
    if (i > 0 && kSorted[i - 1].bytes == bytes) return false;
  }
  return true;
}
static_assert(wellFormed(), "every row is one whole ESC [ or ESC O sequence, and appears once");
static_assert(kSorted.size() == kBuiltinKeyCount);

}  // namespace

std::span<const KeySequence> builtinKeySequences() {
  return kSorted;
}

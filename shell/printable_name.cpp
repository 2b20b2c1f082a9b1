#include "shell/printable_name.h"

std::string printableName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    out += b < 32 || b == 127 ? '?' : c;
  }
  return out;
}

// The report's numbers: three decimal digits, then two groups of four hexadecimal digits.
#include "shell/runtime_error.h"

namespace {

// The most significant digit comes first and leading zeros are kept, so 0x1A becomes 001A.
void appendHex4(Text<40>& t, std::uint16_t v) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) t.append(kDigits[(v >> shift) & 0xF]);
}

}  // namespace

std::uint8_t runtimeErrorNumber(int platformError) {
  const auto number = static_cast<std::uint8_t>(platformError & 0xFF);
  // An error such as 256 has low bits of 0 and is shown as 1, since an exit status of 0 would read
  // as success.
  return number == 0 ? 1 : number;
}

Text<40> runtimeErrorReport(std::uint8_t number, std::uint16_t segment, std::uint16_t offset) {
  Text<40> report("Runtime error ");
  // Eight bits never need more than three digits; 5 is written 005.
  report.append(static_cast<char>('0' + number / 100));
  report.append(static_cast<char>('0' + number / 10 % 10));
  report.append(static_cast<char>('0' + number % 10));
  report.append(" at ");
  appendHex4(report, segment);
  report.append(':');
  appendHex4(report, offset);
  report.append(".\r\n");
  return report;
}

Text<40> runtimeErrorReport(const FileFailure& failure) {
  const auto line = static_cast<std::uint16_t>(failure.line > 0xFFFF ? 0xFFFF : failure.line);
  return runtimeErrorReport(runtimeErrorNumber(failure.error),
                            static_cast<std::uint16_t>(failure.operation), line);
}

// The code page 437 table and the encoding of its glyphs for the terminal's locale.
#include "console/model/cp437.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include <langinfo.h>

namespace {

// Bytes 0 to 31 and 127 to 255; 32 to 126 are ASCII.
constexpr char16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Stand-ins for bytes 0 to 31 and 127 to 255.
constexpr char kLowAscii[33] = " @@*****#o#*****><|!PS-|^v><L-^v";
constexpr char kHighAscii[129] =
    "CueaaaaceeeiiiAA"  // 80
    "EaAooouuyOUcLYPf"  // 90
    "aiounNao?--?"
    "?!<>"               // A0
    ".:#|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#####"   // D0
    "aBGpSsutFOOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0

static_assert(std::char_traits<char>::length(kLowAscii) == 32);
static_assert(std::char_traits<char>::length(kHighAscii) == 128);

constexpr char32_t unicodeOf(std::uint8_t b) {
  if (b < 32) return kLow[b];
  if (b < 127) return b;
  if (b == 127) return 0x2302;
  return kHigh[b - 128];
}

constexpr char standInOf(std::uint8_t b) {
  if (b < 32) return kLowAscii[b];
  if (b < 127) return static_cast<char>(b);
  if (b == 127) return '^';
  return kHighAscii[b - 128];
}

constexpr Glyph encodeUtf8(char32_t c) {
  Glyph g;
  auto put = [&g](unsigned v) { g.bytes[g.size++] = static_cast<char>(v); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return g;
}

constexpr Glyph utf8Glyph(std::uint8_t b) {
  return encodeUtf8(unicodeOf(b));
}

constexpr Glyph standIn(std::uint8_t b) {
  Glyph g;
  g.bytes[0] = standInOf(b);
  g.size = 1;
  return g;
}

bool localeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t b) {
  return unicodeOf(b);
}

bool holdsC1Byte(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F) return true;
  return false;
}

char asciiStandIn(std::uint8_t b) {
  return standInOf(b);
}

constexpr GlyphTable::GlyphTable(Glyph (*glyphOf)(std::uint8_t)) {
  for (int b = 0; b < 256; ++b) glyphs_[b] = glyphOf(static_cast<std::uint8_t>(b));
}

// Both tables are worked out when the program is built: they are constant data, read where
// they lie, and cost nothing at start-up.
const GlyphTable& GlyphTable::utf8() {
  static constexpr GlyphTable table(utf8Glyph);
  return table;
}

const GlyphTable& GlyphTable::ascii() {
  static constexpr GlyphTable table(standIn);
  return table;
}

const char* environmentCtypeName(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* name : {lcAll, lcCtype, lang})
    if (name != nullptr && *name != '\0') return name;
  return nullptr;
}

bool localeNameSaysUtf8(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  if (codeset.size() != 4 && codeset.size() != 5) return false;
  char letters[5] = {};
  std::size_t n = 0;
  for (char c : codeset) {
    if (c == '-' && n == 3) continue;
    letters[n++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return n == 4 && std::string_view(letters, n) == "utf8";
}

bool localeNameIsC(const char* name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

namespace {
const char* environmentCtype() {
  return environmentCtypeName(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}
}  // namespace

bool GlyphTable::environmentLocaleIsC() {
  return localeNameIsC(environmentCtype());
}

const GlyphTable& GlyphTable::forEnvironmentLocale() {
  const char* name = environmentCtype();
  // Loading a locale reads its alias list and maps its tables: a tenth of a millisecond that
  // the first frame would wait for, when the name already says what the glyphs must be.
  if (localeNameIsC(name)) return ascii();
  if (localeNameSaysUtf8(name)) return utf8();
  std::setlocale(LC_CTYPE, "");
  return forCurrentLocale();
}

const GlyphTable& GlyphTable::forCurrentLocale() {
  if (localeIsUtf8()) return utf8();
  // On the heap, made by the first call for an 8-bit locale: other runs never hold it. It is
  // never freed, so that a terminal host that draws with it can outlive every other static.
  static GlyphTable* eightBit = nullptr;
  if (eightBit == nullptr) eightBit = new GlyphTable;
  *eightBit = ascii();
  eightBit->encodeInCurrentLocale();
  return *eightBit;
}

void GlyphTable::encodeInCurrentLocale() {
#ifdef __STDC_ISO_10646__
  // A shifting encoding would need its shift state tracked across cells: stand-ins instead.
  if (std::mbtowc(nullptr, nullptr, 0) != 0) return;
  for (int b = 0; b < 256; ++b) {
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    auto c = static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(b)));
    std::size_t n = std::wcrtomb(buffer, c, &state);
    if (n == static_cast<std::size_t>(-1) || n == 0 || n > sizeof(Glyph::bytes)) continue;
    // A byte 0x80-0x9F is a C1 control to an 8-bit terminal (KOI8-R's 0x9B is CSI): the
    // stand-in goes out instead of a glyph that holds one.
    if (holdsC1Byte(std::string_view(buffer, n))) continue;
    Glyph& g = glyphs_[b];
    std::memcpy(g.bytes, buffer, n);
    g.size = static_cast<std::uint8_t>(n);
  }
#endif
}

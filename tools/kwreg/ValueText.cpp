// Value types and data in the platform's reg command's forms. Common code.
#include "tools/kwreg/ValueText.h"

#include <cstdio>
#include <vector>

#include "platform/base/Ascii.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryData.h"
#include "platform/text/CodePage.h"

namespace kwregtool {

namespace {

std::string Hex(std::uint64_t n) {
  char text[24];
  // The longest result, "0x" with 16 digits and the terminator, takes 19 of the 24 characters.
  // Digits are lower case: 12 gives 0xc.
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(n));
  return text;
}

std::string HexBytes(const std::string& data) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char would shift to a negative index into kDigits.
  for (unsigned char b : data) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::uint64_t LittleEndian(const std::string& data) {
  std::uint64_t n = 0;
  // Goes from the last byte to the first, so the first ends up lowest: 0C 01 00 00 gives 0x10C.
  // The cast stops a byte of 0x80 or more from spreading its sign over n. Callers pass at most 8
  // bytes, which is what n holds.
  for (std::size_t i = data.size(); i-- > 0;) n = (n << 8) | static_cast<unsigned char>(data[i]);
  return n;
}

// UTF-16LE text (no terminator) in the ANSI code page.
std::string ToAnsi(const std::string& utf16) {
  const std::u16string units = kwreg::Utf16FromLeBytes(utf16);
  if (units.empty()) return std::string();
  const int count = static_cast<int>(units.size());
  // The first call only measures and the second fills. As the count is passed explicitly, no
  // terminator is converted or counted.
  const int size =
      WideCharToMultiByte(CP_ACP, 0, units.data(), count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, units.data(), count, out.data(), size, nullptr, nullptr);
  }
  return out;
}

std::string FirstText(const std::string& utf16) {
  // Steps by whole characters: in 41 00 00 00 the zeros at bytes 1 and 2 belong to different
  // characters, and the end is found at byte 2. Data without a terminator is shown whole.
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    if (utf16[i] == 0 && utf16[i + 1] == 0) return ToAnsi(utf16.substr(0, i));
  }
  return ToAnsi(utf16);
}

std::string MultiText(const std::string& utf16) {
  std::string out;
  const std::size_t n = utf16.size() & ~std::size_t{1};  // an odd last byte is no character
  std::size_t start = 0;
  // i runs up to n itself so that a last text without a terminator is still taken. For a, 0, b, 0,
  // 0 (n is 10) texts end at i = 2 and 6, then i == start at 8 stops the loop, giving a\0b.
  for (std::size_t i = 0; i <= n; i += 2) {
    if (i < n && (utf16[i] != 0 || utf16[i + 1] != 0)) continue;
    if (i == start) break;  // an empty text ends the list
    if (start > 0) out += "\\0";
    out += ToAnsi(utf16.substr(start, i - start));
    start = i + 2;
  }
  return out;
}

// A number as reg add reads it: blanks, an optional '+', then decimal digits, or hex digits when
// the text's second character is an x (as in 0x1f), and nothing else; at most max.
bool ParseNumber(const std::string& text, std::uint64_t max, std::uint64_t& n) {
  // Looks at the text as given, before blanks or '+' are skipped, so "0x1f" is hex but "+0x1f" is
  // read as decimal and refused at its x.
  const bool hex = text.size() > 1 && (text[1] == 'x' || text[1] == 'X');
  std::size_t i = 0;
  while (i < text.size() && (kwbase::IsBlank(text[i]) || text[i] == '\v' || text[i] == '\f')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  if (hex && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
  }
  const std::size_t first = i;
  n = 0;  // "" is 0
  for (; i < text.size(); ++i) {
    const int digit =
        hex ? kwbase::HexValue(text[i]) : (kwbase::IsDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) return false;
    const std::uint64_t base = hex ? 16 : 10;
    const auto d = static_cast<std::uint64_t>(digit);
    // Tested before multiplying, so n never wraps. With max 4294967295 and n 429496729, a next
    // digit 5 passes, while 6 lowers the limit to 429496728 and is refused.
    if (n > (max - d) / base) return false;
    n = n * base + d;
  }
  // Blanks, "+" or "0x" with no digit after them are refused; only the empty text may lack digits.
  return text.empty() || i > first;
}

DataError ParseMulti(const std::string& text, const std::optional<std::string>& separator,
                     std::string& raw) {
  const std::u16string units = AnsiToUtf16(text);
  const std::u16string sep = separator ? AnsiToUtf16(*separator) : u"\\0";
  std::u16string out;  // the texts, each ended by a zero
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units.compare(i, sep.size(), sep) == 0) {
      // One less than the separator's length, because the loop's own ++i takes the last step.
      i += sep.size() - 1;
      // Two separators in a row, or one at the start followed by more, leave an empty text
      // before others.
      if (!out.empty() && out.back() == u'\0') return DataError::kBadString;
      out += u'\0';
    } else {
      // out is a lone zero only when the text began with a separator. Text after that is refused,
      // but a separator on its own passes.
      if (out.size() == 1 && out.back() == u'\0') return DataError::kBadString;
      out += units[i];
    }
  }
  // A text that ends with a separator already has its zero, so "a\0" and "a" give the same data.
  if (!out.empty() && out.back() != u'\0') out += u'\0';  // the last text's end
  out += u'\0';                                           // the list's end
  raw = kwreg::Utf16LeBytes(out);
  return DataError::kOk;
}

}  // namespace

std::string TypeName(std::uint32_t type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN: return "REG_DWORD_BIG_ENDIAN";
    case REG_LINK: return "REG_LINK";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_RESOURCE_LIST: return "REG_RESOURCE_LIST";
    case REG_FULL_RESOURCE_DESCRIPTOR: return "REG_FULL_RESOURCE_DESCRIPTOR";
    case REG_RESOURCE_REQUIREMENTS_LIST: return "REG_RESOURCE_REQUIREMENTS_LIST";
    case REG_QWORD: return "REG_QWORD";
    // A type without a name here is shown as its number.
    default: return Hex(type);
  }
}

std::string DataText(std::uint32_t type, const std::string& data) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: return FirstText(data);
    case REG_MULTI_SZ: return MultiText(data);
    case REG_DWORD:
      if (data.size() == 4) return Hex(LittleEndian(data));
      break;
    case REG_DWORD_BIG_ENDIAN:
      // Reversing the bytes lets LittleEndian read them: 00 00 01 00 gives 0x100.
      if (data.size() == 4) return Hex(LittleEndian(std::string(data.rbegin(), data.rend())));
      break;
    case REG_QWORD:
      if (data.size() == 8) return Hex(LittleEndian(data));
      break;
    default: break;
  }
  // Numbers of the wrong size also end here, so their bytes are shown rather than a misleading
  // number.
  return HexBytes(data);
}

std::optional<std::uint32_t> ParseType(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = kwbase::ToUpperAscii(c);
  for (std::uint32_t type :
       {REG_SZ, REG_MULTI_SZ, REG_EXPAND_SZ, REG_DWORD, REG_QWORD, REG_BINARY, REG_NONE}) {
    // Comparing with TypeName keeps the names read and shown alike. Types outside the list, such
    // as REG_LINK, can be shown but not given.
    if (upper == TypeName(type)) return type;
  }
  return std::nullopt;
}

DataError ParseData(std::uint32_t type, const std::optional<std::string>& text,
                    const std::optional<std::string>& separator, std::string& raw) {
  const std::string given = text.value_or(std::string());
  switch (type) {
    case REG_DWORD:
    case REG_QWORD: {
      const bool quad = type == REG_QWORD;
      std::uint64_t n = 0;
      // text is tested itself because given is "" both for missing and for empty data: missing
      // data is refused, empty data is 0.
      if (!text || !ParseNumber(given, quad ? UINT64_MAX : UINT32_MAX, n)) {
        return DataError::kBadNumber;
      }
      raw.clear();
      // Lowest byte first: 12 as REG_DWORD becomes 0C 00 00 00.
      for (int i = 0; i < (quad ? 8 : 4); ++i) raw += static_cast<char>((n >> (8 * i)) & 0xFF);
      return DataError::kOk;
    }
    case REG_BINARY: {
      // An odd count gets a leading zero, so "123" becomes 01 23 and digits[i + 1] stays in range.
      std::string digits = given.size() % 2 != 0 ? "0" + given : given;
      raw.clear();
      for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = kwbase::HexValue(digits[i]);
        const int low = kwbase::HexValue(digits[i + 1]);
        if (high < 0 || low < 0) return DataError::kBadHex;
        raw += static_cast<char>(high * 16 + low);
      }
      return DataError::kOk;
    }
    case REG_MULTI_SZ: return ParseMulti(given, separator, raw);
    default:  // REG_SZ, REG_EXPAND_SZ, REG_NONE: the text and its terminator
      // The count is explicit because a "\0" literal would convert to an empty string. Missing
      // text stores just these two bytes.
      raw = kwreg::Utf16LeBytes(AnsiToUtf16(given)) + std::string(2, '\0');
      return DataError::kOk;
  }
}

}  // namespace kwregtool

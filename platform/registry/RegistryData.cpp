// Registry value data as the platform stores it, and the store's forms of it. Common code.
#include "platform/registry/RegistryData.h"

#include <utility>

namespace kwreg {

namespace {

void AppendUnit(std::string& out, std::uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

void AppendUtf8(std::string& out, std::uint32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

// The character at text[i] and the bytes it takes; a malformed start is U+FFFD taking one byte.
std::pair<std::uint32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = at(i);
  if (b < 0x80) return {b, 1};
  std::size_t need = 0;
  std::uint32_t u = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    need = 2;
    u = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 3;
    u = b & 0x0F;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 4;
    u = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return {kReplacement, 1};
  }
  if (text.size() - i < need || at(i + 1) < low || at(i + 1) > high) return {kReplacement, 1};
  for (std::size_t k = 1; k < need; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return {kReplacement, 1};
    u = (u << 6) | (at(i + k) & 0x3F);
  }
  return {u, need};
}

std::uint32_t UnitAt(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8);
}

// True when bytes are one UTF-16LE text and its terminator, and nothing else.
bool IsOneText(std::string_view bytes) {
  const std::size_t n = bytes.size() / 2;
  if (bytes.size() % 2 != 0 || n == 0 || UnitAt(bytes, n - 1) != 0) return false;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::uint32_t u = UnitAt(bytes, i);
    if (u == 0 || (u >= 0xDC00 && u <= 0xDFFF)) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 2 >= n || UnitAt(bytes, i + 1) < 0xDC00 || UnitAt(bytes, i + 1) > 0xDFFF) {
        return false;
      }
      ++i;
    }
  }
  return true;
}

}  // namespace

std::string Utf16LeFromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  for (std::size_t i = 0; i < utf8.size();) {
    auto [u, taken] = DecodeUtf8(utf8, i);
    i += taken;
    if (u >= 0x10000) {
      AppendUnit(out, 0xD800 + ((u - 0x10000) >> 10));
      AppendUnit(out, 0xDC00 + ((u - 0x10000) & 0x3FF));
    } else {
      AppendUnit(out, u);
    }
  }
  return out;
}

std::string Utf8FromUtf16Le(std::string_view bytes) {
  std::string out;
  const std::size_t n = bytes.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t u = UnitAt(bytes, i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && UnitAt(bytes, i + 1) >= 0xDC00 &&
        UnitAt(bytes, i + 1) <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (UnitAt(bytes, i + 1) - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = kReplacement;
    }
    AppendUtf8(out, u);
  }
  return out;
}

RegValue ValueFromRaw(std::string name, std::uint32_t type, std::string data) {
  if (type == kRegSz && IsOneText(data)) {
    std::string text = Utf8FromUtf16Le(std::string_view(data).substr(0, data.size() - 2));
    return RegValue::Text(std::move(name), std::move(text));
  }
  if (type == kRegDword && data.size() == 4) {
    RegValue value = RegValue::Dword(std::move(name), 0);
    value.data = std::move(data);
    return value;
  }
  return RegValue::Hex(std::move(name), type, std::move(data));
}

std::string RawDataOf(const RegValue& value) {
  if (value.form == RegForm::kText) return Utf16LeFromUtf8(value.data) + std::string(2, '\0');
  return value.data;
}

std::size_t RawSizeOf(const RegValue& value) {
  if (value.form != RegForm::kText) return value.data.size();
  return RawDataOf(value).size();
}

}  // namespace kwreg

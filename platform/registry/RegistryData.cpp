// Registry value data as the platform stores it, and the store's forms of it. Common code.
#include "platform/registry/RegistryData.h"

#include <utility>

#include "platform/text/Utf.h"

namespace kwreg {

namespace {

// Converts registry values between raw bytes and RegValue, and text between UTF-8 and UTF-16LE.
// Units are read low byte first through UnitAt, whose caller must keep 2 * i + 1 inside bytes.
// ValueFromRaw picks the form of incoming data and RawDataOf undoes that choice, so IsOneText lets
// through only text that survives the trip to UTF-8 and back unchanged. The functions share no
// state and may be called in any order.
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
      // The low half must come before the terminator: with n = 3, a high surrogate at i = 1 fails
      // because i + 2 reaches 3.
      if (i + 2 >= n || UnitAt(bytes, i + 1) < 0xDC00 || UnitAt(bytes, i + 1) > 0xDFFF) {
        return false;
      }
      ++i;
    }
  }
  return true;
}

}  // namespace

std::string Utf16LeBytes(std::u16string_view units) {
  std::string out(units.size() * 2, '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    out[2 * i] = static_cast<char>(units[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return out;
}

std::string Utf16LeFromUtf8(std::string_view utf8) {
  return Utf16LeBytes(kwtext::Utf8ToUtf16(utf8));
}

std::string Utf8FromUtf16Le(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(UnitAt(bytes, i));
  return kwtext::Utf16ToUtf8(units);
}

RegValue ValueFromRaw(std::string name, std::uint32_t type, std::string data) {
  if (type == kRegSz && IsOneText(data)) {
    std::string text = Utf8FromUtf16Le(std::string_view(data).substr(0, data.size() - 2));
    return RegValue::Text(std::move(name), std::move(text));
  }
  if (type == kRegDword && data.size() == 4) {
    RegValue value = RegValue::Dword(std::move(name), 0);
    // The bytes already have the little-endian layout that Dword builds, so they replace its four
    // zeros without being decoded.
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

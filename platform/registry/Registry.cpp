// TRegistry, common to every system: the error texts, the kinds of the value types, the
// platform's form of texts and numbers, and the members made of the per-OS ones (the kind and
// size of a value, binary data, expandable texts). What touches the registry itself is the per-OS
// half's (posix/Registry.cpp, win32/Registry.cpp).
#include "platform/registry/Registry.h"

#include <cstring>

#include "platform/registry/RegistryObject.h"
#include "platform/text/CodePage.h"

namespace kwreg {

// Converts between C++ values and the registry's byte form, and builds the simpler TRegistry
// members on that. Writers prepare the complete bytes first and pass them to WriteRawData; readers
// fetch through ReadRawData or GetDataInfo and judge the type by DataTypeOf. The Raise functions
// always throw, and the code after a call to them relies on it.
void RaiseSetFailed(const std::string& name) {
  throw ERegistryException("Failed to set data for '" + UpToZero(name) + "'");
}

void RaiseGetFailed(const std::string& name) {
  throw ERegistryException("Failed to get data for '" + UpToZero(name) + "'");
}

void RaiseBadType(const std::string& name) {
  throw ERegistryException("Invalid data type for '" + UpToZero(name) + "'");
}

TRegDataType DataTypeOf(std::uint32_t type) {
  switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    // ReadBinaryData accepts whatever lands here, so a type given a kind of its own would be
    // refused there.
    default: return rdUnknown;
  }
}

std::string TextData(const std::string& ansi) {
  const std::u16string text = AnsiToUtf16(UpToZero(ansi));
  std::string data;
  data.reserve(2 * text.size() + 2);
  for (const char16_t unit : text) {
    data += static_cast<char>(unit & 0xFF);
    data += static_cast<char>(unit >> 8);
  }
  // The terminator is a whole UTF-16 unit and counts in the size: "Hi" becomes 48 00 69 00 00 00,
  // six bytes, and an empty text two.
  return data + std::string(2, '\0');
}

std::string DwordData(std::uint32_t n) {
  std::string data(4, '\0');
  // Shifting gives the same order on any host: 0x12345678 is stored as 78 56 34 12.
  for (std::size_t i = 0; i < 4; ++i) data[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return data;
}

std::uint32_t DwordOf(std::string_view data) {
  std::uint32_t n = 0;
  // Runs from the highest byte used down to the first: 01 02 gives 0x0201. Missing high bytes
  // count as zero, and bytes after the fourth are ignored.
  for (std::size_t i = data.size() < 4 ? data.size() : 4; i-- > 0;) {
    // Without the unsigned cast, a byte above 127 could sign-extend and overwrite the bits already
    // gathered.
    n = (n << 8) | static_cast<unsigned char>(data[i]);
  }
  return n;
}

}  // namespace kwreg

TRegDataType TRegistry::GetDataType(const std::string& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.RegData : rdUnknown;
}

std::int32_t TRegistry::GetDataSize(const std::string& name) {
  TRegDataInfo info;
  // -1 tells a missing value from one that exists with no data, which gives 0.
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  WriteRawData(name, REG_EXPAND_SZ, kwreg::TextData(value));
}

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, std::int32_t bufSize) {
  // Must come before the conversion to size_t, where a negative size would become a huge one.
  if (bufSize < 0 || (buffer == nullptr && bufSize > 0)) kwreg::RaiseSetFailed(name);
  std::string bytes(static_cast<std::size_t>(bufSize), '\0');
  if (bufSize > 0) std::memcpy(bytes.data(), buffer, bytes.size());
  WriteRawData(name, REG_BINARY, bytes);
}

std::int32_t TRegistry::ReadBinaryData(const std::string& name, void* buffer,
                                       std::int32_t bufSize) {
  std::uint32_t type = 0;
  std::string data;
  if (!ReadRawData(name, type, data)) return 0;
  const TRegDataType kind = kwreg::DataTypeOf(type);
  // The sign test stands before the cast, since -1 as size_t would let any data pass as fitting.
  // An 8-byte REG_QWORD with bufSize 4 raises, and the buffer is still untouched then.
  if ((kind != rdBinary && kind != rdUnknown) || bufSize < 0 ||
      data.size() > static_cast<std::size_t>(bufSize) || (buffer == nullptr && !data.empty())) {
    kwreg::RaiseBadType(name);
  }
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  return static_cast<std::int32_t>(data.size());
}

// The shared pieces of the registry editor's text form: escaping and one value's lines.
#include "platform/registry/RegistryTextForm.h"

#include <cstdio>
#include <cstring>

#include "platform/text/CodePage.h"

namespace kwreg::textform {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

// The editor cuts a hex line once its length, continuation blanks included, reaches this.
constexpr std::size_t kHexLineCut = 77;

void AppendHexBytes(std::string& out, const RegValue& v, std::size_t column) {
  if (v.type == kRegBinary) {
    out += "hex:";
    column += 4;
  } else {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
    out.append(buf, static_cast<std::size_t>(n));
    column += static_cast<std::size_t>(n);
  }
  const std::size_t size = v.data.size();
  for (std::size_t i = 0; i < size; ++i) {
    const auto b = static_cast<unsigned char>(v.data[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    if (i + 1 == size) break;
    out += ',';
    column += 3;
    if (column >= kHexLineCut) {
      out += "\\\n  ";
      column = 2;
    }
  }
}

}  // namespace

std::size_t Utf16Length(std::string_view text) {
  std::size_t n = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;
  }
  return n;
}

void AppendEscaped(std::string& out, std::string_view s) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '\\' && c != '"' && c != '\r' && c != '\n') continue;
    out.append(s.data() + start, i - start);
    out += '\\';
    out += c == '\r' ? 'r' : c == '\n' ? 'n' : c;
    start = i + 1;
  }
  out.append(s.data() + start, s.size() - start);
}

void AppendValueLines(std::string& out, const RegValue& v) {
  const std::size_t lineStart = out.size();
  if (v.name.empty()) {
    out += '@';
  } else {
    out += '"';
    AppendEscaped(out, v.name);
    out += '"';
  }
  out += '=';
  if (v.form == RegForm::kText) {
    out += '"';
    AppendEscaped(out, v.data);
    out += '"';
  } else if (v.form == RegForm::kDword && v.data.size() == 4) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
      n = (n << 8) | static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
    out += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(n >> shift) & 15];
  } else {
    AppendHexBytes(out, v, Utf16Length(std::string_view(out).substr(lineStart)));
  }
  out += '\n';
}

std::string Utf16LeBytes(std::string_view text, unsigned codePage) {
  if (text.empty()) return std::string();
  const int count = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, 0, text.data(), count, nullptr, 0);
  if (units <= 0) return std::string();
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  if (MultiByteToWideChar(codePage, 0, text.data(), count, wide.data(), units) != units) {
    return std::string();
  }
  std::string out(wide.size() * 2, '\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    out[2 * i] = static_cast<char>(wide[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(wide[i] >> 8);
  }
  return out;
}

bool Utf8FromUtf16Le(std::string_view bytes, std::string& out) {
  std::u16string wide(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  out.clear();
  if (wide.empty()) return true;
  const int units = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  out.resize(static_cast<std::size_t>(size));
  return WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), size, nullptr, nullptr) ==
         size;
}

bool KeptLineMayContinue(std::string_view line) {
  return line.find('\\') != std::string_view::npos;
}

}  // namespace kwreg::textform

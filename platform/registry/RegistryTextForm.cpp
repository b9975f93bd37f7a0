// The shared pieces of the registry editor's text form: escaping and one value's lines.
#include "platform/registry/RegistryTextForm.h"

#include <cstdio>

namespace kwreg::textform {

namespace {

// Writes one registry value as text: its name or `@`, `=`, then a quoted string, a dword or a list
// of hex bytes. Everything is appended to the caller's string, so the hex writer must be told the
// column its line has reached in order to cut it.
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
    // The last byte takes neither comma nor cut; empty data leaves just the prefix.
    if (i + 1 == size) break;
    out += ',';
    column += 3;
    // After `"Count"=hex:` (12 columns) the cut follows byte 22 (12 + 66 = 78); continuation lines
    // hold 25 (2 + 75 = 77).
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
    // Continuation bytes add nothing; a four-byte lead counts twice, for its surrogate pair.
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;
  }
  return n;
}

void AppendEscaped(std::string& out, std::string_view s) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // A raw line break would split the value's line, so CR and LF become `\r` and `\n`.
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
    // Data of any other size falls through to hex, keeping its bytes.
    out += '"';
  } else if (v.form == RegForm::kDword && v.data.size() == 4) {
    std::uint32_t n = 0;
    // Stored low byte first: 0C 00 00 00 gives `dword:0000000c`.
    for (int i = 3; i >= 0; --i)
      n = (n << 8) | static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
    out += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(n >> shift) & 15];
  } else {
    AppendHexBytes(out, v, Utf16Length(std::string_view(out).substr(lineStart)));
  }
  out += '\n';
}

bool KeptLineMayContinue(std::string_view line) {
  // A backslash anywhere counts, not just a trailing one.
  return line.find('\\') != std::string_view::npos;
}

}  // namespace kwreg::textform

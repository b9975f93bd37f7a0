// RegHive: the in-memory keys and values of one root, name folding, and the registry editor's
// text form (writing and parsing). Portable: no system calls here.
#include "platform/registry/RegistryHive.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace kwreg {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// The map key of a path: folded, with a zero byte between steps, so that a key's subtree sorts
// right after it and before any sibling whose name merely begins with the same letters.
std::string SortKey(std::string_view path) {
  std::string key = FoldName(path);
  for (char& c : key) {
    if (c == '\\') c = '\0';
  }
  return key;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 1 to maxDigits hex digits as the whole of s.
bool ParseHexNumber(std::string_view s, std::size_t maxDigits, std::uint32_t& out) {
  if (s.empty() || s.size() > maxDigits) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  out = v;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Appends s with \\ \" \r \n escaped. strcspn finds the next special byte quickly; it also stops
// at a zero byte, which is copied as it is.
void AppendEscaped(std::string& out, const std::string& s) {
  const char* p = s.c_str();
  const char* end = p + s.size();
  while (p < end) {
    std::size_t plain = std::strcspn(p, "\\\"\r\n");
    out.append(p, plain);
    p += plain;
    if (p >= end) return;
    char c = *p++;
    if (c == '\0') {
      out += c;
      continue;
    }
    out += '\\';
    out += c == '\r' ? 'r' : c == '\n' ? 'n' : c;
  }
}

// Reads a quoted text whose opening quote is at line[start]; on success next is the index after
// the closing quote.
bool ParseQuoted(std::string_view line, std::size_t start, std::string& out, std::size_t& next,
                 std::string& what) {
  out.clear();
  for (std::size_t i = start + 1; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      next = i + 1;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 >= line.size()) break;
    char e = line[++i];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default: what = std::string("unknown escape \\") + e + " in quoted text"; return false;
    }
  }
  what = "unterminated quoted text";
  return false;
}

// Reads the comma-separated hex bytes of a value.
bool ParseHexBytes(std::string_view body, std::string& out, std::string& what) {
  out.clear();
  body = TrimBlanks(body);
  if (body.empty()) return true;
  std::size_t pos = 0;
  while (pos <= body.size()) {
    std::size_t comma = body.find(',', pos);
    std::string_view token =
        TrimBlanks(body.substr(pos, comma == std::string_view::npos ? body.npos : comma - pos));
    bool last = comma == std::string_view::npos;
    if (token.empty()) {
      if (last && pos > 0) return true;  // a trailing comma
      what = "empty byte in hex data";
      return false;
    }
    std::uint32_t v = 0;
    if (!ParseHexNumber(token, 2, v)) {
      what = "bad byte \"" + std::string(token) + "\" in hex data";
      return false;
    }
    out += static_cast<char>(v);
    if (last) return true;
    pos = comma + 1;
  }
  return true;
}

void AppendHexValue(std::string& out, const RegValue& v, std::size_t lineStart) {
  char buf[32];
  if (v.type == kRegBinary) {
    out += "hex:";
  } else {
    std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
    out += buf;
  }
  std::size_t col = out.size() - lineStart;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < v.data.size(); ++i) {
    auto b = static_cast<unsigned char>(v.data[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    col += 2;
    if (i + 1 < v.data.size()) {
      out += ',';
      ++col;
      if (col > 76) {  // at most 80 columns with the backslash, as the registry editor wraps
        out += "\\\n  ";
        col = 2;
      }
    }
  }
}

// A key's text after "[" and the root's name: the rest of its key line, its values, a blank line.
std::string KeyText(const RegKey& key) {
  std::string out;
  if (!key.path.empty()) {
    out += '\\';
    out += key.path;
  }
  out += "]\n";
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const RegValue& v : key.Values()) {
    std::size_t lineStart = out.size();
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
      AppendHexValue(out, v, lineStart);
    }
    out += '\n';
  }
  out += '\n';
  return out;
}

}  // namespace

RegValue RegValue::Text(std::string name, std::string text) {
  return RegValue{std::move(name), kRegSz, RegForm::kText, std::move(text)};
}

RegValue RegValue::Dword(std::string name, std::uint32_t value) {
  std::string data(4, '\0');
  for (int i = 0; i < 4; ++i)
    data[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return RegValue{std::move(name), kRegDword, RegForm::kDword, std::move(data)};
}

RegValue RegValue::Hex(std::string name, std::uint32_t type, std::string bytes) {
  return RegValue{std::move(name), type, RegForm::kHex, std::move(bytes)};
}

const RegValue* RegKey::Find(std::string_view name) const {
  auto it = byName_.find(FoldName(name));
  return it == byName_.end() ? nullptr : &values_[it->second];
}

std::string FoldName(std::string_view name) {
  std::string out(name);
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
      continue;
    }
    if (i + 1 >= n) break;
    auto d = static_cast<unsigned char>(out[i + 1]);
    if (d < 0x80 || d > 0xBF) continue;         // not followed by a continuation byte
    if (c == 0xC3 && d <= 0x9E && d != 0x97) {  // U+00C0..U+00DE but U+00D7
      out[i + 1] = static_cast<char>(d + 0x20);
    } else if (c == 0xCE && d >= 0x91 && d <= 0xA9 && d != 0xA2) {  // U+0391..U+03A9
      if (d <= 0x9F) {
        out[i + 1] = static_cast<char>(d + 0x20);
      } else {
        out[i] = static_cast<char>(0xCF);
        out[i + 1] = static_cast<char>(d - 0x20);
      }
    } else if (c == 0xD0 && d <= 0xAF) {  // U+0400..U+042F
      if (d <= 0x8F) {
        out[i] = static_cast<char>(0xD1);
        out[i + 1] = static_cast<char>(d + 0x10);
      } else if (d <= 0x9F) {
        out[i + 1] = static_cast<char>(d + 0x20);
      } else {
        out[i] = static_cast<char>(0xD1);
        out[i + 1] = static_cast<char>(d - 0x20);
      }
    } else {
      continue;
    }
    ++i;
  }
  return out;
}

bool IsValidKeyPath(std::string_view path) {
  if (path.empty()) return false;
  bool stepEmpty = true;
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      if (stepEmpty) return false;
      stepEmpty = true;
      continue;
    }
    if (c < 0x20 || c == 0x7F) return false;
    stepEmpty = false;
  }
  return !stepEmpty;
}

RegHive::RegHive() { keys_.emplace(std::string(), RegKey{}); }

const RegKey* RegHive::FindKey(std::string_view path) const {
  auto it = keys_.find(SortKey(path));
  return it == keys_.end() ? nullptr : &it->second;
}

RegKey& RegHive::EnsureKey(std::string_view path) {
  std::string sortKey = SortKey(path);
  auto it = keys_.find(sortKey);
  if (it != keys_.end()) return it->second;
  std::size_t cut = path.rfind('\\');
  std::string display;
  if (cut != std::string_view::npos) {
    display = EnsureKey(path.substr(0, cut)).path;
    display += '\\';
    display += path.substr(cut + 1);
  } else {
    display = std::string(path);
  }
  RegKey key;
  key.path = std::move(display);
  return keys_.emplace(std::move(sortKey), std::move(key)).first->second;
}

void RegHive::SetValue(std::string_view path, RegValue value) {
  RegKey& key = EnsureKey(path);
  key.textValid_ = false;
  std::string folded = FoldName(value.name);
  auto it = key.byName_.find(folded);
  if (it != key.byName_.end()) {
    RegValue& old = key.values_[it->second];
    old.type = value.type;
    old.form = value.form;
    old.data = std::move(value.data);
    return;
  }
  key.byName_.emplace(std::move(folded), key.values_.size());
  key.values_.push_back(std::move(value));
}

bool RegHive::DeleteValue(std::string_view path, std::string_view name) {
  auto kit = keys_.find(SortKey(path));
  if (kit == keys_.end()) return false;
  RegKey& key = kit->second;
  auto it = key.byName_.find(FoldName(name));
  if (it == key.byName_.end()) return false;
  std::size_t place = it->second;
  key.textValid_ = false;
  key.values_.erase(key.values_.begin() + static_cast<std::ptrdiff_t>(place));
  key.byName_.erase(it);
  for (auto& entry : key.byName_) {
    if (entry.second > place) --entry.second;
  }
  return true;
}

std::vector<const RegKey*> RegHive::Keys() const {
  std::vector<const RegKey*> out;
  out.reserve(keys_.size());
  for (const auto& entry : keys_) out.push_back(&entry.second);
  return out;
}

std::string RegHive::Serialize(std::string_view rootName) {
  std::size_t size = kHeader.size() + 2;
  for (auto& entry : keys_) {
    RegKey& key = entry.second;
    if (!key.textValid_) {
      key.text_ = KeyText(key);
      key.textValid_ = true;
    }
    size += 1 + rootName.size() + key.text_.size();
  }
  std::string out;
  out.reserve(size);
  out += kHeader;
  out += "\n\n";
  for (const auto& entry : keys_) {
    out += '[';
    out += rootName;
    out += entry.second.text_;
  }
  return out;
}

bool RegHive::Parse(std::string_view text, std::string_view rootName, RegHive& out,
                    RegParseError& error) {
  out = RegHive();
  std::size_t pos = 0;
  int lineNo = 0;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  };
  auto fail = [&](std::string what) {
    error.line = lineNo;
    error.what = std::move(what);
    return false;
  };

  std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) {
    lineNo = 1;
    for (std::size_t i = 0; i < zero; ++i) lineNo += text[i] == '\n';
    return fail("zero byte in the file");
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  std::string_view line;
  if (!nextLine(line)) {
    lineNo = 1;
    return fail("missing header \"" + std::string(kHeader) + "\"");
  }
  if (TrimBlanks(line) != kHeader) {
    return fail("missing header \"" + std::string(kHeader) + "\"");
  }

  std::string current;
  bool haveKey = false;
  std::string name, data, what;
  while (nextLine(line)) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 2) return fail("key line without closing ]");
      std::string_view inner = line.substr(1, line.size() - 2);
      if (!inner.empty() && inner.front() == '-') {
        return fail("key deletion lines are not allowed in a store file");
      }
      if (!StartsWithNoCase(inner, rootName) ||
          (inner.size() > rootName.size() && inner[rootName.size()] != '\\')) {
        return fail("key outside " + std::string(rootName));
      }
      std::string_view rest = inner.substr(rootName.size());
      if (!rest.empty()) {
        rest.remove_prefix(1);
        if (!IsValidKeyPath(rest)) return fail("bad key path");
      }
      current = std::string(rest);
      out.EnsureKey(current);
      haveKey = true;
      continue;
    }

    if (line.front() != '"' && line.front() != '@') {
      return fail("not a key, a value or a comment");
    }
    std::size_t at = 0;
    if (line.front() == '@') {
      name.clear();
      at = 1;
    } else if (!ParseQuoted(line, 0, name, at, what)) {
      return fail(what);
    }
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size() || line[at] != '=') return fail("expected = after the value name");
    ++at;
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::string_view rhs = line.substr(at);
    if (!haveKey) return fail("value before any key");

    if (!rhs.empty() && rhs.front() == '"') {
      std::size_t next = 0;
      if (!ParseQuoted(rhs, 0, data, next, what)) return fail(what);
      if (!TrimBlanks(rhs.substr(next)).empty()) return fail("text after the quoted value");
      out.SetValue(current, RegValue::Text(name, data));
    } else if (!rhs.empty() && rhs.front() == '-') {
      return fail("value deletions are not allowed in a store file");
    } else if (StartsWithNoCase(rhs, "dword:")) {
      std::uint32_t v = 0;
      if (!ParseHexNumber(rhs.substr(6), 8, v)) return fail("bad dword data");
      out.SetValue(current, RegValue::Dword(name, v));
    } else if (StartsWithNoCase(rhs, "hex")) {
      std::string_view rest = rhs.substr(3);
      std::uint32_t type = kRegBinary;
      if (!rest.empty() && rest.front() == '(') {
        std::size_t close = rest.find(')');
        if (close == std::string_view::npos ||
            !ParseHexNumber(rest.substr(1, close - 1), 8, type)) {
          return fail("bad type in hex(N)");
        }
        rest.remove_prefix(close + 1);
      }
      if (rest.empty() || rest.front() != ':') return fail("expected : after hex");
      rest.remove_prefix(1);
      std::string body;
      for (;;) {
        rest = TrimBlanks(rest);
        bool more = !rest.empty() && rest.back() == '\\';
        if (more) rest.remove_suffix(1);
        body += rest;
        if (!more) break;
        if (!nextLine(rest)) return fail("hex data continues past the end of the file");
      }
      if (!ParseHexBytes(body, data, what)) return fail(what);
      out.SetValue(current, RegValue::Hex(name, type, data));
    } else {
      return fail("unknown value data");
    }
  }
  return true;
}

}  // namespace kwreg

// The reader of registry files (RegHive::Parse): the encodings the registry editor reads, its
// grammar line by line, and the lines it skips, which are kept as they stand. The grammar table
// in docs/registry-store.md says, for every kind of line, what the editor does and what this
// reader does. Portable: no system calls here (conversions go through platform/text).
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Ascii.h"
#include "platform/registry/RegistryData.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryTextForm.h"
#include "platform/text/CodePage.h"

namespace kwreg {

namespace {

using kwbase::IsSpaceOrTab;

std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && IsSpaceOrTab(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimBlanks(std::string_view s) {
  s = SkipBlanks(s);
  while (!s.empty() && IsSpaceOrTab(s.back())) s.remove_suffix(1);
  return s;
}

// True when s, after blanks, is empty or a comment.
bool EndsHere(std::string_view s) {
  s = SkipBlanks(s);
  return s.empty() || s.front() == ';';
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (kwbase::ToLowerAscii(s[i]) != kwbase::ToLowerAscii(prefix[i])) return false;
  }
  return true;
}

// Reads 1 to maxDigits hex digits as the whole of s.
bool ParseHexNumber(std::string_view s, std::size_t maxDigits, std::uint32_t& out) {
  if (s.empty() || s.size() > maxDigits) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    const int d = kwbase::HexValue(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  out = v;
  return true;
}

// True when s is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
// Runs of ASCII are passed eight bytes at a time.
bool IsUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char b = *p;
    if (b < 0x80) {
      ++p;
      continue;
    }
    std::size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) <= need) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i <= need; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += need + 1;
  }
  return true;
}

// The lines of a text, ended by LF, CR LF or a lone CR (as the registry editor ends them), with
// room to give one line back.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (pushedBack_) {
      pushedBack_ = false;
      line = last_;
      return true;
    }
    if (pos_ >= text_.size()) return false;
    const char* start = text_.data() + pos_;
    // The next LF is looked for again only once the lines have passed it, so that a text of CR
    // line ends is not searched to its end for every line.
    if (lf_ == kUnknown || lf_ < pos_) {
      const void* found = std::memchr(start, '\n', text_.size() - pos_);
      lf_ = found != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data())
                : text_.size();
    }
    const bool haveLf = lf_ < text_.size();
    std::size_t end = lf_ - pos_;
    const void* cr = std::memchr(start, '\r', end);
    std::size_t next = end + 1;
    if (cr != nullptr) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
      next = at + 1 == end && haveLf ? end + 1 : at + 1;
      end = at;
    }
    line = std::string_view(start, end);
    pos_ += next;
    ++number_;
    last_ = line;
    return true;
  }
  // The line Next gave last is given again by the next call.
  void PushBack() { pushedBack_ = true; }
  int Number() const { return number_; }

 private:
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t lf_ = kUnknown;  // where the next LF is (the text's size: none)
  int number_ = 0;
  std::string_view last_;
  bool pushedBack_ = false;
};

// Reads a quoted text whose opening quote is s[0]: \\ \" \n \r stand for themselves, any other
// escaped character for that character (as the editor reads it). rest is what follows the
// closing quote. False, with what set, for an unterminated text or \0.
bool ParseQuoted(std::string_view s, std::string& out, std::string_view& rest, std::string& what,
                 bool* plain = nullptr) {
  out.clear();
  std::size_t i = 1;
  for (;;) {
    std::size_t stop = i;
    while (stop < s.size() && s[stop] != '"' && s[stop] != '\\') ++stop;
    if (stop == s.size()) break;
    out.append(s.data() + i, stop - i);
    if (s[stop] == '"') {
      rest = s.substr(stop + 1);
      return true;
    }
    if (stop + 1 >= s.size()) break;
    const char e = s[stop + 1];
    if (e == '0') {
      what = "\\0 in a quoted text (the registry editor stops reading the file there)";
      return false;
    }
    out += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    if (plain != nullptr && e != 'n' && e != 'r' && e != '"' && e != '\\') *plain = false;
    i = stop + 2;
  }
  what = "an unterminated quoted text";
  return false;
}

// Reads a comma-separated list of hex bytes (each one or two digits) onto out. more says that
// the list goes on on the next line (a backslash after the last byte, with or without a comma
// before it; after the backslash only blanks and a comment). A comment may end the list.
bool ParseHexList(std::string_view s, std::string& out, bool& more, std::string& what) {
  more = false;
  for (;;) {
    s = SkipBlanks(s);
    if (s.empty() || s.front() == ';') return true;
    if (s.front() == '\\') {
      if (!EndsHere(s.substr(1))) break;
      more = true;
      return true;
    }
    std::size_t digits = 0;
    while (digits < s.size() && kwbase::IsHexDigit(s[digits])) ++digits;
    std::uint32_t byte = 0;
    if (!ParseHexNumber(s.substr(0, digits), 2, byte)) break;
    out += static_cast<char>(byte);
    s.remove_prefix(digits);
    if (!s.empty() && s.front() == ',') {
      s.remove_prefix(1);
      continue;
    }
    s = SkipBlanks(s);
    if (s.empty() || s.front() == ';' || s.front() == '\\') continue;
    break;
  }
  what = "bad hex data";
  return false;
}

// What a value line holds.
struct ValueLine {
  enum class Kind { kValue, kDeletion, kBad } kind = Kind::kBad;
  RegValue value;
  std::string what;                     // kBad: why
  std::vector<std::string_view> lines;  // the lines it took (more than one for continued hex)
  // kValue: the line is a text or dword value exactly as Serialize writes it (hex data is not
  // judged here).
  bool asWritten = false;
};

// Reads the value line that begins line (after its leading blanks), taking the continuation
// lines of a hex list from lines. A continuation line that is no hex list ends the value (which
// then is bad) and is given back to lines, to be read as a line of its own.
void ReadValueLine(std::string_view first, std::string_view line, Lines& lines, bool regedit4,
                   ValueLine& out) {
  out.kind = ValueLine::Kind::kBad;
  out.asWritten = false;
  out.lines.assign(1, first);
  out.value = RegValue{};
  bool plain = first.size() == line.size();  // no blank before the line
  std::string_view rest;
  if (line.front() == '@') {
    rest = line.substr(1);
  } else if (!ParseQuoted(line, out.value.name, rest, out.what, &plain)) {
    return;
  } else if (out.value.name.empty()) {
    plain = false;  // "" is written @
  }
  // As written: '=' right after the name and the data right after the '='.
  plain = plain && rest.size() > 1 && rest[0] == '=';
  rest = SkipBlanks(rest);
  if (rest.empty() || rest.front() != '=') {
    out.what = "no = after the value name";
    return;
  }
  const char* dataStart = rest.data() + 1;
  rest = SkipBlanks(rest.substr(1));
  plain = plain && rest.data() == dataStart;
  if (!rest.empty() && rest.front() == '"') {
    std::string_view after;
    if (!ParseQuoted(rest, out.value.data, after, out.what, &plain)) return;
    if (!EndsHere(after)) {
      out.what = "text after the closing quote";
      return;
    }
    out.value.type = kRegSz;
    out.value.form = RegForm::kText;
    out.kind = ValueLine::Kind::kValue;
    out.asWritten = plain && after.empty();
    return;
  }
  if (!rest.empty() && rest.front() == '-') {
    if (!EndsHere(rest.substr(1))) {
      out.what = "text after =-";
      return;
    }
    out.kind = ValueLine::Kind::kDeletion;
    return;
  }
  if (rest.substr(0, 6) == "dword:") {
    rest = SkipBlanks(rest.substr(6));
    std::size_t digits = 0;
    while (digits < rest.size() && kwbase::IsHexDigit(rest[digits])) ++digits;
    std::uint32_t n = 0;
    if (!ParseHexNumber(rest.substr(0, digits), 8, n) || !EndsHere(rest.substr(digits))) {
      out.what = "bad dword data (1 to 8 hex digits)";
      return;
    }
    out.value = RegValue::Dword(std::move(out.value.name), n);
    out.kind = ValueLine::Kind::kValue;
    out.asWritten =
        plain && digits == 8 && rest.size() == 8 && rest.data() == dataStart + 6 &&
        std::all_of(rest.begin(), rest.end(), [](char c) { return c < 'A' || c > 'F'; });
    return;
  }
  if (rest.substr(0, 3) != "hex") {
    out.what = "unknown value data";
    return;
  }
  rest.remove_prefix(3);
  std::uint32_t type = kRegBinary;
  if (!rest.empty() && rest.front() == '(') {
    const std::size_t close = rest.find(')');
    if (close == std::string_view::npos || !ParseHexNumber(rest.substr(1, close - 1), 8, type)) {
      out.what = "bad type in hex(N)";
      return;
    }
    rest.remove_prefix(close + 1);
  }
  if (rest.empty() || rest.front() != ':') {
    out.what = "no : after hex";
    return;
  }
  std::string& data = out.value.data;
  bool more = false;
  if (!ParseHexList(rest.substr(1), data, more, out.what)) return;
  while (more) {
    std::string_view next;
    if (!lines.Next(next)) break;  // the end of the file ends the list, as in the editor
    std::string_view body = SkipBlanks(next);
    if (body.empty()) {
      out.what = "a continued hex list that ends at a blank line";
      return;
    }
    if (body.front() == ';') {  // a comment line inside the list
      out.lines.push_back(next);
      continue;
    }
    std::string what;
    if (!ParseHexList(body, data, more, what)) {
      lines.PushBack();
      out.what = "a continued hex list that goes on into a line of no hex data";
      return;
    }
    out.lines.push_back(next);
  }
  if (regedit4 && (type == kRegSz || type == kRegExpandSz || type == kRegMultiSz)) {
    data = Utf16LeBytes(AnsiToUtf16(data));  // REGEDIT4 holds these in the ANSI code page
  }
  out.value.type = type;
  out.value.form = RegForm::kHex;
  out.kind = ValueLine::Kind::kValue;
}

// The path of a key line after its root and the backslash, as the editor normalises it: empty
// steps and a trailing backslash are dropped.
void NormalisedPath(std::string_view path, std::string& out) {
  out.clear();
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t cut = path.find('\\', start);
    if (cut == std::string_view::npos) cut = path.size();
    if (cut > start) {
      if (!out.empty()) out += '\\';
      out.append(path.data() + start, cut - start);
    }
    start = cut + 1;
  }
}

}  // namespace

bool RegHive::Parse(std::string_view text, std::string_view rootName, RegHive& out,
                    RegParseError& error, RegReadReport* report) {
  return Parse(text, nullptr, rootName, out, error, report);
}

bool RegHive::Parse(const std::shared_ptr<const std::string>& text, std::string_view rootName,
                    RegHive& out, RegParseError& error, RegReadReport* report) {
  return Parse(std::string_view(*text), text, rootName, out, error, report);
}

bool RegHive::Parse(std::string_view text, const std::shared_ptr<const std::string>& owner,
                    std::string_view rootName, RegHive& out, RegParseError& error,
                    RegReadReport* report) {
  out = RegHive();
  RegReadReport ignored;
  RegReadReport& rep = report != nullptr ? *report : ignored;
  rep.encoding = RegEncoding::kUtf8;
  rep.regedit4 = false;
  rep.skipped.clear();
  rep.operations.clear();
  auto fail = [&](int line, std::string what) {
    error.line = line;
    error.what = std::move(what);
    return false;
  };

  // The encoding: a byte-order mark, else 8-bit text whose header says which.
  std::string converted;
  bool eightBit = false;
  if (text.substr(0, 2) == "\xFF\xFE") {
    converted = Utf8FromUtf16Le(text.substr(2));
    text = converted;
    rep.encoding = RegEncoding::kUtf16Le;
  } else if (text.substr(0, 2) == "\xFE\xFF") {
    return fail(1,
                "UTF-16 big-endian text: the registry editor reads UTF-16 only little-endian "
                "(iconv -f UTF-16BE -t UTF-16LE, with the byte-order mark FF FE first)");
  } else if (text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0')) {
    return fail(1,
                "UTF-16 text without a byte-order mark: the registry editor does not read it "
                "(put FF FE before it, or convert it with iconv -f UTF-16LE -t UTF-8)");
  } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
    rep.encoding = RegEncoding::kUtf8Bom;
  } else {
    eightBit = true;
  }
  {
    Lines first(text);
    std::string_view header;
    first.Next(header);
    header = TrimBlanks(header);
    if (header == textform::kHeader4) {
      rep.regedit4 = true;
    } else if (header != textform::kHeader) {
      return fail(1, "not a registry file: its first line is neither \"" +
                         std::string(textform::kHeader) + "\" nor \"REGEDIT4\"");
    }
  }
  // 8-bit text is UTF-8 when it is valid UTF-8 (also after a UTF-8 byte-order mark) and has the
  // version 5 header; else it is text of the ANSI code page.
  const bool utf8Mark = rep.encoding == RegEncoding::kUtf8Bom;
  if ((eightBit && rep.regedit4) || ((eightBit || utf8Mark) && !IsUtf8(text))) {
    if (GetACP() != CP_UTF8) {
      converted = AnsiToUtf8(std::string(text));
      if (converted.empty() && !text.empty()) {
        return fail(1, "text in code page " + std::to_string(GetACP()) + " cannot be converted");
      }
      text = converted;
    }
    rep.encoding = rep.regedit4 ? RegEncoding::kAnsi : RegEncoding::kAnsiFallback;
  }

  Lines lines(text);
  std::string_view line;
  lines.Next(line);  // the header
  // Whether the text read is the owner's own (then the hive keeps the owner, not a copy), and
  // where in it.
  const bool shared = owner != nullptr && text.data() >= owner->data() &&
                      text.data() + text.size() <= owner->data() + owner->size();
  const std::size_t base = shared ? static_cast<std::size_t>(text.data() - owner->data()) : 0;

  enum class Mode { kKey, kNoKey };
  Mode mode = Mode::kNoKey;
  std::size_t current = 0;                    // mode kKey: the key the values go to
  std::size_t lastTaken = std::string::npos;  // the last key line taken: blocks go after it
  bool blockNamed = false;                    // the line that began the key-less stretch was named
  std::string previousPath;  // the last key line's path and the places of its steps
  std::vector<std::size_t> previousPlaces;
  ValueLine value;
  std::string keyPath;  // the key line's path, normalised

  auto note = [&](int lineNo, std::string what) {
    rep.skipped.push_back(RegLineNote{lineNo, std::move(what)});
  };
  auto operation = [&](RegOperation::Kind kind, std::string path, RegValue v) {
    if (rep.wantOperations) {
      rep.operations.push_back(RegOperation{kind, std::move(path), std::move(v), lines.Number()});
    }
  };
  // Keeps a line where the reader is: among the current key's values, else after the last key
  // taken (or before every key).
  // The section of the key being read, while it is exactly as Serialize writes it (so that a
  // rewrite copies it instead of making it again): its key line, its values, one blank line.
  std::size_t candidate = std::string::npos;  // the key whose section that is
  std::size_t candidateBegin = 0;
  std::size_t candidateEnd = 0;  // after its blank line, once that was read
  std::size_t standing = 0;      // keys whose section stands for them
  std::string canonical;         // one value as Serialize writes it
  bool rootLineSeen = false;
  auto offsetOf = [&](std::string_view l) {
    return static_cast<std::size_t>(l.data() - text.data());
  };
  auto endsInLf = [&](std::string_view l) {
    const std::size_t end = offsetOf(l) + l.size();
    return end < text.size() && text[end] == '\n';
  };
  auto closeSection = [&] {
    if (candidate != std::string::npos && candidateEnd != 0) {
      out.keys_[candidate].sourceBegin_ = base + candidateBegin;
      out.keys_[candidate].sourceEnd_ = base + candidateEnd;
      ++standing;
    }
    candidate = std::string::npos;
  };

  auto keep = [&](std::string_view kept) {
    if (mode == Mode::kKey) {
      RegKey& key = out.keys_[current];
      key.kept_.push_back(RegKeptLine{std::string(kept), key.values_.size()});
      key.Touch();
      if (candidate == current) candidate = std::string::npos;
    } else if (lastTaken == std::string::npos) {
      out.preamble_.emplace_back(kept);
    } else {
      out.keys_[lastTaken].block_.emplace_back(kept);
      out.keys_[lastTaken].Touch();
      if (candidate == lastTaken) candidate = std::string::npos;
    }
  };
  // True when line is the key line Serialize writes for the key at place.
  auto isKeyLineOf = [&](std::string_view l, std::size_t place) {
    if (l.size() < rootName.size() + 2 || l.front() != '[' || l.back() != ']') return false;
    std::string_view p = l.substr(1, l.size() - 2);
    while (place != 0) {
      const std::string& name = out.keys_[place].name_;
      if (p.size() < name.size() + 1 || p.substr(p.size() - name.size()) != name ||
          p[p.size() - name.size() - 1] != '\\') {
        return false;
      }
      p.remove_suffix(name.size() + 1);
      place = out.keys_[place].parent_;
    }
    return p == rootName;
  };
  // A key line that is not taken: it and the lines under it belong to no key.
  auto notTaken = [&](std::string_view kept, std::string what) {
    mode = Mode::kNoKey;
    keep(kept);
    note(lines.Number(), std::move(what) + ", with the lines under it");
    blockNamed = true;
  };
  // The key at path (normalised and valid), the steps it shares with the previous key line
  // found again without a lookup.
  auto takeKey = [&](const std::string& path) {
    std::size_t place = 0;
    std::size_t depth = 0;
    std::size_t pos = 0;
    // The steps path shares, byte for byte, with the previous key line.
    while (depth < previousPlaces.size()) {
      std::size_t cut = path.find('\\', pos);
      if (cut == std::string::npos) cut = path.size();
      std::size_t prevCut = previousPath.find('\\', pos);
      if (prevCut == std::string::npos) prevCut = previousPath.size();
      if (cut != prevCut || path.compare(pos, cut - pos, previousPath, pos, cut - pos) != 0) break;
      place = previousPlaces[depth++];
      pos = cut + 1;
      if (cut == path.size()) break;
    }
    previousPlaces.resize(depth);
    while (pos < path.size()) {
      std::size_t cut = path.find('\\', pos);
      if (cut == std::string::npos) cut = path.size();
      place = out.EnsureBelow(place, std::string_view(path).substr(pos, cut - pos));
      previousPlaces.push_back(place);
      pos = cut + 1;
    }
    previousPath = path;
    return place;
  };

  while (lines.Next(line)) {
    const std::string_view body = SkipBlanks(line);
    if (body.empty()) {
      if (candidate != std::string::npos && candidateEnd == 0) {
        if (line.empty() && endsInLf(line)) {
          candidateEnd = offsetOf(line) + 1;
        } else {
          candidate = std::string::npos;
        }
      }
      continue;
    }
    if (candidate != std::string::npos && candidateEnd != 0) {
      if (body.front() == '[') {
        closeSection();
      } else {
        candidate = std::string::npos;
      }
    }
    if (line.find('\0') != std::string_view::npos) {
      keep(line);
      note(lines.Number(), "a zero byte (the registry editor stops reading the file there)");
      continue;
    }

    if (body.front() == '[') {
      const std::size_t close = body.rfind(']');
      if (close == std::string_view::npos) {
        keep(line);
        note(lines.Number(), "a key line without its closing ]");
        continue;
      }
      if (body.size() > 1 && IsSpaceOrTab(body[1])) {
        keep(line);
        note(lines.Number(), "a blank after [ (the registry editor skips the line)");
        continue;
      }
      std::string_view inner = body.substr(1, close - 1);  // what follows the ] is not read
      const bool deletion = !inner.empty() && inner.front() == '-';
      if (deletion) inner.remove_prefix(1);
      if (!StartsWithNoCase(inner, rootName) ||
          (inner.size() > rootName.size() && inner[rootName.size()] != '\\')) {
        notTaken(line, "a key outside " + std::string(rootName));
        continue;
      }
      std::string_view rest = inner.substr(rootName.size());
      if (!rest.empty()) rest.remove_prefix(1);
      if (!rest.empty() && rest.front() == '\\') {
        notTaken(line, "a key path with an empty first step (the registry editor cannot open it)");
        continue;
      }
      NormalisedPath(rest, keyPath);
      if (const char* fault = keyPath.empty() ? nullptr : KeyPathFault(keyPath)) {
        notTaken(line, std::string("a key path that is not valid here (") + fault + ")");
        continue;
      }
      if (deletion) {
        mode = Mode::kNoKey;
        keep(line);
        blockNamed = false;
        operation(RegOperation::Kind::kDeleteKey, keyPath, RegValue{});
        continue;
      }
      const std::size_t keysBefore = out.keys_.size();
      current = takeKey(keyPath);
      lastTaken = current;
      mode = Mode::kKey;
      candidate = std::string::npos;
      const bool fresh = current == 0
                             ? !rootLineSeen && out.keys_[0].values_.empty()
                             : out.keys_.size() > keysBefore && current == out.keys_.size() - 1;
      if (current == 0) rootLineSeen = true;
      if (!fresh) {
        out.keys_[current].Touch();  // a key given again: its sections are merged
      } else if (line.size() == body.size() && endsInLf(line) && isKeyLineOf(line, current)) {
        candidate = current;
        candidateBegin = offsetOf(line);
        candidateEnd = 0;
      }
      operation(RegOperation::Kind::kCreateKey, keyPath, RegValue{});
      continue;
    }

    if (mode == Mode::kNoKey) {
      keep(line);
      if (body.front() != ';' && !blockNamed) {
        note(lines.Number(), lastTaken == std::string::npos
                                 ? "a line before any key"
                                 : "a line after a key deletion line, which belongs to no key");
      }
      continue;
    }
    if (body.front() == ';') {
      keep(line);
      continue;
    }
    if (body.front() != '"' && body.front() != '@') {
      keep(line);
      note(lines.Number(), "not a key, a value or a comment");
      continue;
    }
    const int valueLine = lines.Number();
    ReadValueLine(line, body, lines, rep.regedit4, value);
    if (candidate == current && value.kind == ValueLine::Kind::kValue) {
      // Still as Serialize writes it when the value's lines are its own form (texts and dwords
      // judged as they are read, hex data by writing it), ended by LF, and it is a new value (not
      // one given again).
      const std::string_view last = value.lines.back();
      bool asWritten = value.asWritten && value.lines.size() == 1 && endsInLf(last);
      if (!asWritten && value.value.form == RegForm::kHex && line.size() == body.size()) {
        canonical.clear();
        textform::AppendValueLines(canonical, value.value);
        const std::size_t begin = offsetOf(value.lines.front());
        asWritten = offsetOf(last) + last.size() + 1 == begin + canonical.size() &&
                    text.compare(begin, canonical.size(), canonical) == 0;
      }
      if (!asWritten || out.keys_[current].IndexOf(value.value.name) != std::string::npos) {
        candidate = std::string::npos;
      }
    } else if (candidate == current) {
      candidate = std::string::npos;
    }
    switch (value.kind) {
      case ValueLine::Kind::kValue:
        if (rep.wantOperations) {
          rep.operations.push_back(RegOperation{RegOperation::Kind::kSetValue,
                                                out.PathOf(out.keys_[current]), value.value,
                                                valueLine});
        }
        out.SetValueAt(current, std::move(value.value));
        break;
      case ValueLine::Kind::kDeletion:
        keep(line);
        if (rep.wantOperations) {
          rep.operations.push_back(RegOperation{RegOperation::Kind::kDeleteValue,
                                                out.PathOf(out.keys_[current]), value.value,
                                                valueLine});
        }
        break;
      case ValueLine::Kind::kBad:
        for (std::string_view kept : value.lines) keep(kept);
        note(valueLine, value.what);
        break;
    }
  }
  closeSection();
  if (standing > 0) {
    out.source_ = shared ? owner : std::make_shared<const std::string>(text);
    out.sourceRoot_ = std::string(rootName);
  }
  out.Order();  // made now, so that a hive shared by threads is only read
  return true;
}

}  // namespace kwreg

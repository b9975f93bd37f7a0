// The reader of registry files (RegHive::Parse): the encodings the registry editor reads, its
// grammar line by line, and the lines it skips, which are kept as they stand. The grammar table
// in docs/registry-store.md says, for every kind of line, what the editor does and what this
// reader does. Portable: no system calls here (conversions go through platform/text).
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Ascii.h"
#include "platform/registry/RegistryData.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistrySections.h"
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

// Bit 7 of each byte of the result is set where word holds the byte c; bytes above the first
// such byte may be marked wrongly (the borrow), so only the lowest mark is exact.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
constexpr std::uint64_t BytesEqual(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return (x - kOnes) & ~x & kHigh;
}

// The place of the byte that the lowest mark of BytesEqual stands for (little-endian load).
inline std::size_t FirstMarked(std::uint64_t marks) {
  return static_cast<std::size_t>(__builtin_ctzll(marks)) / 8;
}

// The eight bytes at p as one little-endian word.
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// True when s is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF)
// and, when noZeroOrCr is set, holds neither a zero byte nor a CR. Runs of ASCII (without those
// two) are passed 32 and eight bytes at a time.
template <bool noZeroOrCr>
bool Utf8Scan(std::string_view s) {
  // Bit 7 of each byte set where the byte is not plain ASCII (or is a zero byte or a CR).
  auto marks = [](std::uint64_t word) {
    if constexpr (noZeroOrCr) return word | BytesEqual(word, '\0') | BytesEqual(word, '\r');
    return word;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    if (end - p >= 32) {
      const char* c = reinterpret_cast<const char*>(p);
      if (((marks(LoadWord(c)) | marks(LoadWord(c + 8)) | marks(LoadWord(c + 16)) |
            marks(LoadWord(c + 24))) &
           kHigh) == 0) {
        p += 32;
        continue;
      }
    }
    if (end - p >= 8 && (marks(LoadWord(reinterpret_cast<const char*>(p))) & kHigh) == 0) {
      p += 8;
      continue;
    }
    const unsigned char b = *p;
    if (b < 0x80) {
      if (noZeroOrCr && (b == 0 || b == '\r')) return false;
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

bool IsUtf8(std::string_view s) { return Utf8Scan<false>(s); }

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

// True when a quoted text of the store's own form begins at s[i] (its opening quote) and ends
// on its line: escapes only \\ \" \n \r, no LF before the closing quote. i is left after the
// closing quote. Goes eight bytes at a time to the next quote, backslash or LF.
bool ScanWrittenQuoted(std::string_view s, std::size_t& i) {
  ++i;
  while (i < s.size()) {
    if (s.size() - i >= 8) {
      const std::uint64_t word = LoadWord(s.data() + i);
      const std::uint64_t marks =
          BytesEqual(word, '"') | BytesEqual(word, '\\') | BytesEqual(word, '\n');
      if (marks == 0) {
        i += 8;
        continue;
      }
      i += FirstMarked(marks);
    }
    const char c = s[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (c == '\n') return false;
    if (c == '\\') {
      if (i + 1 >= s.size()) return false;
      const char e = s[i + 1];
      if (e != '\\' && e != '"' && e != 'n' && e != 'r') return false;
      i += 2;
      continue;
    }
    ++i;
  }
  return false;
}

// FoldName(a) compared with FoldName(b) (below 0, 0, above 0), without folding while both are
// ASCII.
int CompareFolded(std::string_view a, std::string_view b, std::string& foldedA,
                  std::string& foldedB) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  // Equal ASCII bytes fold alike: pass them eight at a time.
  while (n - i >= 8) {
    const std::uint64_t x = LoadWord(a.data() + i);
    if (x != LoadWord(b.data() + i) || (x & kHigh) != 0) break;
    i += 8;
  }
  for (; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if ((x | y) >= 0x80) {
      FoldNameInto(a, foldedA);
      FoldNameInto(b, foldedB);
      return foldedA.compare(foldedB);
    }
    const auto lx = static_cast<unsigned char>(kwbase::ToLowerAscii(static_cast<char>(x)));
    const auto ly = static_cast<unsigned char>(kwbase::ToLowerAscii(static_cast<char>(y)));
    if (lx != ly) return lx < ly ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// True when every byte of s is '0' to '9' or 'a' to 'f' (without a branch per byte: digits and
// letters mix at random in the data).
bool AreLowerHexDigits(std::string_view s) {
  static constexpr auto kTable = [] {
    std::array<bool, 256> table{};
    for (char c : std::string_view("0123456789abcdef")) table[static_cast<unsigned char>(c)] = true;
    return table;
  }();
  bool all = true;
  for (char c : s) all &= kTable[static_cast<unsigned char>(c)];
  return all;
}

// The step of a key path as the store writes it: no control byte, DEL or backslash, and at
// most kMaxKeyNameLength UTF-16 units (counted only when the step is not all ASCII).
bool IsWrittenStep(std::string_view step) {
  static constexpr auto kRefused = [] {
    std::array<bool, 256> table{};
    for (int b = 0; b < 0x20; ++b) table[b] = true;
    table[0x7F] = true;
    table[static_cast<unsigned char>('\\')] = true;
    return table;
  }();
  bool refused = false;
  unsigned high = 0;
  for (char c : step) {
    const auto b = static_cast<unsigned char>(c);
    refused |= kRefused[b];
    high |= b;
  }
  if (refused || step.empty()) return false;
  const std::size_t units = high < 0x80 ? step.size() : textform::Utf16Length(step);
  return units <= kMaxKeyNameLength;
}

// Whether the value line that begins at text[start] is a text or dword value exactly as
// Serialize writes it, ended by an LF (kYes; end is then the place of that LF), another kind of
// line (kNo), or a hex value, which is judged by reading and writing it (kHex). name is its name
// as written (escaped; "" for @). The line's end is found by the judging itself: a line in the
// form holds no LF before its end, so no search for it is needed first.
enum class Written { kYes, kNo, kHex };
Written JudgeValueLine(std::string_view text, std::size_t start, std::string_view& name,
                       std::size_t& end) {
  std::size_t i = start;
  if (i >= text.size()) return Written::kNo;
  if (text[i] == '@') {
    name = std::string_view();
    ++i;
  } else if (text[i] == '"') {
    if (!ScanWrittenQuoted(text, i) || i == start + 2) return Written::kNo;  // "" is written @
    name = text.substr(start + 1, i - start - 2);
  } else {
    return Written::kNo;
  }
  if (i >= text.size() || text[i] != '=') return Written::kNo;
  ++i;
  if (i < text.size() && text[i] == '"') {
    if (!ScanWrittenQuoted(text, i) || i >= text.size() || text[i] != '\n') return Written::kNo;
    end = i;
    return Written::kYes;
  }
  const std::string_view data = text.substr(i, 15);
  if (data.substr(0, 6) == "dword:") {
    if (data.size() != 15 || data[14] != '\n' || !AreLowerHexDigits(data.substr(6, 8))) {
      return Written::kNo;
    }
    end = i + 14;
    return Written::kYes;
  }
  return data.substr(0, 3) == "hex" ? Written::kHex : Written::kNo;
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
  if (!rep.wantOperations && !rep.readAll && ParseStoreForm(text, owner, rootName, out)) {
    return true;
  }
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

namespace {

// What the key line of the previous section tells about the next one: the previous key's path
// after the root and its backslash ("" for the root key), and where each of its steps ends.
struct PreviousKey {
  std::string_view path;
  std::vector<std::size_t> stepEnds;
};

// The sections one scan found, in file order, with each key's depth (the root key's is 0).
struct SectionScan {
  std::vector<RegSectionEntry> entries;
  std::vector<std::uint16_t> depths;
};

// Checks the sections of text that begin at from (a key line) and end exactly at to (after the
// blank line of the last one), as ParseStoreForm describes them, and notes each in out. Nothing
// at or after to is looked at. first: from is the first key line of the file (the root key's);
// else previous is the key before from. False when any line is not in the store's form.
bool ScanSections(std::string_view whole, std::size_t from, std::size_t to,
                  std::string_view rootName, bool first, PreviousKey previous, SectionScan& out) {
  const std::string_view text = whole.substr(0, to);
  if (!Utf8Scan<true>(text.substr(from))) return false;  // valid UTF-8 without zero bytes or CR
  std::vector<RegSectionEntry>& entries = out.entries;
  entries.reserve((to - from) / 64 + 1);
  out.depths.reserve(entries.capacity());
  std::vector<std::size_t>& stepEnds = previous.stepEnds;  // of the previous key's path
  std::string_view& previousPath = previous.path;
  std::vector<std::string_view> names;  // the value names of the section being read (escaped)
  std::string foldedA;
  std::string foldedB;
  std::string canonical;
  ValueLine value;
  // Lines end at LF only: the text holds no CR.
  std::size_t pos = from;
  std::string_view line;
  auto next = [&] {
    if (pos >= text.size()) return false;
    const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
    const std::size_t end =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data())
                      : text.size();
    line = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
  };
  auto offsetOf = [&](std::string_view l) {
    return static_cast<std::uint32_t>(l.data() - text.data());
  };
  auto endsInLf = [&](std::string_view l) {
    const std::size_t end = l.data() - text.data() + l.size();
    return end < text.size() && text[end] == '\n';
  };
  while (next()) {
    // The key line.
    if (line.size() < rootName.size() + 2 || line.front() != '[' || line.back() != ']' ||
        !endsInLf(line) || line.substr(1, rootName.size()) != rootName) {
      return false;
    }
    std::string_view path = line.substr(1 + rootName.size(), line.size() - 2 - rootName.size());
    RegSectionEntry entry;
    entry.begin = offsetOf(line);
    std::size_t depth = 0;
    if (first && entries.empty()) {
      if (!path.empty()) return false;  // the root key comes first
    } else {
      if (path.empty() || path.front() != '\\') return false;
      path.remove_prefix(1);
      const std::size_t cut = path.rfind('\\');
      if (cut == 0) return false;  // an empty first step
      const std::size_t parentSize = cut == std::string_view::npos ? 0 : cut;
      const std::string_view step = path.substr(cut == std::string_view::npos ? 0 : cut + 1);
      // The parent is the previous key or one of the keys above it, written the same.
      std::size_t parentDepth = 0;
      if (parentSize > 0) {
        while (parentDepth < stepEnds.size() && stepEnds[parentDepth] < parentSize) ++parentDepth;
        if (parentDepth == stepEnds.size() || stepEnds[parentDepth] != parentSize ||
            previousPath.compare(0, parentSize, path, 0, parentSize) != 0) {
          return false;
        }
        ++parentDepth;
      }
      depth = parentDepth + 1;
      if (depth > kMaxKeyDepth || !IsWrittenStep(step)) return false;
      // After its previous sibling, in folded order.
      if (depth <= stepEnds.size()) {
        const std::size_t start = depth == 1 ? 0 : stepEnds[depth - 2] + 1;
        if (CompareFolded(previousPath.substr(start, stepEnds[depth - 1] - start), step, foldedA,
                          foldedB) >= 0) {
          return false;
        }
      }
      stepEnds.resize(depth - 1);
      stepEnds.push_back(path.size());
      previousPath = path;
      entry.name = offsetOf(step);
      entry.nameSize = static_cast<std::uint32_t>(step.size());
    }
    entry.values = offsetOf(line) + static_cast<std::uint32_t>(line.size()) + 1;
    // The values, then one blank line.
    names.clear();
    bool ended = false;
    while (pos < text.size()) {
      if (text[pos] == '\n') {
        line = text.substr(pos, 0);
        ++pos;
        ended = true;
        break;
      }
      std::string_view name;
      std::size_t lineEnd = 0;
      const Written judged = JudgeValueLine(text, pos, name, lineEnd);
      if (judged == Written::kNo) return false;
      if (judged == Written::kHex) {
        next();
        const std::size_t begin = offsetOf(line);
        Lines rest(text.substr(pos));
        ReadValueLine(line, line, rest, false, value);
        if (value.kind != ValueLine::Kind::kValue || value.value.form != RegForm::kHex) {
          return false;
        }
        canonical.clear();
        textform::AppendValueLines(canonical, value.value);
        const std::string_view last = value.lines.back();
        if (offsetOf(last) + last.size() + 1 != begin + canonical.size() ||
            text.compare(begin, canonical.size(), canonical) != 0) {
          return false;
        }
        pos = begin + canonical.size();
      } else {
        pos = lineEnd + 1;
      }
      // A value given twice merges: not the store's form.
      for (std::string_view seen : names) {
        if (seen.size() == name.size() && CompareFolded(seen, name, foldedA, foldedB) == 0) {
          return false;
        }
      }
      names.push_back(name);
    }
    if (!ended) return false;
    entry.end = offsetOf(line) + 1;
    entries.push_back(entry);
    out.depths.push_back(static_cast<std::uint16_t>(depth));
  }
  return !entries.empty() && pos == to;
}

// The key before the section that begins at from (a key line after a blank line, past the
// header), read from its key line, as ScanSections goes on from it. The lines of a section in
// the store's form are not empty, so that key line follows the blank line before the one at
// from - 1. False when it is not a key line of a key below the root name (the scan of the part
// that holds it fails then too).
bool KeyBefore(std::string_view text, std::size_t from, std::string_view rootName,
               PreviousKey& previous) {
  std::size_t begin = from - 2;  // the LF that ends the previous section's last line
  while (begin > 0 && !(text[begin - 1] == '\n' && text[begin] == '\n')) --begin;
  ++begin;
  const std::size_t lf = text.find('\n', begin);
  if (lf == std::string_view::npos || lf >= from) return false;
  std::string_view line = text.substr(begin, lf - begin);
  if (line.size() < rootName.size() + 2 || line.front() != '[' || line.back() != ']' ||
      line.substr(1, rootName.size()) != rootName) {
    return false;
  }
  std::string_view path = line.substr(1 + rootName.size(), line.size() - 2 - rootName.size());
  previous.stepEnds.clear();
  if (!path.empty()) {
    if (path.front() != '\\') return false;
    path.remove_prefix(1);
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '\\') previous.stepEnds.push_back(i);
    }
    previous.stepEnds.push_back(path.size());
  }
  previous.path = path;
  return true;
}

// A text is checked in parts of at least this size, each by a thread of its own, at most
// kMostParts of them.
std::atomic<std::size_t> partSize{std::size_t{2} << 20};
constexpr std::size_t kMostParts = 8;

// Where the parts of the sections in [from, text.size()) begin: from, then the key lines that
// follow a blank line nearest after even shares of the text. At most parts places.
std::vector<std::size_t> PartStarts(std::string_view text, std::size_t from, std::size_t parts) {
  std::vector<std::size_t> starts{from};
  const std::size_t share = (text.size() - from) / parts;
  for (std::size_t i = 1; i < parts; ++i) {
    const std::size_t at = text.find("\n\n[", std::max(from + i * share, starts.back() + 1));
    if (at == std::string_view::npos) break;
    starts.push_back(at + 2);
  }
  return starts;
}

}  // namespace

std::size_t SetStoreFormPartSize(std::size_t bytes) { return partSize.exchange(bytes); }

// A file wholly in the store's own form (what Serialize writes: the header, a blank line, then
// for every key, depth first and each level in folded order, its key line with the whole path
// in the case the key was created with, its values as Serialize writes them, one blank line; the
// root key first) reads to exactly what the line-by-line reader above makes of it: every key's
// section stands for it, and nothing is kept or warned about. Such a file is only indexed here,
// in one pass that checks every line without making any key; the subkeys of a key are read
// from their sections when the key is first walked through (Expand). Any line that is not in
// that form sends the file to the line-by-line reader.
//
// A large text is checked in parts, side by side: each part begins at a key line after a blank
// line (in the store's form a blank line only ends a section, and a quoted text holds no LF), and
// goes on from the key line before it as the one pass would. The whole is in the form exactly
// when every part is and each ends where the next begins; how the keys nest is then found in one
// short pass over the sections.
bool RegHive::ParseStoreForm(std::string_view text, const std::shared_ptr<const std::string>& owner,
                             std::string_view rootName, RegHive& out) {
  const std::size_t headerEnd = textform::kHeader.size() + 2;
  if (text.size() >= 0xFFFFFFFFu || text.substr(0, textform::kHeader.size()) != textform::kHeader ||
      text.substr(textform::kHeader.size(), 3) != "\n\n[") {
    return false;
  }
  const std::size_t parts = std::clamp<std::size_t>(
      (text.size() - headerEnd) / std::max<std::size_t>(1, partSize.load()), 1, kMostParts);
  const std::vector<std::size_t> starts = PartStarts(text, headerEnd, parts);
  std::vector<SectionScan> scans(starts.size());
  std::vector<char> passed(starts.size(), 0);
  std::vector<std::exception_ptr> raised(starts.size());
  auto scan = [&](std::size_t part) {
    try {
      const std::size_t to = part + 1 < starts.size() ? starts[part + 1] : text.size();
      PreviousKey previous;
      passed[part] =
          (part == 0 || KeyBefore(text, starts[part], rootName, previous)) &&
          ScanSections(text, starts[part], to, rootName, part == 0, previous, scans[part]);
    } catch (...) {
      raised[part] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(starts.size() - 1);
    for (std::size_t part = 1; part < starts.size(); ++part) {
      try {
        helpers.emplace_back(scan, part);
      } catch (const std::system_error&) {
        scan(part);  // no thread to be had: this one checks the part
      }
    }
    scan(0);
  }
  for (const std::exception_ptr& e : raised) {
    if (e) std::rethrow_exception(e);
  }
  if (std::find(passed.begin(), passed.end(), 0) != passed.end()) return false;

  auto sections = std::make_shared<Sections>();
  std::vector<Sections::Entry>& entries = sections->entries;
  if (scans.size() == 1) {
    entries = std::move(scans.front().entries);
  } else {
    std::size_t count = 0;
    for (const SectionScan& part : scans) count += part.entries.size();
    entries.reserve(count);
    for (const SectionScan& part : scans) {
      entries.insert(entries.end(), part.entries.begin(), part.entries.end());
    }
  }
  // How the keys nest: the sections of the previous key and its parents are open.
  std::vector<std::uint32_t> open;
  std::size_t place = 0;
  for (const SectionScan& part : scans) {
    for (const std::uint16_t depth : part.depths) {
      while (open.size() > depth) {
        entries[open.back()].subtreeEnd = static_cast<std::uint32_t>(place);
        open.pop_back();
      }
      if (!open.empty()) ++entries[open.back()].children;
      open.push_back(static_cast<std::uint32_t>(place++));
    }
  }
  for (std::uint32_t p : open) entries[p].subtreeEnd = static_cast<std::uint32_t>(entries.size());

  out = RegHive();
  const bool whole =
      owner != nullptr && text.data() == owner->data() && text.size() == owner->size();
  sections->text = whole ? owner : std::make_shared<const std::string>(text);
  out.source_ = sections->text;
  out.sourceRoot_ = std::string(rootName);
  out.unread_ = entries.size() - 1;
  RegKey& root = out.keys_.front();
  root.section_ = 0;
  root.expanded_ = entries.size() == 1;
  out.sections_ = std::move(sections);
  out.ReadSection(0);
  out.Order();
  return true;
}

void RegHive::ReadSection(std::size_t place) const {
  RegKey& key = keys_[place];
  const Sections::Entry& entry = sections_->entries[key.section_];
  const std::string_view text = *sections_->text;
  Lines lines(text.substr(entry.values, entry.end - 1 - entry.values));
  std::string_view line;
  ValueLine value;
  while (lines.Next(line)) {
    ReadValueLine(line, line, lines, false, value);
    const_cast<RegHive*>(this)->SetValueAt(place, std::move(value.value));
  }
  key.sourceBegin_ = entry.begin;
  key.sourceEnd_ = entry.end;
}

void RegHive::Expand(std::size_t place) const {
  if (keys_[place].expanded_) return;
  const std::vector<Sections::Entry>& entries = sections_->entries;
  const std::string_view text = *sections_->text;
  const std::size_t section = keys_[place].section_;
  const std::size_t end = entries[section].subtreeEnd;
  std::map<std::string, std::size_t>& children = keys_[place].children_;
  std::size_t made = 0;
  for (std::size_t child = section + 1; child < end; child = entries[child].subtreeEnd) {
    const Sections::Entry& entry = entries[child];
    const std::string_view name = text.substr(entry.name, entry.nameSize);
    const std::size_t at = keys_.size();
    keys_.emplace_back();
    RegKey& key = keys_.back();
    key.name_ = std::string(name);
    key.parent_ = place;
    key.section_ = child;
    key.expanded_ = entry.children == 0;
    children.emplace_hint(children.end(), FoldName(name), at);
    ReadSection(at);
    ++made;
  }
  keys_[place].expanded_ = true;
  unread_ -= made;
  orderValid_ = false;
}

void RegHive::ExpandAll() const {
  if (sections_ == nullptr) return;
  for (std::size_t place = 0; place < keys_.size(); ++place) Expand(place);
}

std::unique_lock<std::mutex> RegHive::Lock() const {
  return sections_ != nullptr ? std::unique_lock<std::mutex>(sections_->mutex)
                              : std::unique_lock<std::mutex>();
}

}  // namespace kwreg

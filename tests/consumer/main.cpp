// Uses the library through its chief headers only; exits non-zero when a result is wrong.
#include <cstdio>
#include <cstring>

#include "kwlib/Kwbuf.h"
#include "kwlib/Kwhash.h"
#include "kwlib/Kwlib.h"
#include "kwlib/Kwstrtok.h"

int main() {
  TKwHash dict(16);
  // The pairs come out of order and with spaces around one '=', so both the trimming and the
  // ordering below are tested.
  dict.Parse("b=2\na = 1\n", 10, 1);
  if (dict.Count() != 2 || std::strcmp(dict.Get("a", false), "1") != 0) {
    std::puts("Parse or Get gave a wrong result");
    return 1;
  }
  TKwBuf buf;
  // The last pair ends in ';' too.
  dict.ToString(buf, ';');
  if (std::strcmp(buf.Get(), "a=1;b=2;") != 0) {
    std::printf("ToString gave \"%s\"\n", buf.Get());
    return 1;
  }
  char text[] = "x,,y";
  TKwStrTok tok;
  int tokens = 0;
  // The empty field between the commas counts, so there are three tokens where std::strtok would
  // give two. Passing nullptr goes on in the same text.
  for (char* t = tok.strtok(text, ","); t != nullptr; t = tok.strtok(nullptr, ",")) ++tokens;
  if (tokens != 3) {
    std::printf("strtok gave %d tokens\n", tokens);
    return 1;
  }
  if (ConvertComma64(-1234567, 0) != "-1,234,567" ||
      GetSplitTel("0212345678", false) != "02-1234-5678") {
    std::puts("the general routines gave a wrong result");
    return 1;
  }
  std::puts("kwlib consumer: ok");
  return 0;
}

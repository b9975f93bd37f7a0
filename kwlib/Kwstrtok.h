// TKwStrTok: a re-entrant splitter of a text into tokens at one delimiter character. Unlike C
// strtok it returns empty tokens and keeps its state in the object; the text is changed in place
// (every delimiter found becomes a zero byte).
//
//   char text[] = "a,,b,";
//   TKwStrTok tok;
//   for (char* t = tok.strtok(text, ","); t; t = tok.strtok(nullptr, ",")) { ... }
//   // "a", "", "b", then null: a trailing delimiter gives no empty last token
//
// Only the first character of the delimiters counts (",;" splits at ","). Bytes above 127 are
// ordinary bytes; the text ends at its first zero byte. Errors: none; null or empty delimiters
// give null and change nothing. Thread safety: thread-compatible (one thread at a time per
// object; distinct objects split independently).
#pragma once

#include <cstdint>

class TKwStrTok {
 public:
  char* start = nullptr;        // start of the token being returned
  char* cursor = nullptr;       // scan position; null once the text is exhausted
  char* end = nullptr;          // the text's terminating zero
  std::int32_t textLength = 0;  // length of the text, stored when a new text is given

  TKwStrTok() = default;

  // With a text: starts splitting it. With null: continues where the last call stopped.
  // Returns the next token (possibly empty), or null when the text is exhausted.
  char* strtok(char* text, const char* delimiters);
};

// Test helper for the Win32 window tests: the faces that count as "a face with Hangul" for the
// font the back end makes for "맑은 고딕" (its own, or a fall-back the system has).
#pragma once

#include <string>

namespace kwtest {

inline bool IsKoreanFace(const std::string& face) {
  return face == "NanumGothic" || face == "나눔고딕" || face == "Noto Sans CJK KR" ||
         face == "Malgun Gothic" || face == "맑은 고딕" || face == "Gulim" || face == "Dotum";
}

}  // namespace kwtest

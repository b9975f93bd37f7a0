// The platform's root exception class, Exception, and the error kinds derived from it.
//
// Every error that the platform layer raises derives from Exception and carries a message
// text (8-bit, in the ANSI code page). Library routines that catch "a fault of the platform's
// exception class" catch Exception and read Message(); everything else they catch with (...).
//
//   try { reg.WriteString("x", "y"); }
//   catch (const Exception& e) { std::puts(e.Message().c_str()); }
//
// Thread safety: thread-compatible; Message() may be read from several threads at once.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message);
  // The error's message as it is shown to the user.
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// A text that does not convert to a number (StrToInt64 and its kin).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file or folder operation that the system refused (ForceDirectories and its kin).
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// Windows: the system's error numbers as std::error_code (see SystemError.h). Only <windows.h>
// and this unit's header are included here.
#include "platform/files/win32/SystemError.h"

#include <windows.h>

#include <cerrno>
#include <string>

namespace kwfs::win32 {

namespace {

// Carries a system error number in a std::error_code and maps it to a portable condition only when
// asked. SystemError and LastSystemError store the raw number, and the switch here runs later,
// when a code is compared with std::errc, put into words or passed to ErrnoOf. Moving one number
// to another row therefore changes comparisons, message texts and errno together.
std::errc PortableCondition(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_NO_MORE_FILES: return std::errc::no_such_file_or_directory;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_PRIVILEGE_NOT_HELD: return std::errc::permission_denied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_BUSY:
    case ERROR_PIPE_BUSY: return std::errc::device_or_resource_busy;
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING: return std::errc::resource_unavailable_try_again;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::errc::file_exists;
    case ERROR_DIRECTORY: return std::errc::not_a_directory;
    case ERROR_DIR_NOT_EMPTY: return std::errc::directory_not_empty;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::errc::no_space_on_device;
    case ERROR_FILE_TOO_LARGE: return std::errc::file_too_large;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_TARGET_HANDLE:
    case ERROR_DIRECT_ACCESS_HANDLE: return std::errc::bad_file_descriptor;
    case ERROR_TOO_MANY_OPEN_FILES: return std::errc::too_many_files_open;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NOT_ENOUGH_QUOTA: return std::errc::not_enough_memory;
    case ERROR_NOT_SAME_DEVICE: return std::errc::cross_device_link;
    case ERROR_WRITE_PROTECT: return std::errc::read_only_file_system;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return std::errc::filename_too_long;
    case ERROR_CANT_RESOLVE_FILENAME: return std::errc::too_many_symbolic_link_levels;
    case ERROR_NOT_A_REPARSE_POINT:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_NO_UNICODE_TRANSLATION: return std::errc::invalid_argument;
    // ErrnoOf turns these into ENOSYS, which FileCopyRange answers with kCopyRangeUnsupported
    // instead of -1; the cross-device and invalid-argument rows lead to the same answer.
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED: return std::errc::function_not_supported;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return std::errc::broken_pipe;
    default: return std::errc::io_error;
  }
}

class Category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  // Comparing a code with std::errc goes through this override. The base version would keep the
  // number in this category, so no such comparison would match and ErrnoOf would give EIO for
  // every system error.
  std::error_condition default_error_condition(int code) const noexcept override {
    return std::make_error_condition(PortableCondition(static_cast<DWORD>(code)));
  }
  // 32, a sharing violation, gives the generic text for device_or_resource_busy and then "
  // (Windows error 32)". The cast back to DWORD keeps a number with its top bit set from printing
  // as negative.
  std::string message(int code) const override {
    return std::generic_category().message(
               static_cast<int>(PortableCondition(static_cast<DWORD>(code)))) +
           " (Windows error " + std::to_string(static_cast<DWORD>(code)) + ")";
  }
};

}  // namespace

const std::error_category& SystemCategory() {
  // Categories are compared by address, so every code must refer to this one object.
  static const Category category;
  return category;
}

std::error_code SystemError(unsigned long code) {
  // A 0 stored in this category would test as no error and yet compare equal to io_error, through
  // the default row.
  if (code == 0) return {};
  return std::error_code(static_cast<int>(code), SystemCategory());
}

std::error_code LastSystemError() {
  const DWORD code = GetLastError();
  // Callers come here after a failure, so a 0 must not turn into the empty code, which reads as
  // success.
  return code != 0 ? SystemError(code) : std::make_error_code(std::errc::io_error);
}

int ErrnoOf(std::error_code ec) {
  if (!ec) return 0;
  const std::error_condition condition = ec.default_error_condition();
  // The values of std::errc are the errno numbers, so 2 (file not found) comes out as ENOENT.
  return condition.category() == std::generic_category() ? condition.value() : EIO;
}

}  // namespace kwfs::win32

// Windows: the system's error numbers (GetLastError) as std::error_code, so that the file-system
// seam reports them as FileSystem.h asks: compared with std::errc through their portable
// condition (ERROR_FILE_NOT_FOUND is no_such_file_or_directory, ERROR_SHARING_VIOLATION
// device_or_resource_busy, ERROR_DISK_FULL no_space_on_device, ...), while value() keeps the
// system's own number and message() names both. Plain C++ types only: no <windows.h> here.
//
// Thread safety: thread-safe (no state).
#pragma once

#include <system_error>

namespace kwfs::win32 {

// The category of the system's error numbers; default_error_condition gives the portable one
// (io_error for a number without a closer match).
const std::error_category& SystemCategory();

// code (a system error number) in SystemCategory(); 0 gives the empty error_code.
std::error_code SystemError(unsigned long code);

// The calling thread's last system error (GetLastError); io_error when the system left none.
std::error_code LastSystemError();

// The C runtime's number (errno) for ec: its portable condition's value when it has one in the
// generic category, EIO otherwise; 0 for the empty error_code.
int ErrnoOf(std::error_code ec);

}  // namespace kwfs::win32

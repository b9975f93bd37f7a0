// Test helper: system calls for the file layer that give short reads and writes, end files
// early, fill the disk or fail, as each test sets them; everything else reaches the system.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/files/posix/FileSysCalls.h"

struct FaultyFileSysCalls : FileSysCalls {
  // Reads: at most readCap bytes per call; the first interruptedReads calls fail with EINTR;
  // once readLimit bytes have been read, reads give 0 (readLimitErrno 0: the file seems to end)
  // or fail with readLimitErrno.
  std::size_t readCap = SIZE_MAX;
  int interruptedReads = 0;
  long long readLimit = -1;
  int readLimitErrno = 0;

  // Writes: at most writeCap bytes per call; once writeLimit bytes have been written, writes
  // fail with ENOSPC (or give 0 when writeLimitGivesZero).
  std::size_t writeCap = SIZE_MAX;
  long long writeLimit = -1;
  bool writeLimitGivesZero = false;

  // Kernel copies: every call fails with copyRangeErrno when it is not 0; copyRangeGivesZero
  // makes every call give 0; once copyRangeLimit bytes have been copied, calls fail with ENOSPC.
  int copyRangeErrno = 0;
  bool copyRangeGivesZero = false;
  long long copyRangeLimit = -1;

  // Closing: closes, then reports EIO.
  bool closeFails = false;
  // The fstatFailsFrom-th fstat call (1-based) and every later one fail with EIO; 0: none.
  int fstatFailsFrom = 0;

  // What went through.
  long long bytesRead = 0;
  long long bytesWritten = 0;
  long long bytesCopiedInKernel = 0;
  int readCalls = 0;
  std::size_t largestReadAsked = 0;
  int writeCalls = 0;
  int copyRangeCalls = 0;
  int fstatCalls = 0;

  ssize_t Read(int fd, void* buffer, size_t count) override {
    ++readCalls;
    if (count > largestReadAsked) largestReadAsked = count;
    if (interruptedReads > 0) {
      --interruptedReads;
      errno = EINTR;
      return -1;
    }
    if (readLimit >= 0) {
      if (bytesRead >= readLimit) {
        if (readLimitErrno == 0) return 0;
        errno = readLimitErrno;
        return -1;
      }
      count = Smaller(count, static_cast<std::size_t>(readLimit - bytesRead));
    }
    ssize_t got = FileSysCalls::Read(fd, buffer, Smaller(count, readCap));
    if (got > 0) bytesRead += got;
    return got;
  }

  ssize_t Write(int fd, const void* buffer, size_t count) override {
    ++writeCalls;
    if (writeLimit >= 0) {
      if (bytesWritten >= writeLimit) {
        if (writeLimitGivesZero) return 0;
        errno = ENOSPC;
        return -1;
      }
      count = Smaller(count, static_cast<std::size_t>(writeLimit - bytesWritten));
    }
    ssize_t wrote = FileSysCalls::Write(fd, buffer, Smaller(count, writeCap));
    if (wrote > 0) bytesWritten += wrote;
    return wrote;
  }

  ssize_t CopyFileRange(int fdIn, int fdOut, size_t count) override {
    ++copyRangeCalls;
    if (copyRangeErrno != 0) {
      errno = copyRangeErrno;
      return -1;
    }
    if (copyRangeGivesZero) return 0;
    if (copyRangeLimit >= 0) {
      if (bytesCopiedInKernel >= copyRangeLimit) {
        errno = ENOSPC;
        return -1;
      }
      count = Smaller(count, static_cast<std::size_t>(copyRangeLimit - bytesCopiedInKernel));
    }
    ssize_t copied = FileSysCalls::CopyFileRange(fdIn, fdOut, count);
    if (copied > 0) bytesCopiedInKernel += copied;
    return copied;
  }

  int Close(int fd) override {
    int result = FileSysCalls::Close(fd);
    if (closeFails && result == 0) {
      errno = EIO;
      return -1;
    }
    return result;
  }

  int Fstat(int fd, struct stat& status) override {
    ++fstatCalls;
    if (fstatFailsFrom > 0 && fstatCalls >= fstatFailsFrom) {
      errno = EIO;
      return -1;
    }
    return FileSysCalls::Fstat(fd, status);
  }

 private:
  static std::size_t Smaller(std::size_t a, std::size_t b) { return a < b ? a : b; }
};

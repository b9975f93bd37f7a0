// kwfiles::PageReadiness: makes the fresh memory of a large buffer ready while reads fill it, so
// that the reads do not each take the page faults of the pages they land in (FileReadFully, the
// registry store's read of its file).
//
//   std::unique_ptr<char[]> buffer(new char[size]);
//   kwfiles::PageReadiness ready(buffer.get(), size);   // before the reads, alive while they run
//   ...read into buffer front to back...
//
// Only advice to the system (POSIX: huge pages and a helper thread that faults the pages in,
// front to back, ahead of the reads; nothing on Windows and nothing below 8 MiB): it never
// changes the buffer's bytes, and when the system refuses it the reads take the faults as
// usual. The buffer must stay allocated until this goes; the helper thread is joined then.
// Thread safety: one object is used by the thread that made it.
#pragma once

#include <cstddef>
#include <thread>

namespace kwfiles {

class PageReadiness {
 public:
  PageReadiness(void* buffer, std::size_t size);
  ~PageReadiness() {
    if (helper_.joinable()) helper_.join();
  }
  PageReadiness(const PageReadiness&) = delete;
  PageReadiness& operator=(const PageReadiness&) = delete;

 private:
  std::thread helper_;
};

}  // namespace kwfiles

// Seam<T> and ScopedOverride<T>: the one shape in which every platform service can be replaced,
// so tests reach refusals, full disks and clocks without a failing machine.
//
// A service is an interface T with virtual members and a static TheSeam() that returns its
// Seam<T>; the service's callers use T::TheSeam().Current(). A test installs its own object:
//
//   struct FullDisk : kwfs::FileSystem { ...Write fails with ENOSPC, the rest forwards... };
//   FullDisk fs;
//   kwbase::ScopedOverride<kwfs::FileSystem> use(fs);   // until the end of the scope
//
// Thread safety: Current() and the installation are atomic, so a call made on another thread
// sees the old object or the new one, never a torn pointer. Installing is meant for tests and
// start-up: an installed object must outlive every call that may still run through it, and
// overrides are removed in the reverse order of their installation (ScopedOverride does both).
#pragma once

#include <atomic>

namespace kwbase {

template <class T>
class Seam {
 public:
  // system returns the real implementation; it is called on each Current() without override.
  explicit constexpr Seam(T& (*system)()) : system_(system) {}
  Seam(const Seam&) = delete;
  Seam& operator=(const Seam&) = delete;

  // The installed object, else the system's.
  T& Current() const {
    T* installed = installed_.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : system_();
  }
  T& System() const { return system_(); }
  // Installs replacement (null: the system's again); returns the one installed before.
  T* Install(T* replacement) { return installed_.exchange(replacement, std::memory_order_acq_rel); }

 private:
  T& (*system_)();
  std::atomic<T*> installed_{nullptr};
};

// Installs an object in front of T's seam for the life of a scope.
template <class T>
class ScopedOverride {
 public:
  explicit ScopedOverride(T& replacement) : previous_(T::TheSeam().Install(&replacement)) {}
  ~ScopedOverride() { T::TheSeam().Install(previous_); }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  T* previous_;
};

}  // namespace kwbase

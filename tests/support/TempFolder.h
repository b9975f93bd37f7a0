// Test helper: a fresh temporary folder removed with everything in it at the end, and small
// helpers to put bytes into files and read them back. Portable (std::filesystem only).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/support/SystemPaths.h"

// A new folder "kwsys-<random>" in the system's temporary folder ($TMPDIR or /tmp on POSIX,
// %TMP% on Windows), made by this object alone; names inside it are joined with "/", which both
// systems take.
class TempFolder {
 public:
  TempFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, "kwsys-%016llx", static_cast<unsigned long long>(random()));
      std::error_code error;
      if (std::filesystem::create_directory(base / name, error)) {
        path_ = (base / name).generic_string();
        return;
      }
      if (error) throw std::runtime_error("cannot make a temporary folder: " + error.message());
    }
    throw std::runtime_error("cannot make a temporary folder: every name was taken");
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The full name of name inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes bytes as the whole content of the file name (of any length).
inline void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream out;
  if (name.size() < kwtest::kLongPathFrom) {
    out.open(name, std::ios::binary | std::ios::trunc);  // the C runtime's reading of the name
  } else {
    out.open(kwtest::LongPath(name), std::ios::binary | std::ios::trunc);
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

// The whole content of the file name (of any length).
inline std::string ReadBytes(const std::string& name) {
  std::ifstream in;
  if (name.size() < kwtest::kLongPathFrom) {
    in.open(name, std::ios::binary | std::ios::ate);
  } else {
    in.open(kwtest::LongPath(name), std::ios::binary | std::ios::ate);
  }
  if (!in) throw std::runtime_error("cannot read " + name);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in) throw std::runtime_error("cannot read " + name);
  return bytes;
}

// A pseudo-random byte pattern of the given size (every byte value occurs, zero bytes included).
inline std::string PatternBytes(std::size_t size) {
  // Made once, 4 bytes per step; longer patterns are cut from the one kept.
  static std::string kept;
  if (kept.size() < size) {
    kept.resize(size + 3);
    std::uint32_t state = 2463534242u;
    char* out = kept.data();
    for (std::size_t i = 0; i + 4 <= kept.size(); i += 4) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      std::memcpy(out + i, &state, 4);
    }
  }
  return kept.substr(0, size);
}

// Sets the last-write time of name (seconds and nanoseconds since 1970, as far as the file
// system keeps them); the access time is left as the system has it.
inline void SetTimes(const std::string& name, long long seconds, long nanoseconds = 0) {
  const std::chrono::sys_time<std::chrono::nanoseconds> when{std::chrono::seconds(seconds) +
                                                             std::chrono::nanoseconds(nanoseconds)};
  std::error_code error;
  std::filesystem::last_write_time(name, std::filesystem::file_time_type::clock::from_sys(when),
                                   error);
  if (error) throw std::runtime_error("cannot set the time of " + name + ": " + error.message());
}

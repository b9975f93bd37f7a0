// Test helper: a fresh temporary folder removed with everything in it at the end, and small
// helpers to put bytes into files and read them back.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kwsys-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name.data();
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

// Writes bytes as the whole content of the file name.
inline void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

// The whole content of the file name.
inline std::string ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary | std::ios::ate);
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

// Sets the last-access and last-write times of name (seconds and nanoseconds since 1970).
inline void SetTimes(const std::string& name, long long seconds, long nanoseconds = 0) {
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = nanoseconds;
  times[1] = times[0];
  if (utimensat(AT_FDCWD, name.c_str(), times, 0) != 0)
    throw std::runtime_error("utimensat failed");
}

// RegHive::Sections: the index of a store file wholly in the store's own form, which lets a hive
// leave the keys of such a file in its text until they are walked through (RegistryReader.cpp
// makes it and reads keys from it; RegistryHive.cpp writes the keys still in it as they stand).
// Internal to platform/registry. The index is not changed once made; its mutex serialises the
// reading of keys from it by the hives that share it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry/RegistryHive.h"

namespace kwreg {

// The key sections of a file wholly in the store's own form, in file order (which is the hive's
// depth-first order), with the text they are in.
struct RegHive::Sections {
  struct Entry {
    std::uint32_t begin = 0;   // the key line's '['
    std::uint32_t values = 0;  // the first value line
    std::uint32_t end = 0;     // after the blank line that ends the section
    std::uint32_t name = 0;    // the key's own name on its key line
    std::uint32_t nameSize = 0;
    std::uint32_t subtreeEnd = 0;  // the first section after every key below this one
    std::uint32_t children = 0;    // direct subkeys
  };
  std::shared_ptr<const std::string> text;
  std::vector<Entry> entries;
  mutable std::mutex mutex;
};

}  // namespace kwreg

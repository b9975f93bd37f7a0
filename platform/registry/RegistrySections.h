// RegHive::Sections: the index of a store file wholly in the store's own form, which lets a hive
// leave the keys of such a file in its text until they are walked through (RegistryReader.cpp
// makes it and reads keys from it; RegistryHive.cpp writes the keys still in it as they stand).
// Internal to platform/registry (and its tests). The index is not changed once made; its mutex
// serialises the reading of keys from it by the hives that share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry/RegistryHive.h"

namespace kwreg {

// One key's section of such a file: offsets into its text, and the sections below it.
struct RegSectionEntry {
  std::uint32_t begin = 0;   // the key line's '['
  std::uint32_t values = 0;  // the first value line
  std::uint32_t end = 0;     // after the blank line that ends the section
  std::uint32_t name = 0;    // the key's own name on its key line
  std::uint32_t nameSize = 0;
  std::uint32_t subtreeEnd = 0;  // the first section after every key below this one
  std::uint32_t children = 0;    // direct subkeys
};

// The key sections of a file wholly in the store's own form, in file order (which is the hive's
// depth-first order), with the text they are in.
struct RegHive::Sections {
  using Entry = RegSectionEntry;
  std::shared_ptr<const std::string> text;
  std::vector<Entry> entries;
  mutable std::mutex mutex;
};

// The least share of a text in the store's own form that RegHive::Parse checks in a thread of
// its own (2 MiB at start; 0 counts as 1); returns the size set before. For tests, which check
// small texts in parts. Thread-safe; a parse running meanwhile uses either size.
std::size_t SetStoreFormPartSize(std::size_t bytes);

}  // namespace kwreg

// Test helpers shared by the registry tests of both systems: the check that a call raises the
// registry error with a given text, and the names a TRegistry lists, as vectors.
//
//   ExpectRegistryError([&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'");
//   EXPECT_EQ(KeyNames(reg), (std::vector<std::string>{"Alpha", "beta"}));
//
// Thread safety: none needed (test code).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "platform/text/StringList.h"

// Runs fn, which must raise ERegistryException with exactly this message.
template <class Fn>
void ExpectRegistryError(Fn fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "no ERegistryException; expected \"" << message << "\"";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

// The items of list, in its order.
inline std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

// The open key's subkeys and values as GetKeyNames and GetValueNames list them.
inline std::vector<std::string> KeyNames(TRegistry& reg) {
  TStringList list;
  reg.GetKeyNames(list);
  return Items(list);
}

inline std::vector<std::string> ValueNames(TRegistry& reg) {
  TStringList list;
  reg.GetValueNames(list);
  return Items(list);
}

// The value names sorted, for the cases that run on every system: the order they are listed in
// is the system's (see Registry.h).
inline std::vector<std::string> SortedValueNames(TRegistry& reg) {
  std::vector<std::string> names = ValueNames(reg);
  std::sort(names.begin(), names.end());
  return names;
}

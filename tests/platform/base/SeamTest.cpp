// Seam and ScopedOverride: the system's object by default, the installed one inside a scope,
// nesting undone in order, and concurrent readers that only ever see a whole object.
#include "platform/base/Seam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Clockish {
 public:
  virtual ~Clockish() = default;
  virtual int Now() = 0;
  static kwbase::Seam<Clockish>& TheSeam();
};

class Fixed final : public Clockish {
 public:
  explicit Fixed(int v) : value(v) {}
  int Now() override { return value; }
  int value;
};

Clockish& SystemClockish() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid; the language makes that first call safe from several threads.
  static Fixed system(1);
  return system;
}

kwbase::Seam<Clockish>& Clockish::TheSeam() {
  static kwbase::Seam<Clockish> seam(&SystemClockish);
  return seam;
}

int Now() { return Clockish::TheSeam().Current().Now(); }

TEST(SeamTest, OverridesNestAndUndoInOrder) {
  EXPECT_EQ(Now(), 1);
  Fixed two(2), three(3);
  {
    kwbase::ScopedOverride<Clockish> outer(two);
    EXPECT_EQ(Now(), 2);
    {
      kwbase::ScopedOverride<Clockish> inner(three);
      EXPECT_EQ(Now(), 3);
      // System() passes by both overrides and still gives 1.
      EXPECT_EQ(Clockish::TheSeam().System().Now(), 1);
    }
    EXPECT_EQ(Now(), 2);
  }
  EXPECT_EQ(Now(), 1);
}

TEST(SeamTest, ReadersOnOtherThreadsSeeTheOldOrTheNewObject) {
  // Declared before the readers and destroyed after they are joined, so a reader still holding it
  // once an override has ended calls a live object.
  Fixed two(2);
  std::atomic<bool> stop{false};
  std::atomic<int> odd{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        // Readers only count wrong values; the check itself runs on the main thread after the
        // joins.
        int v = Now();
        if (v != 1 && v != 2) odd.fetch_add(1);
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    // The override ends at once, so each round switches the current object twice, from 1 to 2 and
    // back, while the readers run.
    kwbase::ScopedOverride<Clockish> use(two);
  }
  // Must come before the joins, since the readers loop until they see it.
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(odd.load(), 0);
  EXPECT_EQ(Now(), 1);
}

}  // namespace

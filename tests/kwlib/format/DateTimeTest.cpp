// Tests of the date and time text routines, under fixed time zones and through clocks of their
// own.
#include "kwlib/format/DateTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>

#include "platform/base/Clock.h"
#include "tests/support/TimeZone.h"

namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

using kwtest::ScopedTimeZone;

constexpr const char* kUtc = "UTC0";
// In POSIX zone notation the offset is what must be added to local time to reach UTC, so "KST-9"
// lies nine hours ahead of UTC: time 0 reads 09:00:00 there.
constexpr const char* kKorea = "KST-9";
// The rule part switches to daylight saving time on the second Sunday of March and back on the
// first Sunday of November, so the expected values do not depend on a zone database.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kFull = "%Y-%m-%d %H:%M:%S";

TEST(DecodeDateTest, Fields) {
  // Each row with ok false has a zero in at least one field, and the fields are still delivered:
  // "2024.01.15" keeps its dots, so its first eight characters split into "2024", ".0" and "1.",
  // giving 2024, 0 and 1. No upper limit is applied, as month 13 with day 40 shows. The last row
  // passes its length of 9 so that the zero byte and the text after it really reach the function.
  const struct {
    std::string text;
    int year, month, day;
    bool ok;
  } cases[] = {
      {"20240115", 2024, 1, 15, true},
      {"2024/01/15", 2024, 1, 15, true},
      {"2024-01-15", 2024, 1, 15, true},
      {"2024-01/15", 2024, 1, 15, true},
      {"2024.01.15", 2024, 0, 1, false},
      {"2024115", 202, 41, 15, true},  // a short date loses characters at the front of the year
      {"240115", 24, 1, 15, true},     // no century is added
      {"0115", 0, 1, 15, false},
      {"20241340", 2024, 13, 40, true},
      {"20240100", 2024, 1, 0, false},
      {"2024 1 5", 2024, 1, 5, true},
      {"20240115103000", 2024, 1, 15, true},  // a longer text is not cut
      {"abcdefgh", 0, 0, 0, false},
      {"", 0, 0, 0, false},
      {std::string("2024\0"
                   "0115",
                   9),
       0, 20, 24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // The start value -7 occurs in no expected row, so a field that the call leaves unwritten
    // fails the comparison, also in the rows where the call returns false.
    int year = -7, month = -7, day = -7;
    EXPECT_EQ(DecodeDate(c.text, year, month, day), c.ok);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
}

TEST(DecodeTimeTest, Fields) {
  // Fields are taken from the left in pairs, the opposite of a short date: "930" becomes hour 93
  // and minute 0. On failure all three fields are 0, so the "30" behind the blank hour in "  3000"
  // is not delivered.
  const struct {
    std::string text;
    int hour, minute, second;
    bool ok;
  } cases[] = {
      {"103000", 10, 30, 0, true},    {"10:30", 10, 30, 0, true},
      {"10:30:15", 10, 30, 15, true}, {"10-30/15", 10, 30, 15, true},
      {"930", 93, 0, 0, true},  // a short time loses trailing fields
      {"9", 9, 0, 0, true},           {"1030150000", 10, 30, 15, true},
      {"253199", 25, 31, 99, true},  // no range check
      {"ab", 0, 0, 0, true},         // an hour text without digits reads as 0
      {"  3000", 0, 0, 0, false},     {"", 0, 0, 0, false},
      {":::", 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    int hour = -7, minute = -7, second = -7;
    EXPECT_EQ(DecodeTime(c.text, hour, minute, second), c.ok);
    EXPECT_EQ(hour, c.hour);
    EXPECT_EQ(minute, c.minute);
    EXPECT_EQ(second, c.second);
  }
}

struct RewriteCase {
  std::string text;
  std::string format;
  std::string expected;
};

TEST(ParseDateTest, FillsPlaceholders) {
  // A missing field puts nothing in place of its placeholder, and the length test then empties the
  // whole result: "YYYY-MM-DD" wants 10 characters, but without a day only the 8 of "2024-01-" are
  // left. "HH24" is longer than its value by 2, which is allowed for once: "HH24:HH24" wants 9 - 2
  // = 7 characters and "10:10" has 5.
  const RewriteCase cases[] = {
      {"20240115103000", "YYYY-MM-DD HH24:MI:SS", "2024-01-15 10:30:00"},
      {"20240115103000", "YY/MM/DD", "24/01/15"},
      {"20240115103000", "YYYYMMDDHHMISS", "20240115103000"},
      {"20240115103000", "DD.MM.YYYY HH:MI", "15.01.2024 10:30"},
      {"20240115103000", "HH24 HH", "10 10"},
      {"20240115103000", "YYYY YYYY", "2024 2024"},
      {"20000115103000", "YY", "00"},
      {"00990115", "YYYY", "0099"},
      // A date alone: the time placeholders get 00.
      {"20240115", "YYYY-MM-DD HH24:MI:SS", "2024-01-15 00:00:00"},
      {"2024011510", "HH:MI", "10:00"},
      {"2024011510", "HH24", "10"},
      // A missing field fails the length test.
      {"20240100", "YYYY-MM-DD", ""},
      {"20240100", "YYYY-MM", "2024-01"},
      {"20240015", "MM", ""},
      {"00000115", "YY", ""},
      // Longer than 14 characters: every field is missing.
      {"2024-01-15 10:30:00", "YYYY", ""},
      {"2024-01-15 10:30:00", "HH", ""},
      {"2024-01-15 10:30:00", "no placeholders", "no placeholders"},
      // "HH24" twice: the length test counts it once.
      {"20240115103000", "HH24:HH24", ""},
      {"20240115103000", "no placeholders", "no placeholders"},
      {"", "no placeholders", ""},
      {"", "YYYY", ""},
      {"20240115103000", "", ""},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" \"" + c.format + "\"");
    EXPECT_EQ(ParseDate(c.text, c.format), c.expected);
  }
}

TEST(ParseTimeTest, FillsTimePlaceholders) {
  // The length test holds here too: "HH24HH24" wants 8 - 2 = 6 characters, while "1010" has 4. A
  // blank text still fills in zeros, but an empty text gives an empty result.
  const RewriteCase cases[] = {
      {"103000", "HH24:MI:SS", "10:30:00"},
      {"10:30:15", "HH:MI:SS", "10:30:15"},
      {"1000", "HH:MI", "10:00"},  // minute 00 is present, not missing
      {"10", "HH24:MI:SS", "10:00:00"},
      {"930", "HH:MI", "93:00"},
      {"1030", "YYYY HH:MI", "YYYY 10:30"},  // date placeholders stay
      {"   ", "HH:MI", "00:00"},
      {"1030", "HH24HH24", ""},
      {"1030", "at noon", "at noon"},
      {"", "HH:MI", ""},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" \"" + c.format + "\"");
    EXPECT_EQ(ParseTime(c.text, c.format), c.expected);
  }
}

// The rows serve both directions, time to text and text to time. A new row therefore needs a local
// time that occurs exactly once in its zone; one in the hour repeated when daylight saving time
// ends would stand for two times.
struct ZoneTimeCase {
  const char* zone;
  std::int32_t time;
  std::string local;  // the time as local YYYY-MM-DD HH:MM:SS in that zone
};

// The two New York rows both read noon but are 17:00 and 16:00 in UTC, so they fail if one fixed
// offset is used for the whole year.
const ZoneTimeCase kZoneCases[] = {
    {kUtc, 0, "1970-01-01 00:00:00"},
    {kKorea, 0, "1970-01-01 09:00:00"},
    {kUtc, 1705314600, "2024-01-15 10:30:00"},
    {kKorea, 1705314600, "2024-01-15 19:30:00"},
    {kNewYork, 1705338000, "2024-01-15 12:00:00"},
    {kNewYork, 1721059200, "2024-07-15 12:00:00"},  // daylight saving time
    {kUtc, 1709251199, "2024-02-29 23:59:59"},
    {kUtc, -631152000, "1950-01-01 00:00:00"},
    {kUtc, kInt32Max, "2038-01-19 03:14:07"},
    {kKorea, kInt32Max, "2038-01-19 12:14:07"},
    {kUtc, kInt32Min, "1901-12-13 20:45:52"},
};

TEST(KwTimeToDateTest, FormatsLocalTimeInEachZone) {
  for (const ZoneTimeCase& c : kZoneCases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.time));
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(KwTimeToDate(kFull, c.time), c.local);
    // This overload of DecodeTime takes zero or less as a request for the current time, so the
    // rows at or before 1970 can only be checked through KwTimeToDate.
    if (c.time > 0) {
      EXPECT_EQ(DecodeTime(c.time, kFull), c.local);
    }
  }
}

TEST(KwTimeToDateTest, FormatLengths) {
  ScopedTimeZone zone(kUtc);
  EXPECT_EQ(KwTimeToDate("", 0), "");
  EXPECT_EQ(KwTimeToDate("plain", 0), "plain");
  // The format ends at its first zero byte: the five bytes would otherwise give "197001".
  EXPECT_EQ(KwTimeToDate(std::string("%Y\0%m", 5), 0), "1970");

  // 99 characters fit the first area; 100 and far more are returned whole.
  for (std::size_t filler : {95u, 96u, 500u, 5000u}) {
    SCOPED_TRACE(filler);
    const std::string text(filler, 'x');
    EXPECT_EQ(KwTimeToDate(text + "%Y", 1705314600), text + "2024");
  }
  // A text beyond the largest area gives the empty text, not a cut one.
  EXPECT_EQ(KwTimeToDate(std::string(70000, 'y') + "%Y", 0), "");
}

TEST(StringToTimeTest, ReadsLocalTimeInEachZone) {
  for (const ZoneTimeCase& c : kZoneCases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.local);
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(StringToTime(c.local), c.time);
    // The round trip through the compact form gives the time back.
    EXPECT_EQ(StringToTime(KwTimeToDate("%Y%m%d%H%M%S", c.time)), c.time);
  }
}

TEST(StringToTimeTest, CompactFormsAndCarriedFields) {
  ScopedTimeZone zone(kUtc);
  // Out-of-range fields are carried, not refused: second 60 on 29 February gives midnight of 1
  // March. In the "-" row the time begins one character early, at "5103000", so hour 51 and minute
  // 3 are added to 15 January, which ends at 03:03 on 17 January. The row for 1969 yields -1 as a
  // genuine time, one second before 1970, which equals the failure value.
  const struct {
    std::string text;
    std::int32_t expected;
  } cases[] = {
      {"20240115103000", 1705314600},
      {"2024/01/15 10:30", 1705314600},
      {"20240115", 1705276800},
      {"20241301000000", 1735689600},  // month 13 is carried into the next year
      {"20240229235960", 1709251200},
      // A leading "-" survives the digit extraction and shifts where the time begins.
      {"-20240115103000", 1705460580},
      {"19691231235959", -1},
      {"2024011", -1},  // no 8-digit date: the year falls far before 1970
      {"240115", -1},
      {"", -1},
      {"no date", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(StringToTime(c.text), c.expected);
  }
}

// Times past the signed 32 bits give -1, never a wrapped value.
TEST(StringToTimeTest, TimesOutside32BitsGiveMinusOne) {
  // The limit applies to the UTC time, not to the local digits: 03:14:08 is one second too late in
  // UTC, but in Korea it is 32400 seconds earlier and fits as 2147451248.
  const struct {
    const char* zone;
    std::string text;
    std::int32_t expected;
  } cases[] = {
      {kUtc, "20380119031407", kInt32Max},    {kUtc, "20380119031408", -1},
      {kUtc, "21000101000000", -1},           {kUtc, "99991231235959", -1},
      {kKorea, "20380119121407", kInt32Max},  {kKorea, "20380119121408", -1},
      {kKorea, "20380119031408", 2147451248}, {kUtc, "19011213204552", kInt32Min},
      {kUtc, "19011213204551", -1},           {kUtc, "00010101000000", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " \"" + c.text + "\"");
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(StringToTime(c.text), c.expected);
  }
}

// What StringToTime hands to mktime, and what it makes of mktime's answers.
class CapturingClock : public kwbase::Clock {
 public:
  // Keeps a copy of the fields before deciding the outcome, so they can be inspected after a
  // failure too. On an error the caller's time stays untouched, as there is no result to hand
  // over.
  std::error_code FromLocal(std::tm& local, std::int64_t& time) override {
    fields = local;
    if (!error) time = result;
    return error;
  }
  std::tm fields{};
  // Kept at 64 bits so that a test can answer with times just outside the 32-bit range.
  std::int64_t result = 0;
  std::error_code error;
};

TEST(StringToTimeTest, BuildsTheBrokenDownTimeAndChecksTheResult) {
  CapturingClock clock;
  // The clock is declared before the override, so it is destroyed after it and stays valid for as
  // long as it is installed.
  kwbase::ScopedOverride<kwbase::Clock> use(clock);

  clock.result = 12345;
  EXPECT_EQ(StringToTime("20240715083009"), 12345);
  // std::tm counts years from 1900 and months from 0, so 2024 becomes 124 and July becomes 6.
  EXPECT_EQ(clock.fields.tm_year, 124);
  EXPECT_EQ(clock.fields.tm_mon, 6);
  EXPECT_EQ(clock.fields.tm_mday, 15);
  EXPECT_EQ(clock.fields.tm_hour, 8);
  EXPECT_EQ(clock.fields.tm_min, 30);
  EXPECT_EQ(clock.fields.tm_sec, 9);
  // A negative tm_isdst leaves it to mktime to find out whether daylight saving time applies; a
  // fixed 0 would shift summer times by an hour in zones such as New York.
  EXPECT_EQ(clock.fields.tm_isdst, -1);

  // The values just past each limit catch a cast made before the range check: 1 << 32 would shrink
  // to 0 and look like a valid time.
  const struct {
    std::int64_t fromLocal;
    std::int32_t expected;
  } results[] = {
      {-1, -1},
      {std::int64_t{kInt32Max}, kInt32Max},
      {std::int64_t{kInt32Max} + 1, -1},
      {std::int64_t{1} << 32, -1},
      {std::int64_t{kInt32Min}, kInt32Min},
      {std::int64_t{kInt32Min} - 1, -1},
  };
  for (const auto& r : results) {
    SCOPED_TRACE(r.fromLocal);
    clock.result = r.fromLocal;
    EXPECT_EQ(StringToTime("20240715083009"), r.expected);
  }

  // The loop above leaves a result that gives -1 by itself. A valid one is put back so that only
  // the error can cause the -1 expected here.
  clock.result = 12345;
  clock.error = std::make_error_code(std::errc::value_too_large);
  EXPECT_EQ(StringToTime("20240715083009"), -1);
}

// Refuses every conversion to local time, whatever the value.
class RejectingClock : public kwbase::Clock {
 public:
  std::error_code ToLocal(std::int64_t, std::tm&) override {
    return std::make_error_code(std::errc::value_too_large);
  }
};

// Replaces only the current time; the conversion to local time stays that of the base class and
// still follows the zone set by the test.
class FixedClock : public kwbase::Clock {
 public:
  std::int64_t Now() override { return 1700000000; }
};

TEST(KwTimeToDateTest, RejectedLocalTimeGivesEmptyText) {
  RejectingClock clock;
  kwbase::ScopedOverride<kwbase::Clock> use(clock);
  EXPECT_EQ(KwTimeToDate(kFull, 1705314600), "");
  // Even a format without placeholders gives the empty text, so a failed conversion cannot be
  // mistaken for a formatted result.
  EXPECT_EQ(KwTimeToDate("plain", 0), "");
  EXPECT_EQ(DecodeTime(0, "plain"), "");
}

TEST(DecodeTimeTest, ZeroOrLessFormatsTheCurrentTime) {
  ScopedTimeZone zone(kUtc);
  FixedClock clock;
  kwbase::ScopedOverride<kwbase::Clock> use(clock);
  EXPECT_EQ(DecodeTime(0, kFull), "2023-11-14 22:13:20");
  EXPECT_EQ(DecodeTime(-5, kFull), "2023-11-14 22:13:20");
  EXPECT_EQ(DecodeTime(1, kFull), "1970-01-01 00:00:01");
  // KwTimeToDate takes zero and negative values literally, as times at or before the start of
  // 1970, even with the fixed clock installed.
  EXPECT_EQ(KwTimeToDate(kFull, 0), "1970-01-01 00:00:00");
  EXPECT_EQ(KwTimeToDate(kFull, -5), "1969-12-31 23:59:55");
}

}  // namespace

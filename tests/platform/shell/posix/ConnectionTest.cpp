// POSIX: the connection state from default routes and interfaces, through the network-source
// seam.
#include <gtest/gtest.h>
#include <net/if.h>

#include <string>
#include <vector>

#include "platform/shell/Connection.h"
#include "platform/shell/posix/NetworkState.h"

namespace {

// Builds route tables in the text layout of Linux's /proc/net/route and /proc/net/ipv6_route and
// checks what HasConnection concludes from them and a list of interfaces. V4 and V6 each make one
// line and hold fixed the fields that the cases do not vary. FakeNetwork then feeds the same kind
// of text through the seam, so that InternetGetConnectedState is tested without depending on the
// machine's network. The last test alone asks the real system.
const char* kHeading =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

std::string V4(const char* iface, const char* destination, const char* flags, const char* mask) {
  return std::string(iface) + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask +
         "\t0\t0\t0\n";
}

// Unlike in the IPv4 table, the interface comes last and the destination carries a prefix length
// in hexadecimal instead of a mask: "40" is 64 bits, "00" the default route.
std::string V6(const char* destination, const char* prefix, const char* flags, const char* iface) {
  return std::string(destination) + " " + prefix +
         " 00000000000000000000000000000000 00 "
         "fd000000000000000000000000000001 00000400 00000002 00000000 " +
         flags + "     " + iface + "\n";
}

// IFF_UP says the interface is enabled, IFF_RUNNING that it is operational; a connection needs
// both.
constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
const std::string kZero6 = "00000000000000000000000000000000";

TEST(Connection, ADefaultRouteThroughAConnectedInterfaceCounts) {
  struct Row {
    const char* label;
    std::string v4;
    std::string v6;
    std::vector<kwshell::NetInterface> interfaces;
    bool connected;
  };
  const std::vector<kwshell::NetInterface> ethUp = {{"lo", IFF_UP | IFF_RUNNING | IFF_LOOPBACK},
                                                    {"eth0", kUp}};
  const Row rows[] = {
      {"default route on eth0", kHeading + V4("eth0", "00000000", "0003", "00000000"), "", ethUp,
       true},
      {"only a subnet route", kHeading + V4("eth0", "000200C0", "0001", "00FFFFFF"), "", ethUp,
       false},
      {"destination 0 but a mask", kHeading + V4("eth0", "00000000", "0003", "000000FF"), "", ethUp,
       false},
      {"the default route is not up", kHeading + V4("eth0", "00000000", "0002", "00000000"), "",
       ethUp, false},
      {"a reject route", kHeading + V4("eth0", "00000000", "0201", "00000000"), "", ethUp, false},
      {"the interface is down",
       kHeading + V4("eth0", "00000000", "0003", "00000000"),
       "",
       {{"eth0", 0}},
       false},
      {"up without carrier",
       kHeading + V4("eth0", "00000000", "0003", "00000000"),
       "",
       {{"eth0", IFF_UP}},
       false},
      {"the interface is unknown", kHeading + V4("wlan0", "00000000", "0003", "00000000"), "",
       ethUp, false},
      {"through the loopback", kHeading + V4("lo", "00000000", "0003", "00000000"), "", ethUp,
       false},
      {"no interfaces", kHeading + V4("eth0", "00000000", "0003", "00000000"), "", {}, false},
      {"the heading alone", kHeading, "", ethUp, false},
      {"nothing", "", "", ethUp, false},
      {"the second route counts",
       kHeading + V4("eth0", "000200C0", "0001", "00FFFFFF") +
           V4("eth0", "00000000", "0003", "00000000"),
       "", ethUp, true},
      {"lines that do not parse", "garbage\n\t\n" + V4("eth0", "zz", "0003", "00000000"), "x y\n",
       ethUp, false},
      {"IPv6 default route", kHeading, V6(kZero6.c_str(), "00", "00000003", "eth0"), ethUp, true},
      {"IPv6 unreachable default on lo", kHeading, V6(kZero6.c_str(), "00", "00200200", "lo"),
       ethUp, false},
      {"IPv6 reject on eth0", kHeading, V6(kZero6.c_str(), "00", "00200201", "eth0"), ethUp, false},
      {"IPv6 prefix route only", kHeading,
       V6("fd000000000000000000000000000000", "40", "00000001", "eth0"), ethUp, false},
      {"IPv6 ::/0 needs prefix 0", kHeading, V6(kZero6.c_str(), "40", "00000003", "eth0"), ethUp,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(kwshell::HasConnection(row.v4, row.v6, row.interfaces), row.connected);
  }
}

struct FakeNetwork : kwshell::NetworkSource {
  std::string v4, v6;
  std::vector<kwshell::NetInterface> interfaces;
  std::string Ipv4Routes() override { return v4; }
  std::string Ipv6Routes() override { return v6; }
  std::vector<kwshell::NetInterface> Interfaces() override { return interfaces; }
};

TEST(Connection, InternetGetConnectedStateReadsTheSourceInUse) {
  FakeNetwork net;
  // The override lasts until the end of the scope, so net is declared first and outlives it. Later
  // changes to net must show in the next call, which therefore has to read the source afresh.
  kwbase::ScopedOverride<kwshell::NetworkSource> use(net);
  // Starts nonzero to prove that the call without a connection stores 0 and does not leave the
  // variable alone.
  std::uint32_t state = 0xFFFF;
  EXPECT_FALSE(InternetGetConnectedState(&state, 0));
  EXPECT_EQ(state, 0u);
  net.v4 = kHeading + V4("eth0", "00000000", "0003", "00000000");
  net.interfaces = {{"eth0", kUp}};
  EXPECT_TRUE(InternetGetConnectedState(&state, 0));
  EXPECT_EQ(state, INTERNET_CONNECTION_LAN);
  EXPECT_TRUE(InternetGetConnectedState(nullptr, 0));
  net.interfaces = {{"eth0", IFF_UP}};
  EXPECT_FALSE(InternetGetConnectedState(nullptr, 0));
}

TEST(Connection, TheSystemsInterfaceListHoldsTheLoopback) {
  std::vector<kwshell::NetInterface> all = kwshell::NetworkSource::TheSeam().System().Interfaces();
  bool loopback = false;
  for (const kwshell::NetInterface& i : all) {
    if ((i.flags & IFF_LOOPBACK) != 0) loopback = true;
    for (const kwshell::NetInterface& j : all) {
      // Compares addresses, not names, to skip only the element itself. A system can report an
      // interface once per address, and such repeats must be merged into one entry.
      if (&i != &j) {
        EXPECT_NE(i.name, j.name) << "listed twice";
      }
    }
  }
  EXPECT_TRUE(loopback);
}

}  // namespace

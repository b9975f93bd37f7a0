// POSIX: what the connection state is read from, through one seam: the kernel's route tables
// (the text of /proc/net/route and /proc/net/ipv6_route) and the list of network interfaces with
// their flags. Tests put their own source in front to give a route table and interfaces.
//
//   struct Cable : kwshell::NetworkSource { ...a default route on eth0, eth0 up and running... };
//   Cable cable;
//   kwbase::ScopedOverride<kwshell::NetworkSource> use(cable);
//   InternetGetConnectedState(nullptr, 0);    // true
//
// Windows has no such seam: its InternetGetConnectedState is the system's own (Connection.h).
// Errors: nothing raises; a source that cannot be read gives "" or no interfaces.
// Thread safety: the seam is thread-safe (Seam.h); the system's source may be read from any
// thread at once.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Seam.h"

namespace kwshell {

struct NetInterface {
  std::string name;
  unsigned flags = 0;  // IFF_UP, IFF_RUNNING, IFF_LOOPBACK, ... (<net/if.h>)
};

class NetworkSource {
 public:
  NetworkSource() = default;
  NetworkSource(const NetworkSource&) = delete;
  NetworkSource& operator=(const NetworkSource&) = delete;
  virtual ~NetworkSource() = default;

  // The text of /proc/net/route: a heading line, then one line per route with the fields
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ... (hexadecimal, host byte order).
  virtual std::string Ipv4Routes() = 0;
  // The text of /proc/net/ipv6_route: one line per route, destination (32 hexadecimal digits),
  // its prefix length, source, its prefix length, next hop, metric, reference count, use,
  // flags and the interface's name.
  virtual std::string Ipv6Routes() = 0;
  // Every network interface with its flags (one entry per interface).
  virtual std::vector<NetInterface> Interfaces() = 0;

  // The one in use: an installed one, else the system's (reads /proc and asks getifaddrs).
  static kwbase::Seam<NetworkSource>& TheSeam();
};

// True when one of the routes is a usable default route through a connected interface: an IPv4
// route with destination and mask 0, or an IPv6 route to ::/0, that is up (RTF_UP) and not a
// reject route (RTF_REJECT), going out through an interface of the list that is up and running
// (IFF_UP and IFF_RUNNING) and is not the loopback (IFF_LOOPBACK). Lines that do not parse are
// skipped, and so is the IPv4 heading.
bool HasConnection(const std::string& ipv4Routes, const std::string& ipv6Routes,
                   const std::vector<NetInterface>& interfaces);

}  // namespace kwshell

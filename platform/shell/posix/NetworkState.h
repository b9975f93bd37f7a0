// POSIX: what the connection state is read from, through one seam: the kernel's route tables
// (the text of /proc/net/route and /proc/net/ipv6_route) and the list of network interfaces with
// their flags. Tests put their own source in front to give a route table and interfaces.
//
//   struct Cable : kwshell::NetworkSource { ...a default route on eth0, eth0 up and running... };
//   Cable cable;
//   kwshell::ScopedNetworkSource use(cable);
//   InternetGetConnectedState(nullptr, 0);    // true
//
// Errors: nothing raises; a source that cannot be read gives "" or no interfaces.
#pragma once

#include <string>
#include <vector>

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
};

// The system's own (reads /proc and asks getifaddrs).
NetworkSource& SystemNetworkSource();
// The one in use: installed with SetNetworkSource, else the system's.
NetworkSource& CurrentNetworkSource();
// Installs source (null: the system's again) and returns the one installed before.
NetworkSource* SetNetworkSource(NetworkSource* source);

class ScopedNetworkSource {
 public:
  explicit ScopedNetworkSource(NetworkSource& source) : previous_(SetNetworkSource(&source)) {}
  ~ScopedNetworkSource() { SetNetworkSource(previous_); }
  ScopedNetworkSource(const ScopedNetworkSource&) = delete;
  ScopedNetworkSource& operator=(const ScopedNetworkSource&) = delete;

 private:
  NetworkSource* previous_;
};

// True when one of the routes is a usable default route through a connected interface: an IPv4
// route with destination and mask 0, or an IPv6 route to ::/0, that is up (RTF_UP) and not a
// reject route (RTF_REJECT), going out through an interface of the list that is up and running
// (IFF_UP and IFF_RUNNING) and is not the loopback (IFF_LOOPBACK). Lines that do not parse are
// skipped, and so is the IPv4 heading.
bool HasConnection(const std::string& ipv4Routes, const std::string& ipv6Routes,
                   const std::vector<NetInterface>& interfaces);

}  // namespace kwshell

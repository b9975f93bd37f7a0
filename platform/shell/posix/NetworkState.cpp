// POSIX: the connection state from the kernel's route tables and the interface list, the seam
// they are read through, and the system's source of both. Nothing else belongs here.
#include "platform/shell/posix/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shell/Connection.h"

namespace kwshell {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string ReadProcFile(const char* name) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name, "rb"));
  if (!file) return std::string();
  std::string content;
  char block[4096];
  for (;;) {
    std::size_t got = std::fread(block, 1, sizeof block, file.get());
    content.append(block, got);
    if (got < sizeof block) break;
  }
  return content;
}

struct IfAddrsFree {
  void operator()(ifaddrs* list) const { ::freeifaddrs(list); }
};

class SystemSource final : public NetworkSource {
 public:
  std::string Ipv4Routes() override { return ReadProcFile("/proc/net/route"); }
  std::string Ipv6Routes() override { return ReadProcFile("/proc/net/ipv6_route"); }
  std::vector<NetInterface> Interfaces() override {
    std::vector<NetInterface> found;
    ifaddrs* raw = nullptr;
    if (::getifaddrs(&raw) != 0) return found;
    std::unique_ptr<ifaddrs, IfAddrsFree> list(raw);
    // One entry per address: gather them by name.
    for (ifaddrs* a = list.get(); a != nullptr; a = a->ifa_next) {
      if (a->ifa_name == nullptr) continue;
      bool merged = false;
      for (NetInterface& known : found) {
        if (known.name == a->ifa_name) {
          known.flags |= a->ifa_flags;
          merged = true;
          break;
        }
      }
      if (!merged) found.push_back(NetInterface{a->ifa_name, a->ifa_flags});
    }
    return found;
  }
};

// Whether name is an interface fit to carry a connection.
bool Connected(const std::string& name, const std::vector<NetInterface>& interfaces) {
  for (const NetInterface& i : interfaces) {
    if (i.name != name) continue;
    return (i.flags & IFF_UP) != 0 && (i.flags & IFF_RUNNING) != 0 && (i.flags & IFF_LOOPBACK) == 0;
  }
  return false;
}

// Reads one hexadecimal field; false when it is not one.
bool Hex(const std::string& field, unsigned long long& value) {
  if (field.empty() || field.size() > 32) return false;
  value = 0;
  for (char c : field) {
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    if (field.size() <= 16)
      value = value * 16 + digit;
    else if (digit != 0)
      value = 1;  // a long field only needs to tell zero from not zero
  }
  return true;
}

std::vector<std::vector<std::string>> Lines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> parts;
    std::string part;
    while (fields >> part) parts.push_back(part);
    if (!parts.empty()) lines.push_back(std::move(parts));
  }
  return lines;
}

bool UsableFlags(unsigned long long flags) {
  return (flags & RTF_UP) != 0 && (flags & RTF_REJECT) == 0;
}

NetworkSource& SystemNetworkSource() {
  static SystemSource source;
  return source;
}

}  // namespace

kwbase::Seam<NetworkSource>& NetworkSource::TheSeam() {
  static kwbase::Seam<NetworkSource> seam(SystemNetworkSource);
  return seam;
}

bool HasConnection(const std::string& ipv4Routes, const std::string& ipv6Routes,
                   const std::vector<NetInterface>& interfaces) {
  // IPv4: Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
  for (const std::vector<std::string>& f : Lines(ipv4Routes)) {
    if (f.size() < 8) continue;
    unsigned long long destination = 0, flags = 0, mask = 0;
    if (!Hex(f[1], destination) || !Hex(f[3], flags) || !Hex(f[7], mask)) continue;  // the heading
    if (destination == 0 && mask == 0 && UsableFlags(flags) && Connected(f[0], interfaces))
      return true;
  }
  // IPv6: destination prefix source prefix next-hop metric refcnt use flags iface
  for (const std::vector<std::string>& f : Lines(ipv6Routes)) {
    if (f.size() < 10) continue;
    unsigned long long destination = 0, prefix = 0, flags = 0;
    if (f[0].size() != 32 || !Hex(f[0], destination) || !Hex(f[1], prefix) || !Hex(f[8], flags))
      continue;
    if (destination == 0 && prefix == 0 && UsableFlags(flags) && Connected(f[9], interfaces))
      return true;
  }
  return false;
}

}  // namespace kwshell

bool InternetGetConnectedState(std::uint32_t* state, std::uint32_t /*reserved*/) {
  kwshell::NetworkSource& source = kwshell::NetworkSource::TheSeam().Current();
  bool connected =
      kwshell::HasConnection(source.Ipv4Routes(), source.Ipv6Routes(), source.Interfaces());
  if (state != nullptr) *state = connected ? INTERNET_CONNECTION_LAN : 0;
  return connected;
}

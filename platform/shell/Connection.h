// The system's internet connection state as the platform reports it: InternetGetConnectedState
// and the bits of its state word.
//
//   std::uint32_t state = 0;
//   if (InternetGetConnectedState(&state, 0)) { /* connected; state says how */ }
//
// On POSIX a connection is reported when a default route (IPv4 or IPv6) exists that goes out
// through a network interface other than loopback that is up and running (posix/NetworkState.h).
// Errors: nothing raises; what cannot be read counts as no connection.
#pragma once

#include <cstdint>

constexpr std::uint32_t INTERNET_CONNECTION_MODEM = 0x01;
constexpr std::uint32_t INTERNET_CONNECTION_LAN = 0x02;
constexpr std::uint32_t INTERNET_CONNECTION_PROXY = 0x04;
constexpr std::uint32_t INTERNET_CONNECTION_OFFLINE = 0x20;
constexpr std::uint32_t INTERNET_CONNECTION_CONFIGURED = 0x40;

// True when the system has a connection. state (may be null) receives INTERNET_CONNECTION_LAN
// then, 0 otherwise; reserved is not used.
bool InternetGetConnectedState(std::uint32_t* state, std::uint32_t reserved);

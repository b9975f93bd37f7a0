// The system's internet connection state as the platform reports it: InternetGetConnectedState
// and the bits of its state word.
//
//   DWORD state = 0;
//   if (InternetGetConnectedState(&state, 0)) { /* connected; state says how */ }
//
// On POSIX a connection is reported when a default route (IPv4 or IPv6) exists that goes out
// through a network interface other than loopback that is up and running (posix/NetworkState.h).
// On Windows InternetGetConnectedState is the system's own (wininet), declared as <wininet.h>
// declares it (this header and <windows.h> or <wininet.h> may be included in either order), and
// the INTERNET_CONNECTION_... bits are the system's; it returns a BOOL.
// Errors: nothing raises; what cannot be read counts as no connection.
#pragma once

#include "platform/base/SystemTypes.h"  // DWORD, BOOL

#ifndef INTERNET_CONNECTION_LAN
constexpr DWORD INTERNET_CONNECTION_MODEM = 0x01;
constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;
constexpr DWORD INTERNET_CONNECTION_PROXY = 0x04;
constexpr DWORD INTERNET_CONNECTION_OFFLINE = 0x20;
constexpr DWORD INTERNET_CONNECTION_CONFIGURED = 0x40;
#endif

#if defined(_WIN32)
KW_SYSTEM_API BOOL KW_WINAPI InternetGetConnectedState(DWORD* state, DWORD reserved);
#else
// True when the system has a connection. state (may be null) receives INTERNET_CONNECTION_LAN
// then, 0 otherwise; reserved is not used.
bool InternetGetConnectedState(DWORD* state, DWORD reserved);
#endif

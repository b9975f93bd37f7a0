// The platform's scalar and handle types as the layer's interfaces name them (BOOL, BYTE, WORD,
// DWORD, UINT, LONG, HRESULT, LANGID, HANDLE, HWND, HINSTANCE), declared so that they are the
// very types <windows.h> declares on Windows: a file may include this header and <windows.h> in
// either order.
//
//   DWORD state = 0;       // 32 bits, unsigned, on every system
//   HWND owner = nullptr;  // a window handle: a pointer to an incomplete type
//
// On every system DWORD is 32 bits unsigned and LONG 32 bits signed (unsigned long and long on
// Windows, std::uint32_t and std::int32_t elsewhere). Handles are STRICT handles (distinct pointer
// types), as mingw-w64 declares them by default.
// On Windows KW_SYSTEM_API and KW_WINAPI declare a function of the system's own DLLs the way
// <windows.h> declares it, so a platform header can name the system's function itself.
// Thread safety: types only; nothing here holds state.
#pragma once

#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int UINT;
#if defined(_WIN32)
typedef unsigned long DWORD;
typedef long LONG;
#else
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
#endif
typedef LONG HRESULT;
typedef WORD LANGID;
typedef void* HANDLE;

struct HWND__;
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;

#if defined(_WIN32)
#define KW_SYSTEM_API extern "C" __declspec(dllimport)
#define KW_WINAPI __stdcall
#endif

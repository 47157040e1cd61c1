// Export and calling-convention markers shared by every library.
//
// LC_EXPORT marks a function a library exports; LC_CALL is the calling
// convention of the run-time's exports (stdcall on 32-bit Windows, the
// platform default elsewhere).
#ifndef LC_PLATFORM_EXPORT_H
#define LC_PLATFORM_EXPORT_H

#if defined(_WIN32)
#define LC_EXPORT __declspec(dllexport)
#define LC_CALL __stdcall
#else
#define LC_EXPORT __attribute__((visibility("default")))
#define LC_CALL
#endif

#endif

// Export and calling-convention markers shared by every library.
//
// LC_EXPORT marks a function a library exports; LC_CALL is the calling
// convention of the run-time's exports (stdcall on 32-bit Windows, the
// platform default elsewhere).
//
// On Windows a DLL's exports are not marked in the code: each deliverable and
// the run-time library list theirs, with their ordinals, in a .def file, and
// the platform library exports all it defines. A dllexport mark would also
// export the C++ type information of every library that includes these
// headers, and make importers of the run-time's names export them again.
#ifndef LC_PLATFORM_EXPORT_H
#define LC_PLATFORM_EXPORT_H

#if defined(_WIN32)
#define LC_EXPORT
#define LC_CALL __stdcall
#else
#define LC_EXPORT __attribute__((visibility("default")))
#define LC_CALL
#endif

#endif

// The application's side of the support library: the libraries the
// master session loads, and what a program can ask about the run-time.
#ifndef LCGUTIL_H
#define LCGUTIL_H

#include "lcgtypes.h"

inline namespace lcgcpp {

// Names the application and its libraries (entries separated by ';'). The
// generated source calls it before the program starts; the master session
// is opened from this list on first use.
void LCSetApplication(const LCCHAR* appName, const LCCHAR* libraryList, LCLibraryType type);

// Why the master session could not be opened ("" when it was, or was not
// tried yet).
const LCCHAR* LCMasterSessionError();

// Drops the master session; the next use opens it again.
void LCReleaseMasterSession();

// Number of run-time objects (texts, values, arrays, instances, sessions...)
// alive now.
long LCLiveObjectCount();

}  // namespace lcgcpp

#endif

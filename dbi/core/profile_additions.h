// Profile sections of this interface's own, beside the built-in profile
// table: the templates that the DBMSs reached through this machine's drivers
// need and that neither their grammar level's template set nor the built-in
// DBMS sections give. The built-in table is read over them, and the user's
// registry over both, so either can replace any value here.
#ifndef LC_DBI_CORE_PROFILE_ADDITIONS_H
#define LC_DBI_CORE_PROFILE_ADDITIONS_H

#include "runcore/lcikey.h"

// The sections, ended by a kProfileEnd record.
extern const ProfileEntry kProfileAdditions[];

#endif

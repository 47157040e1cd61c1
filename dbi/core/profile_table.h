// The built-in driver profile table (dbi/core/profile_table.cpp).
#ifndef LC_DBI_CORE_PROFILE_TABLE_H
#define LC_DBI_CORE_PROFILE_TABLE_H

#include "runcore/lcikey.h"

// Number of records: the root, fifteen sections, the root's close and the end.
constexpr int kBuiltInProfileRecords = 182;

// The table, ended by a kProfileEnd record.
extern const ProfileEntry kBuiltInProfile[kBuiltInProfileRecords];

#endif

// What the RNI build of the Java bridge answers where it differs from the
// JNI build.
#ifndef LC_DBI_RNI_RNI_BRIDGE_TEXTS_H
#define LC_DBI_RNI_RNI_BRIDGE_TEXTS_H

// The text stored in an error slot when the thread cannot be prepared.
#define LC_RNI_TEXT_NO_ENV "LCJDBC Exception RNI Environment not available"

// The byte call's failure value: the low byte of -1001.
constexpr signed char kRniByteFailure = 23;

#endif

// Script bodies: what runs when a script of a class is called.
//
// The run-time's classes describe their scripts; what a script does is
// registered by the host program, per class and script name. A call runs
// the body registered for the instance's class or, failing that, for the
// nearest ancestor that has one. The body reads its argument values (a
// by-reference argument's value is the caller's: what the body stores
// there goes back), stores the return value in `result` (null for a
// script without one) and answers LCRESULT_OK, or a failure with a
// description in `error` (a new string, or left null).
#ifndef LCGCLSIF_H
#define LCGCLSIF_H

#include "lcgrunif.h"

inline namespace lcgcpp {

typedef LCRESULT (*LCScriptBody)(void* context, LCIInstance* self, LCIValue** arguments, LCINDEX count,
                                 LCIValue* result, LCIString** error);

// Registers (or, with a null body, removes) the body of `scriptName` of
// `className`; names are told apart without regard to letter case.
LCRESULT LCRegisterScriptBody(const LCCHAR* className, const LCCHAR* scriptName, LCScriptBody body, void* context);

}  // namespace lcgcpp

#endif

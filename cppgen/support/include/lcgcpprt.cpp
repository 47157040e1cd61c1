// The application part of the support library, compiled into the
// generated source after its globals: it names the application's libraries
// to the run-time before the program starts, so the master session can be
// opened from them.
//
// The element types' array members are inline in lcgcpprt.h and the
// proxies' ones are specialized by the generated source, so no explicit
// instantiation is needed, whether or not the source asks for them
// (LCGEN_EXPLICIT_ARRAY_INSTANTIATIONS_NEEDED).
#ifndef LCGCPPRT_CPP
#define LCGCPPRT_CPP

#include "lcgutil.h"

namespace {

struct LCApplicationRegistrar {
    LCApplicationRegistrar() { LCSetApplication(pszAPPNAME, pszLIBRARYLIST, eLIBRARYTYPE); }
};

const LCApplicationRegistrar lcg__APPLICATION;

}  // namespace

#endif

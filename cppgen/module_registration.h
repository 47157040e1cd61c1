// Registration of the generator with the run-time's generator registry.
//
// The registry is reached by loading the run-time library by name: the
// library file of this platform in the folder named by LC_RUNTIME_DIR
// (absolute), or else in the folder of the run-time library this module is
// linked with. The run-time stays loaded.
#ifndef LC_CPPGEN_MODULE_REGISTRATION_H
#define LC_CPPGEN_MODULE_REGISTRATION_H

#include <cstdint>

#include "runcore/generator_registry.h"

namespace lcg {

// A new registry object from the run-time's CreateLCIGeneratorRegistry;
// 0x80043C00 when the run-time cannot be loaded or lacks the export.
int32_t OpenGeneratorRegistry(LCIGeneratorRegistry** out);
// Registers `classId` with `library` (the registry takes the reference;
// it is released here when no registry could be reached).
int32_t RegisterGenerator(const LCIID& classId, int32_t reserved, LCIString* library);
// Removes the registration of `classId`.
int32_t UnregisterGenerator(const LCIID& classId);

}  // namespace lcg

#endif

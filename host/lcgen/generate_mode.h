// lcgen's generate mode: the generator object writes the header and source
// (and with --build the static library) for classes of a description.
#ifndef LC_HOST_LCGEN_GENERATE_MODE_H
#define LC_HOST_LCGEN_GENERATE_MODE_H

namespace lcgen {

// Runs `lcgen generate` with the arguments after "generate"; the exit
// status: 0 generated, 1 the generator failed or refused, 2 bad usage or
// an unreadable description.
int GenerateMain(int argc, char** argv);

}  // namespace lcgen

#endif

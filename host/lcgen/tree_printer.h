// Prints the C++ parser's definition tree as text lines.
#ifndef LC_HOST_LCGEN_TREE_PRINTER_H
#define LC_HOST_LCGEN_TREE_PRINTER_H

#include <ostream>

#include "cppgen/options.h"

// Writes one line per node of `parser`'s definition list, in list order,
// with the member nodes of each class indented under it:
//   enum NAME level=L cpp=T interface=I
//   class NAME level=L runtime=R cpp=T interface=I
//     variable NAME cpp=T interface=I
//     script NAME returns cpp=T interface=I
//       argument NAME cpp=T interface=I
// A name that cannot be had is written as "?".
void PrintTree(LCGOptions& parser, std::ostream& out);

#endif

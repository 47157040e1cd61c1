// The class path lcsql starts the Java VM with.
#ifndef LC_HOST_LCSQL_CLASSPATH_H
#define LC_HOST_LCSQL_CLASSPATH_H

#include <string>
#include <vector>

namespace lcsql {

// The class path for a program at `executablePath`: the first lcjdbc.jar
// found beside the program or in the installed share folder
// (<prefix>/share/lcjdbc/ for a program in <prefix>/bin/), followed by the
// driver jars that exist of `driverJars`. `exists` tells whether a file is
// there. "" when no lcjdbc.jar is found.
std::string BuildClassPath(const std::string& executablePath, const std::vector<std::string>& driverJars,
                           bool (*exists)(const char* path));

// The driver jars the build found, as a list.
std::vector<std::string> ConfiguredDriverJars();

}  // namespace lcsql

#endif

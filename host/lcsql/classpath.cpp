// Finding lcjdbc.jar and the driver jars.
#include "classpath.h"

namespace lcsql {

namespace {

// The folder part of a path ("" for a bare name).
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string BuildClassPath(const std::string& executablePath, const std::vector<std::string>& driverJars,
                           bool (*exists)(const char* path)) {
    std::string folder = FolderOf(executablePath);
    // A bare name tells nothing about the folder; going on would look for "/lcjdbc.jar" at the
    // root of the file system.
    if (folder.empty()) return std::string();
    // For "/opt/lc/bin/lcsql" these are "/opt/lc/bin/lcjdbc.jar" and
    // "/opt/lc/share/lcjdbc/lcjdbc.jar", tried in that order.
    const std::string candidates[] = {
        folder + "/lcjdbc.jar",
        FolderOf(folder) + "/share/lcjdbc/lcjdbc.jar",
    };
    std::string classPath;
    for (const std::string& jar : candidates) {
        if (exists(jar.c_str())) {
            classPath = jar;
            break;
        }
    }
    // Driver jars alone are never returned: an empty result tells the caller that lcjdbc.jar is
    // missing.
    if (classPath.empty()) return classPath;
    for (const std::string& jar : driverJars)
        if (!jar.empty() && exists(jar.c_str())) classPath += ":" + jar;
    return classPath;
}

std::vector<std::string> ConfiguredDriverJars() {
    std::vector<std::string> jars;
#ifdef LCSQL_DRIVER_JARS
    std::string list = LCSQL_DRIVER_JARS;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        // Empty entries are skipped, so "a.jar::b.jar" gives two jars. Without LCSQL_DRIVER_JARS
        // the list stays empty.
        if (end > start) jars.push_back(list.substr(start, end - start));
        start = end + 1;
    }
#endif
    return jars;
}

}  // namespace lcsql

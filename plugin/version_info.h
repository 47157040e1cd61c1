// What pagehost declares to the browser about itself (its version
// resource): the MIME type it handles, the file extension of that type and
// the text of the browser's open-file dialog.
#ifndef LC_PLUGIN_VERSION_INFO_H
#define LC_PLUGIN_VERSION_INFO_H

namespace pagehost {

constexpr const char kMimeType[] = "application/vnd.loomcraft7-s";
constexpr const char kFileExtents[] = "lcd";
constexpr const char kFileOpenName[] = "Loomcraft Dynamic Library (*.lcd)";

}  // namespace pagehost

#endif

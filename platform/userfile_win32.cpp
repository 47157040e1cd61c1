// Whole-file reads and atomic replacement over Win32: the new file takes
// the old one's place through MoveFileEx, which replaces it in one step and,
// with MOVEFILE_WRITE_THROUGH, returns only once the move is on the disk.
#include "platform/userfile.h"

#include <windows.h>
#include <sddl.h>

#include "platform/win32_paths.h"

namespace plat {

namespace {

// Owns a file handle; closed at scope end unless given up.
struct File {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~File() { Close(); }
    bool Close() {
        if (h == INVALID_HANDLE_VALUE) return true;
        bool ok = ::CloseHandle(h) != 0;
        h = INVALID_HANDLE_VALUE;
        return ok;
    }
};

// Writes all of `data` to `file` and flushes it to the disk.
bool WriteAllAndFlush(HANDLE file, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        DWORD chunk = static_cast<DWORD>(data.size() - done > 0x10000000 ? 0x10000000 : data.size() - done);
        DWORD written = 0;
        if (!::WriteFile(file, data.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return ::FlushFileBuffers(file) != 0;
}

// Creates `folder` and its missing parents.
bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    DWORD attributes = ::GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::string parent = win32::FolderOf(folder);
    if (parent != folder && !MakeFolders(parent)) return false;
    return ::CreateDirectoryA(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

// Writes `data` into the new file `path` made with `disposition`.
bool WriteNewFile(const std::string& path, const std::string& data, DWORD disposition) {
    File file;
    file.h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.h == INVALID_HANDLE_VALUE) return false;
    bool ok = WriteAllAndFlush(file.h, data);
    ok = file.Close() && ok;
    if (!ok) ::DeleteFileA(path.c_str());
    return ok;
}

}  // namespace

FileRead ReadWholeFile(const char* path, std::string& data) {
    data.clear();
    File file;
    file.h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.h == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::kMissing : FileRead::kError;
    }
    char chunk[8192];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.h, chunk, sizeof chunk, &n, nullptr)) {
            data.clear();
            return FileRead::kError;
        }
        if (n == 0) break;
        data.append(chunk, n);
    }
    return FileRead::kOk;
}

bool ReplaceFileAtomically(const char* path, const std::string& data, ReplaceStop stop) {
    std::string target(path);
    if (!MakeFolders(win32::FolderOf(target))) return false;
    std::string temp = target + ".tmp";
    if (!WriteNewFile(temp, data, CREATE_ALWAYS)) return false;
    if (stop == ReplaceStop::kAfterTempWrite) return false;
    if (!::MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

bool CopyToNewFile(const char* from, const char* to) {
    std::string data;
    if (ReadWholeFile(from, data) != FileRead::kOk) return false;
    return WriteNewFile(to, data, CREATE_NEW);
}

bool CreateOwnerOnlyFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    // A new file gets a protected access list with one entry, full access
    // for its owner; an existing file keeps its own.
    PSECURITY_DESCRIPTOR ownerOnly = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;FA;;;OW)", SDDL_REVISION_1, &ownerOnly,
                                                                 nullptr))
        return false;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, ownerOnly, FALSE};
    HANDLE file = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ::LocalFree(ownerOnly);
    if (file == INVALID_HANDLE_VALUE) return false;
    return ::CloseHandle(file) != 0;
}

bool PathExists(const char* path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool PathIsAbsolute(const char* path) { return win32::IsAbsolute(path); }

bool UserConfigFolder(std::string& folder) {
    // The user's roaming application-data folder.
    char buffer[MAX_PATH + 1];
    DWORD n = ::GetEnvironmentVariableA("APPDATA", buffer, sizeof buffer);
    if (n > 0 && n < sizeof buffer && win32::IsAbsolute(buffer)) {
        folder.assign(buffer, n);
        return true;
    }
    folder.clear();
    return false;
}

}  // namespace plat

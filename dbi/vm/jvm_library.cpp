// The VM's invocation functions, looked up in the VM library at run time.
//
// The Windows DLLs link no VM library, so that they load on a machine where
// no Java VM is installed. The first call of any of the three functions
// loads the VM library of the JDK that JAVA_HOME names (its server VM, else
// its client VM) by absolute path; without one each function fails as a VM
// would that cannot start: JNI_ERR, and no VM found.
#include <jni.h>

#include <atomic>
#include <string>

#include "platform/dynlib.h"
#include "platform/env.h"

namespace {

// The three entries of the VM library, all null when none was found.
struct VmLibrary {
    jint(JNICALL* GetDefaultJavaVMInitArgs)(void* args);
    jint(JNICALL* CreateJavaVM)(JavaVM** vm, void** env, void* args);
    jint(JNICALL* GetCreatedJavaVMs)(JavaVM** vms, jsize count, jsize* found);
};

// Where a JDK keeps its VM library, below its home folder.
const char* const kVmLibraryPaths[] = {
    "\\bin\\server\\jvm.dll",
    "\\bin\\client\\jvm.dll",
    "\\jre\\bin\\server\\jvm.dll",
    "\\jre\\bin\\client\\jvm.dll",
};

VmLibrary Load() {
    VmLibrary entries = {};
    std::string home;
    if (!plat::GetEnv("JAVA_HOME", home) || home.empty()) return entries;
    while (!home.empty() && (home.back() == '\\' || home.back() == '/')) home.pop_back();
    for (const char* below : kVmLibraryPaths) {
        plat::ModuleHandle vm = plat::LoadLibrary((home + below).c_str());
        if (!vm) continue;
        // Kept loaded for the life of the process, as a running VM must be.
        entries.GetDefaultJavaVMInitArgs = reinterpret_cast<decltype(entries.GetDefaultJavaVMInitArgs)>(
            plat::GetProcAddress(vm, "JNI_GetDefaultJavaVMInitArgs"));
        entries.CreateJavaVM =
            reinterpret_cast<decltype(entries.CreateJavaVM)>(plat::GetProcAddress(vm, "JNI_CreateJavaVM"));
        entries.GetCreatedJavaVMs =
            reinterpret_cast<decltype(entries.GetCreatedJavaVMs)>(plat::GetProcAddress(vm, "JNI_GetCreatedJavaVMs"));
        if (entries.GetDefaultJavaVMInitArgs && entries.CreateJavaVM && entries.GetCreatedJavaVMs) return entries;
        entries = {};
        plat::FreeLibrary(vm);
    }
    return entries;
}

// The VM library's entries, found once.
const VmLibrary& Library() {
    static const VmLibrary library = Load();
    return library;
}

}  // namespace

extern "C" {

jint JNICALL JNI_GetDefaultJavaVMInitArgs(void* args) {
    const VmLibrary& vm = Library();
    return vm.GetDefaultJavaVMInitArgs ? vm.GetDefaultJavaVMInitArgs(args) : JNI_ERR;
}

jint JNICALL JNI_CreateJavaVM(JavaVM** pvm, void** penv, void* args) {
    const VmLibrary& vm = Library();
    if (vm.CreateJavaVM) return vm.CreateJavaVM(pvm, penv, args);
    if (pvm) *pvm = nullptr;
    if (penv) *penv = nullptr;
    return JNI_ERR;
}

jint JNICALL JNI_GetCreatedJavaVMs(JavaVM** vms, jsize count, jsize* found) {
    const VmLibrary& vm = Library();
    if (vm.GetCreatedJavaVMs) return vm.GetCreatedJavaVMs(vms, count, found);
    if (found) *found = 0;
    return JNI_OK;  // no VM runs in this process
}

}  // extern "C"

// The factory, the generator's two interfaces, the exports of the shared
// library and the registration through the run-time's generator registry.
#include <cstdlib>
#include <string>

#include "cppgen/module.h"
#include "gen_support.h"
#include "platform/dynlib.h"
#include "platform/env.h"
#include "runcore/generator_registry.h"

namespace {

using gen_test::GeneratorHolder;

std::string Text(LCIString* s) { return lcg::TextOf(s); }

// The reference count goes from 1 at creation to 2 after the accepted query, back to 1 with the
// first Release and to 0 with the last. The refused query must add nothing, or these numbers would
// shift.
TEST(Factory, CountsAndInterfaces) {
    LCIGeneratorFactory* factory = nullptr;
    ASSERT_EQ(CreateLCIGeneratorFactory(&factory), 0);
    ASSERT_NE(factory, nullptr);

    // A recognisable non-null value shows whether a refused query writes to the pointer. It is
    // only compared, never dereferenced.
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(factory->QueryInterface(IID_LCIGenerator, &out), lcg::kFail);
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1234)) << "a refused id leaves the out pointer as it was";
    EXPECT_EQ(factory->QueryInterface(IID_LCIGeneratorFactory, &out), 0);
    EXPECT_EQ(out, factory);
    EXPECT_EQ(factory->Release(), 1u) << "QueryInterface took one reference";

    EXPECT_EQ(factory->CreateGenerator(nullptr), lcg::kFail);
    EXPECT_EQ(factory->LockServer(0), 0);
    EXPECT_EQ(lcg::LockCount(), 0u) << "unlocking at 0 stays at 0";
    EXPECT_EQ(factory->LockServer(1), 0);
    EXPECT_EQ(lcg::LockCount(), 1u);
    EXPECT_EQ(factory->LockServer(0), 0);
    EXPECT_EQ(lcg::LockCount(), 0u);
    // Locks and references are counted apart: the LockServer calls in between have not changed the
    // factory's own count.
    EXPECT_EQ(factory->Release(), 0u) << "the creator's reference was the only one";
}

// Either interface can be queried for the other, and references taken through both land in one
// count: 1 from the holder, 2 with info, 3 with primary, then back to 1 after the two releases.
TEST(Factory, GeneratorInterfacesShareOneCount) {
    // Read before the inner block opens and compared after it closes, because the holder and the
    // string references give up their objects only at the block's end.
    long strings = lcobj_live_count(kLcObjString);
    {
        GeneratorHolder g;
        ASSERT_NE(g.generator, nullptr);
        EXPECT_EQ(g->RefCount(), 1u);
        LCIGeneratorInfo* info = nullptr;
        ASSERT_EQ(g->QueryInterface(IID_LCIGeneratorInfo, reinterpret_cast<void**>(&info)), 0);
        EXPECT_EQ(g->RefCount(), 2u);
        LCIGenerator* primary = nullptr;
        ASSERT_EQ(info->QueryInterface(IID_LCIGenerator, reinterpret_cast<void**>(&primary)), 0);
        // The cast picks the LCIGenerator part of the object, so the comparison shows that the way
        // back through info reaches the same interface address.
        EXPECT_EQ(primary, static_cast<LCIGenerator*>(g.generator));
        EXPECT_EQ(g->RefCount(), 3u);
        void* none = nullptr;
        // The refused query must not take a reference either, or the count would not be back at 1
        // at the end of the block.
        EXPECT_EQ(info->QueryInterface(IID_LCIGeneratorFactory, &none), lcg::kFail);

        LCIID id{};
        EXPECT_EQ(info->GetClassID(&id), 0);
        EXPECT_TRUE(LcSameIID(id, CLSID_LCCPPGenerator));
        lcg::Ref<LCIString> name, description;
        EXPECT_EQ(info->GetName(name.out()), 0);
        EXPECT_EQ(Text(name.get()), "C++");
        EXPECT_EQ(info->GetDescription(description.out()), 0);
        EXPECT_EQ(Text(description.get()), "Loomcraft C++ Code Generator");
        // GetIcon hands out the address of a field that holds the handle, not the handle itself.
        // That is why the check below dereferences once more.
        void* first = nullptr;
        void* second = nullptr;
        EXPECT_EQ(info->GetIcon(&first), 0);
        EXPECT_EQ(info->GetIcon(&second), 0);
        EXPECT_EQ(first, second) << "the address of the icon-handle field";
        // Has to be an ASSERT, since the next line reads through this pointer.
        ASSERT_NE(first, nullptr);
        EXPECT_NE(*static_cast<void**>(first), nullptr) << "the icon was loaded";

        // Starts at -1, which neither call answers, so the 1 and the 0 read below must have been
        // written by the calls.
        int32_t value = -1;
        EXPECT_EQ(g->FixedAnswer12(5), lcg::kFail);
        EXPECT_EQ(g->FixedAnswer13(&value), 0);
        EXPECT_EQ(value, 1);
        EXPECT_EQ(g->FixedAnswer15(&value), 0);
        EXPECT_EQ(value, 0);
        LCIUnknown* host = reinterpret_cast<LCIUnknown*>(0x1);
        EXPECT_EQ(g->GetHost(&host), 0);
        EXPECT_EQ(host, nullptr);
        EXPECT_EQ(g->GetHost(nullptr), lcg::kFail);

        // Both references go back before the block ends, because the holder's destructor expects
        // its own Release to return 0.
        primary->Release();
        info->Release();
        EXPECT_EQ(g->RefCount(), 1u);
    }
    EXPECT_EQ(lcobj_live_count(kLcObjString), strings) << "the generator released every text";
}

// The registry's state the tests compare before and after.
struct RegistryState {
    long entries = lcgenreg_count();
    long registers = lcgenreg_register_calls();
    long unregisters = lcgenreg_unregister_calls();
    long strings = lcobj_live_count(kLcObjString);
};

TEST(Registration, RegisterAndUnregisterThroughTheRegistry) {
    plat::SetEnv("LC_RUNTIME_DIR", RUNCORE_DIR);
    RegistryState before;
    char library[64];
    // The test needs a registry without this entry. lcgenreg_find returns 1 when the id is
    // registered and 0 when it is not.
    ASSERT_EQ(lcgenreg_find(&CLSID_LCCPPGenerator, library, sizeof library), 0);

    ASSERT_EQ(DllRegisterServer(), 0);
    EXPECT_EQ(lcgenreg_find(&CLSID_LCCPPGenerator, library, sizeof library), 1);
    EXPECT_STREQ(library, "proxygen.dll");
    EXPECT_EQ(lcgenreg_count(), before.entries + 1);
    EXPECT_EQ(lcgenreg_register_calls(), before.registers + 1);
    EXPECT_EQ(lcgenreg_live_objects(), 0) << "the registry object was released";

    ASSERT_EQ(DllRegisterServer(), 0) << "registering again replaces the entry";
    EXPECT_EQ(lcgenreg_count(), before.entries + 1);
    // Two registrations leave one more string than before, not two, so the replaced entry must
    // have given up its text.
    EXPECT_EQ(lcobj_live_count(kLcObjString), before.strings + 1) << "only the registry's text stays";

    ASSERT_EQ(DllUnregisterServer(), 0);
    EXPECT_EQ(lcgenreg_find(&CLSID_LCCPPGenerator, library, sizeof library), 0);
    EXPECT_EQ(lcgenreg_count(), before.entries);
    EXPECT_EQ(lcgenreg_unregister_calls(), before.unregisters + 1);
    EXPECT_EQ(lcobj_live_count(kLcObjString), before.strings) << "the library text was released";
    EXPECT_NE(DllUnregisterServer(), 0) << "nothing left to unregister";
    EXPECT_EQ(lcgenreg_live_objects(), 0);
    plat::SetEnv("LC_RUNTIME_DIR", nullptr);
}

TEST(Registration, WithoutTheRunTimeBothExportsFail) {
    RegistryState before;
    for (const char* folder : {"/nonexistent-runtime-folder", "relative/folder"}) {
        plat::SetEnv("LC_RUNTIME_DIR", folder);
        EXPECT_EQ(DllRegisterServer(), lcg::kFail) << folder;
        EXPECT_EQ(DllUnregisterServer(), lcg::kFail) << folder;
    }
    plat::SetEnv("LC_RUNTIME_DIR", nullptr);
    // Both exports must fail before they reach the registry, so neither the entries nor the
    // register calls may move.
    EXPECT_EQ(lcgenreg_count(), before.entries);
    EXPECT_EQ(lcgenreg_register_calls(), before.registers);
    EXPECT_EQ(lcobj_live_count(kLcObjString), before.strings) << "the unregistered library text was released";
}

TEST(Registration, FindsTheLinkedRunTimeWithoutTheVariable) {
    plat::SetEnv("LC_RUNTIME_DIR", nullptr);
    ASSERT_EQ(DllRegisterServer(), 0);
    // The null buffer of size 0 asks only whether the entry exists, without fetching the library
    // name.
    EXPECT_EQ(lcgenreg_find(&CLSID_LCCPPGenerator, nullptr, 0), 1);
    // Takes the entry out again, because the registration test above asserts that none exists when
    // it starts.
    EXPECT_EQ(DllUnregisterServer(), 0);
}

TEST(SharedLibrary, ExportsTheFourEntriesWithCLinkage) {
    plat::ModuleHandle module = plat::LoadLibrary(PROXYGEN_PATH);
    ASSERT_NE(module, nullptr) << PROXYGEN_PATH;
    // The lookup uses the plain names, which a C++ export with a mangled name would not match.
    for (const char* name : {"WEP", "DllRegisterServer", "DllUnregisterServer", "CreateLCIGeneratorFactory"})
        EXPECT_NE(plat::GetProcAddress(module, name), nullptr) << name;
    // The compiler cannot check this cast, so the signature and the LC_CALL convention must be
    // kept in step with the exported function by hand.
    auto create = reinterpret_cast<int32_t(LC_CALL*)(LCIGeneratorFactory**)>(
        plat::GetProcAddress(module, "CreateLCIGeneratorFactory"));
    ASSERT_NE(create, nullptr);
    LCIGeneratorFactory* factory = nullptr;
    ASSERT_EQ(create(&factory), 0);
    LCIGenerator* generator = nullptr;
    ASSERT_EQ(factory->CreateGenerator(&generator), 0);
    EXPECT_EQ(generator->Release(), 0u);
    EXPECT_EQ(factory->Release(), 0u);
    // Unloading comes last because the code behind the factory and the generator, including their
    // Release, lives in this module.
    plat::FreeLibrary(module);
}

}  // namespace

// The interfaces between the C++ generator and its host, the development
// environment: the factory and the generator's two interfaces that proxygen
// implements, and the site, session and settings stream that the host
// implements.
//
// Calling forms: slots 0 to 3 of the factory and slots 0 to 2 of every
// interface take the object explicitly (LC_CALL); the other slots are member
// functions. The session object takes itself explicitly in every slot.
#ifndef LC_CPPGEN_GENERATOR_INTERFACES_H
#define LC_CPPGEN_GENERATOR_INTERFACES_H

#include <cstdint>

#include "runcore/lcistring.h"
#include "runcore/reflection.h"

// Identifiers of the generator's interfaces and class.
constexpr LCIID IID_LCIGeneratorFactory = {0x08851B44, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
constexpr LCIID IID_LCIGenerator = {0x08851B45, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
constexpr LCIID IID_LCIGeneratorInfo = {0x08851B46, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
constexpr LCIID CLSID_LCCPPGenerator = {0x08851B4E, 0x9A48, 0x11D0, {0x98, 0xB6, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};

class LCIGenerator;

// The host's project session (COM-style in every slot).
class LCIGeneratorSession : public LCIUnknown {
public:
    virtual int32_t LC_CALL Reserved3() = 0;  // 3-7: not used by the generator
    virtual int32_t LC_CALL Reserved4() = 0;
    virtual int32_t LC_CALL Reserved5() = 0;
    virtual int32_t LC_CALL Reserved6() = 0;
    virtual int32_t LC_CALL Reserved7() = 0;
    // 8: the application's library files, separated by ';'.
    virtual int32_t LC_CALL GetLibraryList(LCIString** list) = 0;

protected:
    ~LCIGeneratorSession() = default;
};

// The host's side of one generator: status, cancelling and the session.
class LCIGeneratorSite : public LCIUnknown {
public:
    virtual int32_t EndGeneration(LCIGenerator* generator) = 0;      // 3
    virtual int32_t BeginGeneration(LCIGenerator* generator) = 0;    // 4
    virtual int32_t Reserved5() = 0;                                 // 5: not used
    virtual int32_t SetStatusText(LCIString* text) = 0;              // 6
    virtual int32_t QueryCancel(int32_t* stop) = 0;                  // 7: nonzero means stop
    virtual int32_t GetSession(LCIGeneratorSession** session) = 0;   // 8

protected:
    ~LCIGeneratorSite() = default;
};

// The host's stream of a project's saved settings.
class LCIGeneratorStream : public LCIUnknown {
public:
    virtual int32_t Read(void* buffer, uint32_t size, uint32_t* count) = 0;         // 3
    virtual int32_t Write(const void* buffer, uint32_t length, uint32_t* count) = 0; // 4
    virtual int32_t Reserved5() = 0;                                                 // 5: not used
    virtual int32_t GetSize(uint32_t* size) = 0;                                     // 6

protected:
    ~LCIGeneratorStream() = default;
};

// The generator's primary interface.
class LCIGenerator : public LCIUnknown {
public:
    virtual int32_t ResetSettings() = 0;                                   // 3
    virtual int32_t LoadSettings(LCIGeneratorStream* stream) = 0;          // 4
    virtual int32_t SaveSettings(LCIGeneratorStream* stream) = 0;          // 5
    virtual int32_t IsModified(int32_t* flag) = 0;                         // 6
    virtual int32_t ParseObjects(LCIClassDef** classes, int32_t count) = 0;  // 7
    virtual int32_t Generate() = 0;                                        // 8
    virtual int32_t GetHost(LCIUnknown** host) = 0;                        // 9
    virtual int32_t GetSummary(LCIString** summary) = 0;                   // 10
    virtual int32_t ShowProperties() = 0;                                  // 11
    virtual int32_t FixedAnswer12(uint32_t value) = 0;                     // 12: 0x80043C00
    virtual int32_t FixedAnswer13(int32_t* out) = 0;                       // 13: stores 1
    virtual int32_t FixedAnswer14(uint32_t value, int32_t* out) = 0;       // 14: stores 1
    virtual int32_t FixedAnswer15(int32_t* out) = 0;                       // 15: stores 0
    virtual int32_t FixedAnswer16(int32_t* out) = 0;                       // 16: stores 1
    virtual int32_t SetSite(LCIGeneratorSite* site) = 0;                   // 17
    // 18 to 20: the interface's own defaults.
    virtual int32_t FixedAnswer18(int32_t* out) {
        if (out) *out = 0;
        return 0;
    }
    virtual int32_t FixedAnswer19(int32_t* out) {
        if (out) *out = 0;
        return 0;
    }
    virtual int32_t FixedAnswer20(uint32_t) { return 0; }
    virtual ~LCIGenerator() = default;                                     // 21
};

// The generator's descriptor interface.
class LCIGeneratorInfo : public LCIUnknown {
public:
    virtual int32_t GetClassID(LCIID* classId) = 0;       // 3
    virtual int32_t GetName(LCIString** name) = 0;        // 4
    virtual int32_t GetDescription(LCIString** text) = 0; // 5
    virtual int32_t GetIcon(void** icon) = 0;             // 6: address of the icon-handle field

protected:
    ~LCIGeneratorInfo() = default;
};

// The factory the development environment receives from
// CreateLCIGeneratorFactory.
class LCIGeneratorFactory : public LCIUnknown {
public:
    virtual int32_t LC_CALL CreateGenerator(LCIGenerator** out) = 0;  // 3
    virtual int32_t LockServer(int32_t lock) = 0;                     // 4
    virtual ~LCIGeneratorFactory() = default;                         // 5
};

#endif

// The development environment's side of one generator project, as lcgen
// plays it: a site that prints status texts and never cancels, a session
// with the application's library list, and a settings stream over memory.
#ifndef LC_HOST_LCGEN_GENERATOR_HOST_H
#define LC_HOST_LCGEN_GENERATOR_HOST_H

#include <cstdint>
#include <ostream>
#include <string>

#include "cppgen/generator_interfaces.h"

namespace lcgen {

// The session: answers the library list it was made with.
class HostSession final : public LCIGeneratorSession {
public:
    explicit HostSession(std::string libraries) : libraries_(std::move(libraries)) {}
    int32_t LC_CALL QueryInterface(const LCIID& iid, void** out) override;
    uint32_t LC_CALL AddRef() override { return ++refs_; }
    uint32_t LC_CALL Release() override;
    int32_t LC_CALL Reserved3() override { return 0; }
    int32_t LC_CALL Reserved4() override { return 0; }
    int32_t LC_CALL Reserved5() override { return 0; }
    int32_t LC_CALL Reserved6() override { return 0; }
    int32_t LC_CALL Reserved7() override { return 0; }
    int32_t LC_CALL GetLibraryList(LCIString** list) override;

private:
    ~HostSession() = default;
    uint32_t refs_ = 1;       // references held
    std::string libraries_;   // library files separated by ';'
};

// The site: status texts go to `status` as "status: TEXT" lines.
class HostSite final : public LCIGeneratorSite {
public:
    HostSite(std::ostream& status, HostSession* session);
    int32_t LC_CALL QueryInterface(const LCIID& iid, void** out) override;
    uint32_t LC_CALL AddRef() override { return ++refs_; }
    uint32_t LC_CALL Release() override;
    int32_t EndGeneration(LCIGenerator*) override;
    int32_t BeginGeneration(LCIGenerator*) override;
    int32_t Reserved5() override { return 0; }
    int32_t SetStatusText(LCIString* text) override;
    int32_t QueryCancel(int32_t* stop) override;
    int32_t GetSession(LCIGeneratorSession** session) override;

private:
    ~HostSite();
    uint32_t refs_ = 1;                // references held
    std::ostream& status_;             // where status texts go
    HostSession* session_;             // the session, one reference
};

// A settings stream over a text in memory.
class MemoryStream final : public LCIGeneratorStream {
public:
    explicit MemoryStream(std::string text) : text_(std::move(text)) {}
    int32_t LC_CALL QueryInterface(const LCIID& iid, void** out) override;
    uint32_t LC_CALL AddRef() override { return ++refs_; }
    uint32_t LC_CALL Release() override;
    int32_t Read(void* buffer, uint32_t size, uint32_t* count) override;
    int32_t Write(const void* buffer, uint32_t length, uint32_t* count) override;
    int32_t Reserved5() override { return 0; }
    int32_t GetSize(uint32_t* size) override;
    const std::string& Text() const { return text_; }

private:
    ~MemoryStream() = default;
    uint32_t refs_ = 1;      // references held
    std::string text_;       // what was written, or what is read
    std::size_t read_ = 0;   // bytes read so far
};

}  // namespace lcgen

#endif

// Fakes of the development environment for the generator tests: a site
// that records what the generator tells it and answers cancel requests from
// a script, a session with a library list, a settings stream that can be
// made to fail, and a message sink that keeps every message box.
#ifndef LC_TESTS_CPPGEN_GEN_GEN_SUPPORT_H
#define LC_TESTS_CPPGEN_GEN_GEN_SUPPORT_H

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cppgen/factory.h"
#include "cppgen/generator.h"
#include "cppgen/results.h"
#include "platform/msgbox.h"
#include "runcore/reflection.h"

namespace gen_test {

// Counts references like the host's own objects do.
template <class Iface>
class Counted : public Iface {
public:
    int32_t LC_CALL QueryInterface(const LCIID& iid, void** out) override {
        if (!out || !LcSameIID(iid, IID_LCIUnknown)) return lcg::kFail;
        *out = this;
        AddRef();
        return 0;
    }
    uint32_t LC_CALL AddRef() override { return ++refs; }
    uint32_t LC_CALL Release() override { return --refs; }  // owned by the test
    uint32_t refs = 1;  // the test's own reference
};

class FakeSession : public Counted<LCIGeneratorSession> {
public:
    int32_t LC_CALL Reserved3() override { return 0; }
    int32_t LC_CALL Reserved4() override { return 0; }
    int32_t LC_CALL Reserved5() override { return 0; }
    int32_t LC_CALL Reserved6() override { return 0; }
    int32_t LC_CALL Reserved7() override { return 0; }
    int32_t LC_CALL GetLibraryList(LCIString** list) override { return CreateLCIString(libraries.c_str(), list); }
    std::string libraries;  // the list answered
};

class FakeSite : public Counted<LCIGeneratorSite> {
public:
    int32_t EndGeneration(LCIGenerator*) override {
        events.push_back("end");
        return 0;
    }
    int32_t BeginGeneration(LCIGenerator*) override {
        events.push_back("begin");
        return 0;
    }
    int32_t Reserved5() override { return 0; }
    int32_t SetStatusText(LCIString* text) override {
        const char* value = nullptr;
        text->GetValue(&value);
        events.push_back(std::string("status:") + value);
        return 0;
    }
    int32_t QueryCancel(int32_t* stop) override {
        ++cancelQueries;
        *stop = cancelQueries == cancelAt ? 1 : 0;
        events.push_back("query");
        return 0;
    }
    int32_t GetSession(LCIGeneratorSession** out) override {
        *out = noSession ? nullptr : &session;
        if (noSession) return lcg::kFail;
        session.AddRef();
        return 0;
    }
    // The status texts in order.
    std::vector<std::string> Statuses() const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("status:", 0) == 0) out.push_back(e.substr(7));
        return out;
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events) n += e == event;
        return n;
    }

    FakeSession session;               // the session answered
    bool noSession = false;            // GetSession fails
    int cancelAt = 0;                  // the cancel query (1-based) that asks to stop; 0 never
    int cancelQueries = 0;             // cancel queries so far
    std::vector<std::string> events;   // what the generator did, in order
};

class FakeStream : public Counted<LCIGeneratorStream> {
public:
    int32_t Read(void* buffer, uint32_t size, uint32_t* count) override {
        if (failRead) return lcg::kFail;
        uint32_t n = static_cast<uint32_t>(std::min<std::size_t>(size, text.size()));
        if (n) std::memcpy(buffer, text.data(), n);
        *count = overReport ? size + 10 : n;
        return 0;
    }
    int32_t Write(const void* buffer, uint32_t length, uint32_t* count) override {
        ++writes;
        if (failWriteAt && writes == failWriteAt) return lcg::kFail;
        text.append(static_cast<const char*>(buffer), length);
        *count = length;
        return 0;
    }
    int32_t Reserved5() override { return 0; }
    int32_t GetSize(uint32_t* size) override {
        if (failSize) return lcg::kFail;
        *size = static_cast<uint32_t>(text.size());
        return 0;
    }
    std::string text;         // what is read, or what was written
    int writes = 0;           // Write calls so far
    int failWriteAt = 0;      // the Write call (1-based) that fails; 0 none
    bool failRead = false;    // Read fails
    bool failSize = false;    // GetSize fails
    bool overReport = false;  // Read reports more bytes than the buffer holds
};

// Keeps every message box while it lives.
class MessageCapture {
public:
    struct Message {
        std::string text;     // the message
        std::string caption;  // its caption
        unsigned style;       // its style bits
    };
    MessageCapture() { previous_ = plat::SetMessageSink(&Sink, this); }
    ~MessageCapture() { plat::SetMessageSink(previous_, nullptr); }
    std::vector<Message> messages;  // in the order shown

private:
    static int Sink(void* context, void*, const char* text, const char* caption, unsigned style) {
        static_cast<MessageCapture*>(context)->messages.push_back({text, caption, style});
        return plat::kIdOk;
    }
    plat::MessageSink previous_;  // the sink before this one
};

// A generator made through the factory; released at the end.
class GeneratorHolder {
public:
    GeneratorHolder() {
        EXPECT_EQ(CreateLCIGeneratorFactory(&factory), 0);
        LCIGenerator* made = nullptr;
        EXPECT_EQ(factory->CreateGenerator(&made), 0);
        generator = static_cast<LCCPPGenerator*>(made);
    }
    ~GeneratorHolder() {
        if (generator) {
            generator->SetSite(nullptr);
            EXPECT_EQ(generator->Release(), 0u);
        }
        if (factory) {
            EXPECT_EQ(factory->Release(), 0u);
        }
    }
    LCCPPGenerator* operator->() const { return generator; }
    LCIGeneratorFactory* factory = nullptr;  // the factory, one reference
    LCCPPGenerator* generator = nullptr;     // the generator, one reference
};

// Loads settings text into the generator; the load's result.
inline int32_t Load(LCCPPGenerator* g, const std::string& text) {
    FakeStream stream;
    stream.text = text;
    return g->LoadSettings(&stream);
}

// The generator's saved settings text.
inline std::string Save(LCCPPGenerator* g) {
    FakeStream stream;
    EXPECT_EQ(g->SaveSettings(&stream), 0);
    return stream.text;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string FixtureText(const std::string& name) {
    return ReadAll(std::string(LC_TEST_SOURCE_DIR) + "/../cppgen/fixtures/" + name);
}

}  // namespace gen_test

#endif

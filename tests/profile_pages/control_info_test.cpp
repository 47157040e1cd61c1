// The profile control entry: pages, title, display name, key lookup, the
// handler route and the history key, for both builds; and the page tables
// against the dialog templates.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "dbi/profile/profile_control.h"
#include "dbi/profile/profile_history.h"
#include "dbi/profile/profile_pages.h"
#include "dbi/resources/dialogs.h"
#include "platform/dialog.h"
#include "runcore/registry.h"
#include "tests/profile_pages/page_environment.h"

using dbi::ProfileBuild;
using dbi::ProfileControlInfoAs;

namespace {

// A copy of a field of a packed record: the checks take their arguments by reference.
template <typename T>
T V(T value) {
    return value;
}

ProfileControlInfoRecord Zeroed() {
    ProfileControlInfoRecord info;
    std::memset(&info, 0, sizeof info);
    return info;
}

struct PageCase {
    int index;
    int32_t dialog;
    uint32_t first;
    uint32_t count;
};

const PageCase kPageCases[] = {
    {0, 1001, 1050, 11}, {1, 1002, 1100, 9}, {2, 1003, 1150, 4}, {3, 1004, 1200, 8},
    {4, 1005, 1250, 1},  {5, 1006, 1300, 3}, {6, 1007, 1350, 5},
};

TEST(ProfileControlInfo, Request3DescribesEachPageOfSunbridge) {
    for (const PageCase& c : kPageCases) {
        ProfileControlInfoRecord info = Zeroed();
        info.Index = c.index;
        EXPECT_EQ(ProfileControlInfo(3, &info), c.index);
        EXPECT_EQ(V(info.Answer), c.dialog);
        EXPECT_EQ(V(info.SecondWord), 610u);
        EXPECT_EQ(V(info.FirstControlId), c.first);
        EXPECT_EQ(V(info.ControlCount), c.count);
        ASSERT_NE(V(info.Rows), nullptr);
        EXPECT_EQ(V(info.Rows[0].ControlId), c.first);
    }
}

TEST(ProfileControlInfo, Request3OutsideThePagesLeavesTheRecord) {
    struct Out {
        ProfileBuild build;
        int index;
    };
    for (Out o : {Out{ProfileBuild::kSunbridge, 7}, Out{ProfileBuild::kSunbridge, -1},
                  Out{ProfileBuild::kMsbridge, 6}, Out{ProfileBuild::kMsbridge, 100}}) {
        ProfileControlInfoRecord info = Zeroed();
        std::memset(&info, 0x5A, sizeof info);
        info.Index = o.index;
        ProfileControlInfoRecord before = info;
        EXPECT_EQ(ProfileControlInfoAs(o.build, 3, &info), -1) << o.index;
        EXPECT_EQ(std::memcmp(&before, &info, sizeof info), 0) << o.index;
    }
    ProfileControlInfoRecord info = Zeroed();
    info.Index = 5;
    EXPECT_EQ(ProfileControlInfoAs(ProfileBuild::kMsbridge, 3, &info), 5);
    EXPECT_EQ(V(info.Answer), 1006);
}

TEST(ProfileControlInfo, TitleAndDisplayName) {
    ProfileControlInfoRecord info = Zeroed();
    EXPECT_EQ(ProfileControlInfo(4, &info), 1509);
    EXPECT_EQ(V(info.Answer), 1509);
    EXPECT_EQ(ProfileControlInfo(6, &info), 1510);
    EXPECT_EQ(ProfileControlInfoAs(ProfileBuild::kMsbridge, 6, &info), 1511);
}

TEST(ProfileControlInfo, UnknownRequestsAnswerMinusOneAndWriteNothing) {
    for (int32_t request : {-1, 9, 10, 255}) {
        ProfileControlInfoRecord info = Zeroed();
        info.Index = 1;
        ProfileControlInfoRecord before = info;
        EXPECT_EQ(ProfileControlInfo(request, &info), -1);
        EXPECT_EQ(std::memcmp(&before, &info, sizeof info), 0);
    }
    EXPECT_EQ(ProfileControlInfo(3, nullptr), -1);
    EXPECT_EQ(ProfileControlInfo(5, nullptr), -1);
    EXPECT_EQ(ProfileControlInfo(7, nullptr), -1);
}

// Request 5 fills a row record of the environment's from the first row of its key.
struct KeyCase {
    const char* key;
    ProfileBuild build;
    int32_t control;   // -1: not found
    uint32_t dialog;
    uint32_t kind;
    bool handler;
    int32_t answer;
};

const KeyCase kKeyCases[] = {
    {"tablecriteria", ProfileBuild::kSunbridge, 1102, 1002, 11, true, -1},
    {"DRIVER", ProfileBuild::kSunbridge, 1051, 1001, 11, true, -1},
    {"Profile", ProfileBuild::kSunbridge, 1050, 1001, 0, false, -1},
    {"Trace Browse Button", ProfileBuild::kSunbridge, 1302, 1006, 21, true, -1},
    {"CacheName", ProfileBuild::kSunbridge, 1351, 1007, 11, true, -1},
    {"NoSuchKey", ProfileBuild::kSunbridge, -1, 0, 0, false, 7},
    {"CacheName", ProfileBuild::kMsbridge, -1, 0, 0, false, 6},
    {"LoginTimeOut", ProfileBuild::kMsbridge, 1250, 1005, 12, false, -1},
};

TEST(ProfileControlInfo, Request5FindsTheFirstRowOfAKey) {
    for (const KeyCase& c : kKeyCases) {
        ProfileControlRow record;
        std::memset(&record, 0, sizeof record);
        std::strncpy(record.Key, c.key, sizeof record.Key - 1);
        record.Handler = reinterpret_cast<ProfilePageHandler>(&ProfileControlInfo);  // must be cleared
        ProfileControlInfoRecord info = Zeroed();
        info.Rows = &record;
        info.Answer = 1234;
        int32_t answer = ProfileControlInfoAs(c.build, 5, &info);
        EXPECT_EQ(answer, c.answer) << c.key;
        EXPECT_EQ(V(info.Answer), -1) << c.key;
        EXPECT_EQ(static_cast<int32_t>(V(record.ControlId)), c.control) << c.key;
        EXPECT_EQ(V(record.Handler) != nullptr, c.handler) << c.key;
        if (c.control != -1) {
            EXPECT_EQ(V(record.DialogId), c.dialog) << c.key;
            EXPECT_EQ(V(record.Kind), c.kind) << c.key;
        }
    }
}

TEST(ProfileControlInfo, Request5ReadsAKeyThatFillsItsField) {
    ProfileControlRow record;
    std::memset(&record, 'X', sizeof record);  // no terminator anywhere in Key
    ProfileControlInfoRecord info = Zeroed();
    info.Rows = &record;
    EXPECT_EQ(ProfileControlInfo(5, &info), 7);
    EXPECT_EQ(static_cast<int32_t>(V(record.ControlId)), -1);
}

TEST(ProfileControlInfo, HandlerRequestsNeedARowWithAHandlerWithinItsPage) {
    pagetest::PageEnvironment env;
    ASSERT_TRUE(env.Open(0, ""));
    for (int32_t request : {0, 1, 2}) {
        EXPECT_EQ(env.Call(request, 1050), -1);  // Profile: no handler
        EXPECT_EQ(env.Call(request, 1053), -1);  // LogId
    }
    ProfileControlInfoRecord& info = env.Info();
    for (int32_t index : {-1, 11, 1000}) {
        info.Index = index;
        EXPECT_EQ(ProfileControlInfo(1, &info), -1) << index;
    }
    // A row array that is not one of the library's pages is not called.
    ProfileControlRow foreign[1];
    std::memset(foreign, 0, sizeof foreign);
    foreign[0].Handler = info.Rows[1].Handler;
    ProfileControlInfoRecord other = info;
    other.Rows = foreign;
    other.Index = 0;
    EXPECT_EQ(ProfileControlInfo(2, &other), -1);
    // The Driver row answers its handler's 1 for a page without a value.
    EXPECT_EQ(env.Call(0, 1051), 0);  // the value "" was given when the page was opened
}

// Every row stands at its control id's place and names a control of its page's template.
TEST(ProfilePages, RowsMatchTheirDialogTemplates) {
    std::set<unsigned> dialogs;
    for (int p = 0; p < dbi::kSunbridgePageCount; ++p) {
        const dbi::ProfilePageEntry* page = dbi::ProfilePage(p);
        ASSERT_NE(page, nullptr);
        const plat::DialogTemplate* tmpl = dbi::FindDialogTemplate(page->DialogId);
        ASSERT_NE(tmpl, nullptr) << page->DialogId;
        EXPECT_EQ(tmpl->cx, 227);
        EXPECT_EQ(tmpl->cy, 215);
        EXPECT_TRUE(dialogs.insert(page->DialogId).second);
        for (uint32_t r = 0; r < page->ControlCount; ++r) {
            const ProfileControlRow& row = page->Rows[r];
            EXPECT_EQ(V(row.DialogId), page->DialogId);
            EXPECT_EQ(V(row.ControlId), page->FirstControlId + r);
            EXPECT_EQ(V(row.Reserved), 0u);
            EXPECT_NE(std::memchr(row.Key, '\0', sizeof row.Key), nullptr);
            EXPECT_NE(std::memchr(row.DefaultText, '\0', sizeof row.DefaultText), nullptr);
            bool found = false;
            for (std::size_t i = 0; i < tmpl->itemCount; ++i)
                if (tmpl->items[i].id == static_cast<int>(row.ControlId)) found = true;
            EXPECT_TRUE(found) << V(row.ControlId);
        }
    }
    EXPECT_EQ(dbi::ProfilePage(7), nullptr);
    EXPECT_EQ(dbi::FindDialogTemplate(1008), nullptr);
}

TEST(ProfileControlInfo, Requests7And8OpenAndReleaseTheHistoryKey) {
    lcreg_use_memory();
    pagetest::PageEnvironment env(0);
    ProfileControlInfoRecord& info = env.Info();
    // No history yet: the key cannot be opened for reading.
    EXPECT_EQ(ProfileControlInfo(7, &info), -1);
    EXPECT_EQ(dbi::ProfileHistoryKey(), nullptr);
    // A history of the Loomcraft host; a Sheetwright host (flag 0x4) does not see it.
    LCIText* path = nullptr;
    ASSERT_GE(CreateLCIText("Software\\Velmor\\Loomcraft\\7.0\\lcjdbc\\profiles", &path), 0);
    LCIKey* key = nullptr;
    ASSERT_GE(OpenLCIRegistryKey(kLciHkeyCurrentUser, path, kLciKeyAllAccess, &key), 0);
    path->Release();
    key->Release();
    EXPECT_EQ(ProfileControlInfo(7, &info), -1);
    EXPECT_NE(dbi::ProfileHistoryKey(), nullptr);
    EXPECT_EQ(ProfileControlInfo(8, &info), -1);
    EXPECT_EQ(dbi::ProfileHistoryKey(), nullptr);
    pagetest::PageEnvironment sheet(0x4);
    EXPECT_EQ(ProfileControlInfo(7, &sheet.Info()), -1);
    EXPECT_EQ(dbi::ProfileHistoryKey(), nullptr);
    // Without a session record nothing is opened.
    ProfileControlInfoRecord bare = Zeroed();
    EXPECT_EQ(ProfileControlInfo(7, &bare), -1);
    EXPECT_EQ(dbi::ProfileHistoryKey(), nullptr);
    EXPECT_EQ(ProfileControlInfo(8, &bare), -1);  // closing a closed key is harmless
}

}  // namespace

namespace {

// Without the environment's session record a handler has no heap for values:
// it answers 0 and changes nothing.
TEST(ProfileControlInfo, HandlersNeedTheSessionRecord) {
    ProfileControlInfoRecord info = Zeroed();
    info.Index = 3;  // page 1004
    ASSERT_EQ(ProfileControlInfo(3, &info), 3);
    ProfileControlRow* rows = info.Rows;
    info.Index = 5;  // NumericFormat
    char* kept = lcstg_copy_text(nullptr, "''0.0''", 0);
    rows[5].Value = kept;
    for (int32_t request : {0, 1, 2}) EXPECT_EQ(ProfileControlInfo(request, &info), 0);
    EXPECT_EQ(V(rows[5].Value), kept);  // a served request 2 would have dropped it
    ProfileEnvironmentContext context;
    std::memset(&context, 0, sizeof context);
    info.Context = &context;  // a context without its session record
    EXPECT_EQ(ProfileControlInfo(2, &info), 0);
    EXPECT_EQ(V(rows[5].Value), kept);
    rows[5].Value = nullptr;
    lcstg_free(nullptr, kept);
}

// An initial catalog owner that fills its whole field is shown without
// reading past it.
TEST(ProfileControlInfo, CatalogOwnerFillingItsFieldIsBounded) {
    std::string owner(300, 'o');
    pagetest::PageEnvironment env(0, owner.c_str());
    auto* context = static_cast<ProfileEnvironmentContext*>(env.Info().Context);
    std::memset(context->Owner->CatalogOwner, 'w', sizeof context->Owner->CatalogOwner);
    ASSERT_TRUE(env.Open(1, ""));
    EXPECT_EQ(env.Text(1101), std::string(sizeof context->Owner->CatalogOwner, 'w').substr(0, 1023));
}

}  // namespace

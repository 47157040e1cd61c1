// The connect of request 67 records the profile history when the catalog
// is in use, on H2 in-process and the in-memory registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbi/profile/profile_history.h"
#include "dbi/requests/dispatcher.h"
#include "runcore/dbparm.h"
#include "runcore/lcikey.h"
#include "runcore/registry.h"
#include "runcore/transaction_block.h"

namespace {

// The texts of list `subkey` of the Loomcraft host's history.
std::vector<std::string> ListOf(const char* subkey) {
    std::vector<std::string> texts;
    std::string path = dbi::ProfileHistoryPath(0) + "\\" + subkey;
    LCIText* text = nullptr;
    CreateLCIText(path.c_str(), &text);
    LCIKey* key = nullptr;
    int32_t hr = OpenLCIRegistryKey(kLciHkeyCurrentUser, text, kLciKeyRead, &key);
    text->Release();
    if (hr < 0 || !key) return texts;
    for (uint32_t i = 0;; ++i) {
        LCIText *name = nullptr, *value = nullptr;
        if (key->EnumValue(i, &name, &value) < 0) break;
        const char* v;
        value->GetText(&v);
        texts.push_back(v);
        name->Release();
        value->Release();
    }
    key->Release();
    return texts;
}

// Connects with `code` to an H2 database of its own; answers the ReturnCode.
int32_t ConnectH2(uint32_t code, uint8_t noCatalog, const std::string& url) {
    TransactionBlock* block = lchost_block_create(nullptr);
    lchost_block_add_dbparm(block, "Driver", "org.h2.Driver", 0);
    lchost_block_add_dbparm(block, "URL", url.c_str(), 0);
    block->NoCatalog = noCatalog;
    block->RequestCode = code;
    LC_DB_Rout(block);
    int32_t rc = block->ReturnCode;
    EXPECT_NE(block->Extension, nullptr) << block->ErrorText;
    if (block->Extension) {
        block->RequestCode = 4;
        LC_DB_Rout(block);
    }
    lchost_block_free(block);
    return rc;
}

TEST(HistoryConnect, Request67RecordsOnlyWithTheCatalog) {
    lcreg_use_memory();
    EXPECT_EQ(ConnectH2(67, 1, "jdbc:h2:mem:nocat"), 0);
    EXPECT_TRUE(ListOf(LC_HISTORY_DRIVERS).empty());
    EXPECT_EQ(ConnectH2(35, 0, "jdbc:h2:mem:plain"), 0);
    EXPECT_TRUE(ListOf(LC_HISTORY_DRIVERS).empty());

    EXPECT_EQ(ConnectH2(67, 0, "jdbc:h2:mem:first;PASSWORD=topsecret"), 0);
    EXPECT_EQ(ListOf(LC_HISTORY_DRIVERS), (std::vector<std::string>{"org.h2.Driver"}));
    EXPECT_EQ(ListOf(LC_HISTORY_URLS), (std::vector<std::string>{"jdbc:h2:mem:first"}));
    // A known driver with a new URL adds to URLs only.
    EXPECT_EQ(ConnectH2(67, 0, "jdbc:h2:mem:second"), 0);
    EXPECT_EQ(ListOf(LC_HISTORY_DRIVERS).size(), 1u);
    EXPECT_EQ(ListOf(LC_HISTORY_URLS), (std::vector<std::string>{"jdbc:h2:mem:first", "jdbc:h2:mem:second"}));
}

}  // namespace

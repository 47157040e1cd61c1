// A VM option the VM refuses: the VM cannot start, and a connect says so,
// naming the options it was given (passwords among them masked), instead of
// sending the user to the class path.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dbi/requests/dispatcher.h"
#include "runcore/dbparm.h"
#include "runcore/hosting.h"
#include "runcore/transaction_block.h"

namespace {

TEST(BadVmOption, ConnectNamesTheVmStartAndItsOptions) {
    TransactionBlock* block = lchost_block_create(nullptr);
    ASSERT_NE(block, nullptr);
    lchost_block_add_dbparm(block, "Driver", "org.h2.Driver", 0);
    lchost_block_add_dbparm(block, "URL", "jdbc:h2:mem:badoption", 0);
    block->RequestCode = 35;
    LC_DB_Rout(block);
    const std::string text = block->ErrorText;
    const int32_t rc = block->ReturnCode;
    std::printf("ErrorText: %s\n", text.c_str());
    EXPECT_EQ(rc, 999);
    EXPECT_EQ(block->Extension, nullptr);
    EXPECT_NE(text.find("The Java VM could not be started (JNI_CreateJavaVM: -"), std::string::npos) << text;
    EXPECT_NE(text.find("LC_JVM_OPTIONS=\"-Xlc-no-such-option "), std::string::npos) << text;
    EXPECT_EQ(text.find("CLASSPATH"), std::string::npos) << text;
    EXPECT_EQ(text.find("Hidden7"), std::string::npos) << text;
    // A second connect on another block meets the same fault and says the same.
    TransactionBlock* again = lchost_block_create(nullptr);
    lchost_block_add_dbparm(again, "Driver", "org.h2.Driver", 0);
    lchost_block_add_dbparm(again, "URL", "jdbc:h2:mem:badoption", 0);
    again->RequestCode = 35;
    LC_DB_Rout(again);
    EXPECT_EQ(std::string(again->ErrorText), text);
    lchost_block_free(again);
    lchost_block_free(block);
}

}  // namespace

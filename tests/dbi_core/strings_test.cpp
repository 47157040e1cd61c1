// The library's string table: every number from 1500 to 1527 has a text
// that fits ErrorText, and the texts the dispatcher loads arrive whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dbi/core/module.h"
#include "platform/resources.h"
#include "runcore/transaction_block.h"

namespace {

TEST(StringTable, EveryNumberHasATextThatFitsErrorText) {
    for (unsigned id = 1500; id <= 1527; ++id) {
        const char* text = plat::FindString(dbi::Module(), id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_GT(std::strlen(text), 0u) << id;
        EXPECT_LT(std::strlen(text), static_cast<size_t>(LC_ERROR_TEXT_SIZE)) << id;
        char buffer[LC_ERROR_TEXT_SIZE];
        EXPECT_EQ(plat::LoadString(dbi::Module(), id, buffer, sizeof buffer), static_cast<int>(std::strlen(text)));
    }
    EXPECT_EQ(plat::FindString(dbi::Module(), 1499), nullptr);
    EXPECT_EQ(plat::FindString(dbi::Module(), 1528), nullptr);
}

TEST(StringTable, FilterTextKeepsItsTabs) {
    // The file dialog turns each tab into a NUL: four pieces, each ended by a
    // tab, and one more tab that ends the list.
    std::string filter = plat::FindString(dbi::Module(), 1508);
    EXPECT_EQ(std::count(filter.begin(), filter.end(), '\t'), 5);
    EXPECT_EQ(filter.substr(filter.size() - 2), "\t\t");
}

TEST(StringTable, FormatsTakeTheirArguments) {
    char out[LC_ERROR_TEXT_SIZE];
    std::snprintf(out, sizeof out, plat::FindString(dbi::Module(), 1514), "p1", 70000L);
    EXPECT_STREQ(out, "Bind parameter value for 'p1' is too big (70000)");
    std::snprintf(out, sizeof out, plat::FindString(dbi::Module(), 1517), 3u);
    EXPECT_STREQ(out, "Requested result set number 3 not found");
}

}  // namespace

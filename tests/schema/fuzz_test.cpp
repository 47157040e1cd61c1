// Random and truncated templates: the engine never crashes, never loops and
// keeps its budget.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "dbi/core/hresult.h"
#include "dbi/core/profile_table.h"
#include "syntax_support.h"

namespace {

// Pieces random templates are made of: every construct of the template
// language, its broken halves, and odd bytes.
const char* const kPieces[] = {
    "&",  "&A", "&B",  "::", "::E", "::F", "[",  "]",  "...", "..",  ",",  ";",   "'",
    "''", "/*", "*/",  ".",  ":",   " ",   "  ", "\t", "\r\n", "(",  ")",  "\"",  "A",
    "Name", "SELECT", "#$_", "\x80", "\xff", "[, ::E ]...", "[,&A]...", "[::F]...", "*",
};

// Checks one expansion's result and buffer.
void CheckResult(int32_t hr, const std::string& buffer, int32_t size) {
    ASSERT_TRUE(hr == kDbiOk || hr == kDbiFail);
    size_t length = std::strlen(buffer.c_str());
    if (hr == kDbiOk)
        ASSERT_LE(length, static_cast<size_t>(size - 2));
    else
        ASSERT_EQ(length, 0u);
}

// Parses and expands the template `key` into buffers of random size.
void Exercise(SyntaxEngine& engine, std::mt19937& random, Params& params) {
    PtrList* tokens = nullptr;
    int32_t hr = engine.ParseSyntax("T", &tokens);
    ASSERT_TRUE((hr == kDbiOk) == (tokens != nullptr));
    DeleteSyntaxTokens(tokens);
    const int32_t size = static_cast<int32_t>(1 + random() % 600);
    std::string buffer(static_cast<size_t>(size), 'z');
    CheckResult(engine.ExpandSyntax("T", &buffer[0], size, params.List()), buffer, size);
    CheckResult(engine.ExpandSyntaxNested("T", &buffer[0], size, params.List()), buffer, size);
}

TEST(TemplateFuzz, RandomTemplatesNeverCrash) {
    std::mt19937 random(20261227);  // fixed seed: the same templates every run
    TableSource source;
    source.DbmsSet = "D";
    SyntaxEngine engine(&source, "L");
    Params params;
    params.Add("&A", {"alpha", "beta"}).Add("&B", {std::string(300, 'b')}).Add("&", {"amp"});
    int ok = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int pieces = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < pieces; ++i) {
            if (random() % 8 == 0)
                text.push_back(static_cast<char>(random() % 256));
            else
                text += kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
        }
        source.Sets["D"]["T"] = text;
        // The elements it names are random too, and may lead back to it.
        source.Sets["L"]["E"] = random() % 2 ? "x ::F" : "&A y";
        source.Sets["L"]["F"] = random() % 3 == 0 ? "::T" : "'f''g'";
        std::vector<ParsedToken> tokens;
        if (TokenizeTemplate(text, tokens) == kDbiOk) ++ok;
        ASSERT_NO_FATAL_FAILURE(Exercise(engine, random, params)) << text;
    }
    // The mix must reach both outcomes, or it tests little.
    EXPECT_GT(ok, 2000);
    EXPECT_LT(ok, 18000);
}

TEST(TemplateFuzz, EveryPrefixOfEveryBuiltInTemplate) {
    std::mt19937 random(7);
    TableSource source;
    source.DbmsSet = "D";
    SyntaxEngine engine(&source, "L");
    Params params;
    for (const char* name : {"&TableOwner", "&TableName", "&ColumnName", "&DataType", "&Null",
                             "&NotNull", "&Default", "&Privilege", "&UserName", "&ObjectName"})
        params.Add(name, {"v1", "v2"});
    int templates = 0;
    for (int i = 0; kBuiltInProfile[i].Kind != kProfileEnd; ++i) {
        if (kBuiltInProfile[i].Kind != kProfileValue) continue;
        const std::string full = kBuiltInProfile[i].Value;
        ++templates;
        for (size_t n = 0; n <= full.size(); ++n) {
            source.Sets["D"]["T"] = full.substr(0, n);
            source.Sets["L"]["ColumnElement"] = full.substr(0, n / 2);
            ASSERT_NO_FATAL_FAILURE(Exercise(engine, random, params)) << full.substr(0, n);
        }
    }
    EXPECT_EQ(templates, 182 - 1 - 15 * 2 - 2);  // every value record of the table
}

}  // namespace

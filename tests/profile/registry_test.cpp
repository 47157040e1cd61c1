// The run-time's key objects: profile-table trees, the user's registry in
// memory and in its file, and the layered key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "key_support.h"
#include "runcore/registry.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as stored, so results can be compared exactly. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file and closes it on return, so a later read sees all the data. It does not
// create missing folders; the caller must do that first.
void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

// A fresh folder for one test's registry files.
class RegistryFileTest : public ::testing::Test {
protected:
    // create_directory returns false for a folder that already exists, so the loop moves on to the
    // next number. The counter restarts with each process, which is why a leftover from an earlier
    // run has to be skipped this way.
    void SetUp() override {
        // A new folder of the test's own: the name carries the test's name
        // and a counter, so no run finds one left over.
        static int serial = 0;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path base = fs::temp_directory_path();
        fs::path folder;
        do {
            folder = base / ("lcreg-test-" + std::string(test->name()) + "-" + std::to_string(++serial));
        } while (!fs::create_directory(folder));
        folder_ = folder.string();
        // The "sub" folder is left unmade on purpose: saving the registry has to create it. Tests
        // that write the file by hand create it themselves.
        path_ = (folder / "sub" / "registry.lcreg").string();
    }
    // The stop switch and the chosen store belong to the process, and a failed ASSERT leaves a
    // test early. Both are therefore reset here, before the folder is removed, so the next test
    // does not inherit them.
    void TearDown() override {
        lcreg_stop_before_rename(0);
        lcreg_use_memory();
        // With an error code, a failed removal is reported as a test failure instead of being
        // thrown as an exception.
        std::error_code error;
        fs::remove_all(folder_, error);
        ASSERT_FALSE(error) << error.message();
    }
    // Opens `path` of the process registry with full access.
    LCIKey* OpenAll(const char* path) {
        // The reference goes to the caller, who puts it in a Ref. EXPECT is used because ASSERT
        // returns without a value and would not compile in a function that returns a pointer.
        LCIKey* key = nullptr;
        EXPECT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text(path), kLciKeyAllAccess, &key),
                  kLciOk);
        return key;
    }
    std::string folder_;  // the test's own folder
    std::string path_;    // the registry file inside it (a folder not made yet)
};

TEST(KeyTree, BuildsSectionsFromTheTableAndComparesNamesWithoutCase) {
    // Open and close entries nest, and a value belongs to the innermost open key. Here lcjdbc
    // holds two sections: "Velmor SQL Server" with two values and CORE_SYNTAX with one.
    const ProfileEntry table[] = {
        {kProfileOpenKey, "lcjdbc", nullptr, 0, 0},
        {kProfileOpenKey, "Velmor SQL Server", nullptr, 0, 0},
        {kProfileValue, "LCCatalogOwner", "dbo", 0, 0},
        {kProfileValue, "LCObjectIDs", "YES", 0, 0},
        {kProfileCloseKey, nullptr, nullptr, 0, 0},
        {kProfileOpenKey, "CORE_SYNTAX", nullptr, 0, 0},
        {kProfileValue, "DropTable", "DROP TABLE &TableOwner.&TableName", 0, 0},
        {kProfileCloseKey, nullptr, nullptr, 0, 0},
        {kProfileCloseKey, nullptr, nullptr, 0, 0},
        {kProfileEnd, nullptr, nullptr, 0, 0},
    };
    Ref<LCIKey> tree;
    ASSERT_EQ(CreateLCIKeyTree(table, tree.out()), kLciOk);
    // One path with a backslash walks down two levels, and both names are in a different case from
    // the table's.
    Ref<LCIKey> section(OpenSub(tree.get(), "LCJDBC\\velmor sql server"));
    ASSERT_TRUE(section);
    EXPECT_EQ(ValueOf(section.get(), "lccatalogowner"), "dbo");
    EXPECT_EQ(ValueOf(section.get(), "LCNoCatalog"), "<missing>");
    Ref<LCIKey> core(OpenSub(tree.get(), "lcjdbc\\CORE_SYNTAX"));
    ASSERT_TRUE(core);
    EXPECT_EQ(ValueOf(core.get(), "DropTable"), "DROP TABLE &TableOwner.&TableName");
    EXPECT_EQ(OpenSub(tree.get(), "lcjdbc\\ORACLE"), nullptr);

    Ref<LCIText> name, value;
    // Indexes count from 0 in table order: 0 is LCCatalogOwner, 1 is LCObjectIDs, and 2 is past
    // the end. The failing call must also leave name empty, though it held LCObjectIDs before.
    ASSERT_EQ(section->EnumValue(1, name.out(), value.out()), kLciOk);
    EXPECT_EQ(Str(name.get()), "LCObjectIDs");
    EXPECT_EQ(Str(value.get()), "YES");
    EXPECT_LT(section->EnumValue(2, name.out(), value.out()), 0);
    EXPECT_FALSE(name);
}

TEST(KeyTree, RefusesUnbalancedTables) {
    // Three separate faults: a key still open at the end entry, a close with no key open, and an
    // entry kind the builder does not know.
    const ProfileEntry leftOpen[] = {{kProfileOpenKey, "a", nullptr, 0, 0},
                                     {kProfileEnd, nullptr, nullptr, 0, 0}};
    const ProfileEntry closedTwice[] = {{kProfileCloseKey, nullptr, nullptr, 0, 0},
                                        {kProfileEnd, nullptr, nullptr, 0, 0}};
    const ProfileEntry badKind[] = {{7, "a", nullptr, 0, 0}, {kProfileEnd, nullptr, nullptr, 0, 0}};
    for (const ProfileEntry* table : {leftOpen, closedTwice, badKind}) {
        // The pointer starts as a non-null dummy that is never followed. Only a call that writes
        // null on failure can pass the check below.
        LCIKey* key = reinterpret_cast<LCIKey*>(1);
        EXPECT_LT(CreateLCIKeyTree(table, &key), 0);
        EXPECT_EQ(key, nullptr);
    }
}

TEST(MemoryRegistry, ReadAccessNeverCreatesAndCannotWrite) {
    lcreg_use_memory();
    LCIKey* key = reinterpret_cast<LCIKey*>(1);
    // The key does not exist yet. Read access must fail and clear the pointer, where full access
    // would create the key.
    EXPECT_LT(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("Software\\X"), kLciKeyRead, &key), 0);
    EXPECT_EQ(key, nullptr);
    // A root other than the current user's is refused even with full access.
    EXPECT_LT(OpenLCIRegistryKey(0x80000002u, Text("Software"), kLciKeyAllAccess, &key), 0);

    Ref<LCIKey> all;
    ASSERT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("Software\\X"), kLciKeyAllAccess,
                                 all.out()),
              kLciOk);
    ASSERT_EQ(all->SetValue(Text("Name"), Text("first")), kLciOk);
    ASSERT_EQ(all->SetValue(Text("NAME"), Text("second")), kLciOk);  // same value

    // A second key object on the same stored key, found by a name in another case. The rights
    // belong to the object: this one cannot write although `all`, still open, can.
    Ref<LCIKey> read;
    ASSERT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("software\\x"), kLciKeyRead, read.out()),
              kLciOk);
    EXPECT_EQ(ValueOf(read.get(), "name"), "second");
    EXPECT_LT(read->SetValue(Text("Other"), Text("v")), 0);
    Ref<LCIKey> sub;
    // Creating a subkey is a write to the parent, so asking for only read access to the new key
    // does not help.
    EXPECT_LT(read->CreateKey(Text("New"), kLciKeyRead, sub.out()), 0);
    EXPECT_FALSE(sub);

    Ref<LCIText> name, value;
    ASSERT_EQ(read->EnumValue(0, name.out(), value.out()), kLciOk);
    EXPECT_EQ(Str(name.get()), "Name");  // the case first written is kept
    EXPECT_LT(read->EnumValue(1, name.out(), value.out()), 0);
}

TEST(MemoryRegistry, NumbersAndNumericTexts) {
    lcreg_use_memory();
    Ref<LCIKey> key;
    ASSERT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("N"), kLciKeyAllAccess, key.out()),
              kLciOk);
    // Numbers and texts convert both ways: -42 reads back as the text "-42", and the text "9999"
    // as a number. "12ab" must be refused as a whole, not read as 12.
    ASSERT_EQ(key->SetNumber(Text("Count"), -42), kLciOk);
    ASSERT_EQ(key->SetValue(Text("Text"), Text("9999")), kLciOk);
    ASSERT_EQ(key->SetValue(Text("Word"), Text("12ab")), kLciOk);
    int32_t n = 0;
    EXPECT_EQ(key->GetNumber(Text("count"), &n), kLciOk);
    EXPECT_EQ(n, -42);
    EXPECT_EQ(ValueOf(key.get(), "Count"), "-42");
    EXPECT_EQ(key->GetNumber(Text("Text"), &n), kLciOk);
    EXPECT_EQ(n, 9999);
    EXPECT_LT(key->GetNumber(Text("Word"), &n), 0);
    EXPECT_LT(key->GetNumber(Text("Missing"), &n), 0);
}

TEST(MemoryRegistry, DeletedKeyIsGoneForKeysStillOpen) {
    lcreg_use_memory();
    Ref<LCIKey> parent, child;
    ASSERT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("P"), kLciKeyAllAccess, parent.out()),
              kLciOk);
    // One call creates both C and D below it. The child is open on the inner key, so deleting C
    // removes it indirectly.
    ASSERT_EQ(parent->CreateKey(Text("C\\D"), kLciKeyAllAccess, child.out()), kLciOk);
    ASSERT_EQ(child->SetValue(Text("v"), Text("1")), kLciOk);
    ASSERT_EQ(parent->DeleteKey(Text("c")), kLciOk);
    EXPECT_EQ(ValueOf(child.get(), "v"), "<missing>");
    // Writing through the stale key has to fail and must not bring the deleted path back, which
    // the next check confirms.
    EXPECT_LT(child->SetValue(Text("v"), Text("2")), 0);
    EXPECT_EQ(OpenSub(parent.get(), "C"), nullptr);
}

TEST(LayeredKey, RegistryValuesOverTreeValuesAndSectionsOfEither) {
    const ProfileEntry table[] = {
        {kProfileOpenKey, "ORACLE", nullptr, 0, 0},
        {kProfileValue, "LCCatalogOwner", "SYSTEM", 0, 0},
        {kProfileValue, "LCTrimCharColumns", "NO", 0, 0},
        {kProfileCloseKey, nullptr, nullptr, 0, 0},
        {kProfileOpenKey, "TreeOnly", nullptr, 0, 0},
        {kProfileValue, "K", "tree", 0, 0},
        {kProfileCloseKey, nullptr, nullptr, 0, 0},
        {kProfileEnd, nullptr, nullptr, 0, 0},
    };
    lcreg_use_memory();
    Ref<LCIKey> tree, reg, layered;
    ASSERT_EQ(CreateLCIKeyTree(table, tree.out()), kLciOk);
    ASSERT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("Host\\lcjdbc"), kLciKeyAllAccess,
                                 reg.out()),
              kLciOk);
    {
        // These key objects are released before the layered key is made. The sections stay,
        // because they live in the registry and not in the objects that opened them.
        Ref<LCIKey> s1, s2;
        ASSERT_EQ(reg->CreateKey(Text("oracle"), kLciKeyAllAccess, s1.out()), kLciOk);
        ASSERT_EQ(s1->SetValue(Text("LCTRIMCHARCOLUMNS"), Text("YES")), kLciOk);
        // Colons, slashes, semicolons and equals signs are ordinary characters in a key name. Only
        // a backslash would split it, so this URL is a single section.
        ASSERT_EQ(reg->CreateKey(Text("jdbc:x://h:1/db;a=b"), kLciKeyAllAccess, s2.out()), kLciOk);
        ASSERT_EQ(s2->SetValue(Text("K"), Text("url")), kLciOk);
    }
    // The first key takes precedence: LCTrimCharColumns is "YES" from the registry although the
    // tree says "NO". LCCatalogOwner is only in the tree and shows through.
    ASSERT_EQ(CreateLCILayeredKey(reg.get(), tree.get(), layered.out()), kLciOk);
    Ref<LCIKey> oracle(OpenSub(layered.get(), "ORACLE"));
    ASSERT_TRUE(oracle);
    EXPECT_EQ(ValueOf(oracle.get(), "LCTrimCharColumns"), "YES");
    EXPECT_EQ(ValueOf(oracle.get(), "LCCatalogOwner"), "SYSTEM");
    Ref<LCIText> name, value;
    // The registry's values are counted first, then those of the tree that are not hidden. Index 0
    // is the registry's LCTRIMCHARCOLUMNS and 1 is LCCatalogOwner; the tree's own
    // LCTrimCharColumns is skipped, so 2 is past the end.
    ASSERT_EQ(oracle->EnumValue(1, name.out(), value.out()), kLciOk);
    EXPECT_EQ(Str(name.get()), "LCCatalogOwner");  // the tree's value the registry does not hide
    EXPECT_LT(oracle->EnumValue(2, name.out(), value.out()), 0);

    Ref<LCIKey> treeOnly(OpenSub(layered.get(), "treeonly"));
    ASSERT_TRUE(treeOnly);
    EXPECT_EQ(ValueOf(treeOnly.get(), "K"), "tree");
    Ref<LCIKey> urlOnly(OpenSub(layered.get(), "JDBC:X://H:1/DB;A=B"));
    ASSERT_TRUE(urlOnly);
    EXPECT_EQ(ValueOf(urlOnly.get(), "K"), "url");
    EXPECT_EQ(OpenSub(layered.get(), "Neither"), nullptr);
}

TEST_F(RegistryFileTest, UrlSectionNamesAndOddTextsSurviveTheFile) {
    // A file that does not exist yet is a normal start and answers 0, not the 1 given for a
    // damaged one.
    ASSERT_EQ(lcreg_use_file(path_.c_str()), 0);
    const char* url = "jdbc:postgresql://127.0.0.1:5432/db;user=x=y [a]\\tail";
    const std::string text = "line one\nline two\t100% ;=[]\r\x7f";
    {
        Ref<LCIKey> key(OpenAll("Software\\Velmor\\lcjdbc"));
        ASSERT_TRUE(key);
        Ref<LCIKey> section;
        // The backslash in the URL makes it a path of two keys, as a registry does.
        ASSERT_EQ(key->CreateKey(Text(url), kLciKeyAllAccess, section.out()), kLciOk);
        ASSERT_EQ(section->SetValue(Text("LC Key=1"), Text(text.c_str())), kLciOk);
        ASSERT_EQ(section->SetNumber(Text("Number"), 9999), kLciOk);
        // A key without values must still be written, or the section would be lost on reload.
        Ref<LCIKey> empty;
        ASSERT_EQ(key->CreateKey(Text("EmptySection"), kLciKeyAllAccess, empty.out()), kLciOk);
    }
    std::string file = ReadFile(path_);
    EXPECT_EQ(file.rfind("LCREG 1\n", 0), 0u);
    // The search text stops at "jdbc" because the colon after it is stored escaped. Backslashes
    // between keys stay plain in the header.
    size_t header = file.find("[Software\\Velmor\\lcjdbc\\jdbc");
    ASSERT_NE(header, std::string::npos);
    std::string header_line = file.substr(header, file.find('\n', header) - header);
    EXPECT_EQ(header_line.find_first_of(";:/= "), std::string::npos) << header_line;  // all escaped
    // The format is made of lines, so a raw newline inside a value would start a bogus entry. The
    // text's own newline must not appear as one.
    EXPECT_EQ(file.find("\nline two"), std::string::npos);

    ASSERT_EQ(lcreg_use_file(path_.c_str()), 0);  // read back as a new process would
    Ref<LCIKey> key;
    ASSERT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("software\\velmor\\LCJDBC"), kLciKeyRead,
                                 key.out()),
              kLciOk);
    // The same URL splits at its backslash again, so opening it walks the two keys that CreateKey
    // made.
    Ref<LCIKey> section(OpenSub(key.get(), url));
    ASSERT_TRUE(section);
    EXPECT_EQ(ValueOf(section.get(), "lc key=1"), text);
    int32_t n = 0;
    EXPECT_EQ(section->GetNumber(Text("Number"), &n), kLciOk);
    EXPECT_EQ(n, 9999);
    Ref<LCIKey> empty(OpenSub(key.get(), "EmptySection"));
    EXPECT_TRUE(empty);
}

TEST_F(RegistryFileTest, CrashBetweenWriteAndRenameKeepsTheOldFile) {
    ASSERT_EQ(lcreg_use_file(path_.c_str()), 0);
    {
        Ref<LCIKey> key(OpenAll("H\\lcjdbc\\ORACLE"));
        ASSERT_EQ(key->SetValue(Text("LCCatalogOwner"), Text("old")), kLciOk);
        // Makes the next save stop once the temporary file is written, before it takes the place
        // of the real one.
        lcreg_stop_before_rename(1);
        EXPECT_LT(key->SetValue(Text("LCCatalogOwner"), Text("new")), 0);  // not kept: told so
        lcreg_stop_before_rename(0);
    }
    EXPECT_TRUE(fs::exists(path_ + ".tmp"));  // the crash's leftover
    ASSERT_EQ(lcreg_use_file(path_.c_str()), 0);              // the old file, intact
    Ref<LCIKey> key;
    ASSERT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("H\\lcjdbc\\ORACLE"), kLciKeyAllAccess,
                                 key.out()),
              kLciOk);
    EXPECT_EQ(ValueOf(key.get(), "LCCatalogOwner"), "old");
    // The leftover temporary file is still there; a later save must succeed in spite of it.
    ASSERT_EQ(key->SetValue(Text("LCCatalogOwner"), Text("newer")), kLciOk);
    ASSERT_EQ(lcreg_use_file(path_.c_str()), 0);
    Ref<LCIKey> again(OpenAll("H\\lcjdbc\\ORACLE"));
    EXPECT_EQ(ValueOf(again.get(), "LCCatalogOwner"), "newer");
}

TEST_F(RegistryFileTest, DamagedFileGivesAnEmptyRegistryAndIsCopiedBeforeReplaced) {
    // The entry with a length of 19 needs it: built from a plain literal, the string would end at
    // its zero byte and lose the control byte after it.
    const std::string damaged[] = {
        "",                                       // no signature
        "LCREG 2\n[A]\n",                         // another format
        "LCREG 1\ns K=v\n",                       // a value before any key
        "LCREG 1\n[A%G1]\n",                      // a bad escape
        "LCREG 1\n[A;B]\n",                       // a byte that must be escaped
        "LCREG 1\n[A]\nn K=12x\n",               // a bad number
        "LCREG 1\n[A]\ns K=1\ns k=2\n",          // one value twice
        std::string("LCREG 1\n[A]\ns K=\0\x01\n", 19),
        "LCREG 1\n[A%00]\n",                    // a key name with a zero byte
        "LCREG 1\n[A\\B%00C]\ns K=1\n",        // the same below another key
        "LCREG 1\n[A]\ns K%00=1\ns K%00=2\n",  // a value name with a zero byte
        "LCREG 1\n[A]\nn %00=1\n",
    };
    ASSERT_TRUE(fs::create_directories(fs::path(path_).parent_path()));
    int round = 0;
    for (const std::string& bad : damaged) {
        SCOPED_TRACE(round);
        WriteFile(path_, bad);
        // Backups from earlier rounds stay in the folder, and a new one must not overwrite them.
        // Round 0 expects ".damaged", round 1 ".damaged.1", round 2 ".damaged.2".
        std::string backup = path_ + ".damaged" + (round > 0 ? "." + std::to_string(round) : "");
        // 1 means the file was not usable and the registry starts empty, yet it can still be
        // worked with.
        EXPECT_EQ(lcreg_use_file(path_.c_str()), 1);
        LCIKey* missing = nullptr;
        // Nothing read before the fault is kept either. In the entry with K given twice, [A]
        // itself is well formed, but A must still be missing.
        EXPECT_LT(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("A"), kLciKeyRead, &missing), 0);
        EXPECT_EQ(ReadFile(path_), bad);  // reading never writes
        {
            // The first change replaces the damaged file, so the copy has to be made before that.
            Ref<LCIKey> key(OpenAll("Fresh"));
            ASSERT_EQ(key->SetValue(Text("K"), Text("v")), kLciOk);
        }
        EXPECT_EQ(ReadFile(backup), bad);
        EXPECT_EQ(lcreg_use_file(path_.c_str()), 0);
        Ref<LCIKey> fresh(OpenAll("Fresh"));
        EXPECT_EQ(ValueOf(fresh.get(), "K"), "v");
        ++round;
    }
}

TEST_F(RegistryFileTest, ReadingAndWritingBackNeverGrowsTheFile) {
    ASSERT_TRUE(fs::create_directories(fs::path(path_).parent_path()));
    // Hand-written files: escaped names, a zero byte inside a value text, and
    // one with a zero byte in a name, which counts as damaged.
    const std::string files[] = {
        "LCREG 1\n[A]\ns K%20x=1\ns T=a%00b\n[A\\S%3Bt]\nn N=7\n",
        "LCREG 1\n[A%00]\ns K=1\n[A%00]\ns L=2\n",
    };
    for (const std::string& start : files) {
        SCOPED_TRACE(start);
        WriteFile(path_, start);
        std::string previous;
        // Round 0 may rewrite the hand-made file and adds "Written". From round 1 on the same
        // value is set again, so the file must match the previous round byte for byte.
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(round);
            // The answer is not checked because it differs: the second file counts as damaged in
            // round 0, while the first one loads.
            lcreg_use_file(path_.c_str());
            {
                Ref<LCIKey> key(OpenAll("A"));
                ASSERT_TRUE(key);
                ASSERT_EQ(key->SetValue(Text("Written"), Text("same")), kLciOk);
            }
            std::string now = ReadFile(path_);
            if (round > 0) {
                EXPECT_EQ(now, previous);
            }
            previous = now;
        }
        // No key name ending in a zero byte may reach the file. The first file's "a%00b" does not
        // match, since that zero byte is inside a value.
        EXPECT_EQ(previous.find("%00]"), std::string::npos) << previous;
    }
}

TEST_F(RegistryFileTest, UnreadableFileIsNeverReplaced) {
    // A folder where the file should be: it cannot be read, so no copy of it
    // can be made, and it must not be replaced.
    ASSERT_TRUE(fs::create_directories(path_));
    EXPECT_EQ(lcreg_use_file(path_.c_str()), 1);
    Ref<LCIKey> key(OpenAll("K"));  // works in memory
    ASSERT_TRUE(key);
    // The failure means the value was not saved, not that it was dropped: the next line still
    // reads it from memory.
    EXPECT_LT(key->SetValue(Text("V"), Text("x")), 0);
    EXPECT_EQ(ValueOf(key.get(), "V"), "x");
    EXPECT_TRUE(fs::is_directory(path_));
}

TEST(RegistryLocation, RelativeFileIsRefused) {
    // A relative or empty path is turned down with -1, unlike the 1 for an unusable file, and
    // nothing is created in the current folder.
    EXPECT_EQ(lcreg_use_file("registry.lcreg"), -1);
    EXPECT_EQ(lcreg_use_file(""), -1);
    EXPECT_FALSE(fs::exists("registry.lcreg"));
}

}  // namespace

// The profile pages driven as the development environment drives them:
// each page opened from a DBParm text, the user's edits, and the DBParm
// text read back; the controls the handlers set on the way; and no value
// left in the run-time heap once the page is closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbi/profile/profile_control.h"
#include "dbi/profile/profile_history.h"
#include "platform/dialog.h"
#include "platform/dialog_file.h"
#include "runcore/registry.h"
#include "tests/profile_pages/page_environment.h"

using pagetest::PageEnvironment;

namespace {

// Opening a page from a DBParm text and reading it back without an edit
// gives the text that the page keeps.
struct RoundTrip {
    // Index that Open hands to the library; the cases below use 0 to 6.
    int page;
    const char* in;
    // Expected text of ReadBack, which may differ from the input in case, order or the pairs kept.
    const char* out;
};

// Several results differ from their input. Lock='rr' comes back as 'RR', because the code is
// stored from the chosen item and not from the old text. Lock='Def', PUM_CM_FORCE and
// PUM_CM_UNUSED are the defaults and leave no pair at all. The page 3 case comes back with
// DelimitIdentifier first although NumericFormat was given first, so the order is the page's own
// and not that of the input.
const RoundTrip kRoundTrips[] = {
    {0, "", ""},
    {0, "Driver='org.h2.Driver',URL='jdbc:h2:mem:a',LogId='sa',Lock='RC',AutoCommit='True'",
     "Driver='org.h2.Driver',URL='jdbc:h2:mem:a',LogId='sa',Lock='RC',AutoCommit='True'"},
    {0, "Lock='rr',CommitOnDisconnect='No',Prompt='1'", "Lock='RR',CommitOnDisconnect='No',Prompt='1'"},
    {0, "Lock='Def'", ""},
    {0, "Properties='a=1;b=2'", "Properties='a=1;b=2'"},
    {1, "MsgTerse='Yes',LCCatalogOwner='dbo'", "MsgTerse='Yes',LCCatalogOwner='dbo'"},
    {1, "TableCriteria='cust%,,''TABLE'',''VIEW'''", "TableCriteria='cust%,,''TABLE'',''VIEW'''"},
    {1, "TableCriteria=',sys,''SYSTEM TABLE'',''SYNONYM'''", "TableCriteria=',sys,''SYSTEM TABLE'',''SYNONYM'''"},
    {1, "TableCriteria='t%,o%'", "TableCriteria='t%,o%'"},
    {2, "Async='1',DBGetTime='20',StaticBind='0'", "Async='1',DBGetTime='20',StaticBind='0'"},
    {3, "NumericFormat='''#,##0.00''',Date=' \\''yyyy-mm-dd\\'' ',DelimitIdentifier='No',TrimSpaces='Yes'",
     "DelimitIdentifier='No',Date=' \\''yyyy-mm-dd\\'' ',NumericFormat='''#,##0.00''',TrimSpaces='Yes'"},
    {4, "LoginTimeOut='30'", "LoginTimeOut='30'"},
    {5, "TraceFile='/tmp/jdbc-trace.log'", "TraceFile='/tmp/jdbc-trace.log'"},
    {5, "", ""},
    {6, "CacheName='pool1',GetConnectionOption='PUM_CM_WAIT',ReleaseConnectionOption='PUM_CM_DROP'",
     "CacheName='pool1',GetConnectionOption='PUM_CM_WAIT',ReleaseConnectionOption='PUM_CM_DROP'"},
    {6, "GetConnectionOption='PUM_CM_FORCE',ReleaseConnectionOption='PUM_CM_UNUSED'", ""},
};

TEST(ProfilePages, EachPageKeepsItsDbParmText) {
    lcreg_use_memory();
    for (const RoundTrip& c : kRoundTrips) {
        // A new environment for each case keeps control states and values of one case out of the
        // next.
        PageEnvironment env;
        // A page that does not open ends the test here, since there would be no controls to read
        // back.
        ASSERT_TRUE(env.Open(c.page, c.in)) << c.in;
        EXPECT_EQ(env.ReadBack(), c.out) << "page " << c.page << ": " << c.in;
        // ReadBack needs the dialog, so it comes before Close; the heap counts below come after
        // it, because Close is what frees the rows' values.
        env.Close();
        EXPECT_EQ(lcstg_heap_live_blocks(env.Heap()), 0u) << c.in;
        EXPECT_EQ(lcstg_heap_bad_frees(env.Heap()), 0u) << c.in;
    }
}

TEST(ProfilePages, FormatsShowWithoutTheirQuotesAndStoreWithThem) {
    PageEnvironment env;
    // The parser keeps doubled quotes, so the row's raw value is ''#,##0'' with two quotes at both
    // ends. The handler takes those off for the edit and puts them back on request 2.
    ASSERT_TRUE(env.Open(3, "NumericFormat='''#,##0'''"));
    EXPECT_EQ(env.Text(1205), "#,##0");
    env.Type(1205, "0.000");
    env.Type(1202, "dd/mm/yyyy");
    // The two formats are wrapped differently. The number format gets doubled quotes only, while
    // the date also gets a backslash before each pair and a blank at both ends: dd/mm/yyyy becomes
    // \''dd/mm/yyyy\'' .
    EXPECT_EQ(env.ReadBack(), "Date=' \\''dd/mm/yyyy\\'' ',NumericFormat='''0.000'''");
    env.Type(1205, "");
    // An emptied edit must drop the value; wrapping the empty text would store a bare pair of
    // quotes as a format.
    EXPECT_EQ(env.Call(2, 1205), 0);
    EXPECT_EQ(env.Value(1205), nullptr);
    // A value without its quotes is shown as it stands.
    ASSERT_TRUE(env.Open(3, "NumericFormat='0.0',Time='hh'"));
    EXPECT_EQ(env.Text(1205), "0.0");
    EXPECT_EQ(env.Text(1204), "hh");
}

TEST(ProfilePages, IsolationLevelShowsNamesAndStoresCodes) {
    PageEnvironment env;
    ASSERT_TRUE(env.Open(0, ""));
    std::vector<std::string> items = env.Items(1056);
    // The whole vector is compared, so the order counts too: the default entry comes first and the
    // others follow alphabetically.
    EXPECT_EQ(items, (std::vector<std::string>{"(Default Driver Behavior)", "Read Committed", "Read Uncommitted",
                                               "Repeatable Read", "Serializable Transactions",
                                               "Transaction None"}));
    EXPECT_EQ(env.Text(1056), "(Default Driver Behavior)");
    env.Choose(1056, "Read Committed");
    // Request 2 answers 1 when the row holds a value afterwards. The default entry has no code to
    // store, so choosing it below answers 0 and turns the earlier RC into null.
    EXPECT_EQ(env.Call(2, 1056), 1);
    EXPECT_STREQ(env.Value(1056), "RC");
    env.Choose(1056, "(Default Driver Behavior)");
    EXPECT_EQ(env.Call(2, 1056), 0);
    EXPECT_EQ(env.Value(1056), nullptr);
    // Codes are matched without regard to case, so ts finds the entry stored as TS.
    ASSERT_TRUE(env.Open(0, "Lock='ts'"));
    EXPECT_EQ(env.Text(1056), "Serializable Transactions");
    // An unknown code selects nothing in a drop-down list.
    ASSERT_TRUE(env.Open(0, "Lock='XX'"));
    EXPECT_EQ(env.Text(1056), "(Default Driver Behavior)");
}

TEST(ProfilePages, TraceFileIsKeptOnlyWhileTracing) {
    PageEnvironment env;
    ASSERT_TRUE(env.Open(5, ""));
    // Control 1301 is the tracing box, 1300 the file edit and 1302 the browse button.
    EXPECT_EQ(env.Checked(1301), 0);
    // The default name is only shown. With the box unchecked it does not become a value, which is
    // why an empty page 5 reads back as an empty text.
    EXPECT_EQ(env.Text(1300), "c:\\temp\\jdbc.log");
    EXPECT_FALSE(env.Enabled(1300));
    EXPECT_FALSE(env.Enabled(1302));
    env.Check(1301, 1);
    // The blanks after the name are there to be cut: the stored value ends at .log.
    env.Type(1300, "/tmp/trace.log   ");
    // The enabled states are looked at after this request, which brings the edit and the button in
    // line with the box.
    EXPECT_EQ(env.Call(2, 1300), 1);
    EXPECT_STREQ(env.Value(1300), "/tmp/trace.log");
    EXPECT_TRUE(env.Enabled(1300));
    EXPECT_TRUE(env.Enabled(1302));
    // Unchecking keeps no file and disables the edit and the button.
    env.Check(1301, 0);
    env.Type(1300, "   ");
    EXPECT_EQ(env.Call(2, 1300), 0);
    EXPECT_EQ(env.Value(1300), nullptr);
    // The edit held only blanks, and the request has put the default name back, so the disabled
    // edit does not stay empty.
    EXPECT_EQ(env.Text(1300), "c:\\temp\\jdbc.log");
    EXPECT_FALSE(env.Enabled(1300));
    EXPECT_FALSE(env.Enabled(1302));
    // Opened with a file: checked, shown, enabled.
    ASSERT_TRUE(env.Open(5, "TraceFile='/var/tmp/t.log'"));
    EXPECT_EQ(env.Checked(1301), 1);
    EXPECT_EQ(env.Text(1300), "/var/tmp/t.log");
    EXPECT_TRUE(env.Enabled(1302));
}

// The file chooser of the browse button's tests: records the request, answers `answer`.
struct Chooser {
    // Null stands for a cancelled dialog.
    const char* answer = nullptr;
    std::string initial, title, filter;
    uint32_t flags = 0;
    // The library calls back through a plain function pointer, so this is static and finds its
    // object through the context given to SetFileChooser.
    static const char* Choose(void* context, const plat::OpenFileName* request) {
        auto* self = static_cast<Chooser*>(context);
        self->initial = request->file;
        self->title = request->title;
        // The filter holds zero bytes between its parts, so a plain assignment would stop after
        // the first 18 characters. The length is 19 + 6 + 15 + 4 for the four parts with their
        // terminators, and 1 for the closing zero: 45.
        self->filter.assign(request->filter, 45);
        self->flags = request->flags;
        return self->answer;
    }
};

TEST(ProfilePages, BrowseButtonChoosesTheTraceFile) {
    PageEnvironment env;
    ASSERT_TRUE(env.Open(5, "TraceFile='/tmp/old.log'"));
    Chooser chooser;
    // The chooser is a local object but its registration is not, so it must be taken back before
    // the test returns. The checks in between are EXPECT only, so a failed one still reaches the
    // reset.
    plat::SetFileChooser(&Chooser::Choose, &chooser);
    EXPECT_EQ(env.Call(2, 1302), 0);  // cancelled: nothing changes
    EXPECT_EQ(chooser.initial, "/tmp/old.log");
    EXPECT_EQ(chooser.title, "Select JDBC Trace File");
    EXPECT_EQ(chooser.filter, std::string("Trace Files(*.log)\0*.log\0All Files(*.*)\0*.*\0\0", 45));
    EXPECT_EQ(chooser.flags, 0x404u);
    EXPECT_STREQ(env.Value(1300), "/tmp/old.log");
    chooser.answer = "/home/u/new.log";
    // The request goes to the button's row, but the chosen name lands in the edit and in the value
    // of row 1300. The button's own row stays without a value.
    EXPECT_EQ(env.Call(2, 1302), 1);
    EXPECT_EQ(env.Text(1300), "/home/u/new.log");
    EXPECT_STREQ(env.Value(1300), "/home/u/new.log");
    EXPECT_EQ(env.Value(1302), nullptr);
    plat::SetFileChooser(nullptr, nullptr);
    EXPECT_EQ(env.ReadBack(), "TraceFile='/home/u/new.log'");
}

// TableCriteria from its edits and boxes.
struct Criteria {
    const char* name;
    const char* owner;
    // States of controls 1104 to 1108, in the order TABLE, VIEW, SYSTEM TABLE, ALIAS, SYNONYM.
    int boxes[5];
    const char* stored;
};

// The stored text is name, owner and type list, and empty parts at the end are left out. A missing
// part before a present one keeps its comma: no name, no owner and boxes 3 and 5 give ,,''SYSTEM
// TABLE'',''SYNONYM''. All boxes checked means the same as none checked, no restriction by type,
// so neither writes a type list.
const Criteria kCriteria[] = {
    {"cust%", "", {1, 1, 0, 0, 0}, "cust%,,''TABLE'',''VIEW''"},
    {"", "", {0, 0, 0, 0, 0}, ""},
    {"", "", {1, 1, 1, 1, 1}, ""},
    {"a", "b", {1, 1, 1, 1, 1}, "a,b"},
    {"", "dbo", {0, 0, 0, 0, 0}, ",dbo"},
    {"", "", {0, 0, 1, 0, 1}, ",,''SYSTEM TABLE'',''SYNONYM''"},
    {"", "o", {0, 0, 0, 1, 0}, ",o,''ALIAS''"},
    {"n", "o", {1, 0, 0, 0, 0}, "n,o,''TABLE''"},
};

TEST(ProfilePages, TableCriteriaIsBuiltAndReadBack) {
    for (const Criteria& c : kCriteria) {
        PageEnvironment env;
        // The starting value x matters: with a value already in the row, an empty result is stored
        // as an empty text and the answer is 1. The end of this test shows the other case.
        ASSERT_TRUE(env.Open(1, "TableCriteria='x'"));
        env.Type(1102, c.name);
        env.Type(1103, c.owner);
        for (int i = 0; i < 5; ++i) env.Check(1104 + i, c.boxes[i]);
        EXPECT_EQ(env.Call(2, 1102), 1) << c.stored;  // an earlier value is replaced, also by ""
        ASSERT_NE(env.Value(1102), nullptr);
        EXPECT_STREQ(env.Value(1102), c.stored);
        // Shown again on a new page.
        PageEnvironment again;
        ASSERT_TRUE(again.Open(1, ""));
        // The value is set directly to try request 1 alone. It is copied into the page's own heap
        // because closing the page frees it with the other row values.
        again.Row(1102)->Value = lcstg_copy_text(again.Heap(), c.stored, 0);
        again.Call(1, 1102);
        EXPECT_EQ(again.Text(1102), c.name);
        EXPECT_EQ(again.Text(1103), c.owner);
        bool none = true, all = true;
        // A checked box clears none, an unchecked one clears all. With 1,1,0,0,0 both end false
        // and the boxes must show as given; with five equal boxes one flag stays true and all five
        // are expected checked, since the stored text cannot tell the two apart.
        for (int i = 0; i < 5; ++i) (c.boxes[i] ? none : all) = false;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(again.Checked(1104 + i), (none || all) ? 1 : c.boxes[i]) << c.stored << " box " << i;
    }
    // Without an earlier value an empty result keeps none.
    PageEnvironment env;
    ASSERT_TRUE(env.Open(1, ""));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(env.Checked(1104 + i), 1);
    EXPECT_EQ(env.Call(2, 1102), 0);
    EXPECT_EQ(env.Value(1102), nullptr);
}

TEST(ProfilePages, CatalogOwnerStartsFromTheEnvironment) {
    PageEnvironment env(0, "LCOWNER");
    ASSERT_TRUE(env.Open(1, ""));
    // With no LCCatalogOwner in the text, the edit starts from the owner given to the environment;
    // the last lines show that a value in the text goes before it.
    EXPECT_EQ(env.Text(1101), "LCOWNER");
    env.Type(1101, "other");
    EXPECT_EQ(env.Call(2, 1101), 1);
    EXPECT_STREQ(env.Value(1101), "other");
    env.Type(1101, "");
    EXPECT_EQ(env.Call(2, 1101), 0);
    // Clearing the edit leaves no value; the environment's owner is not stored in its place.
    EXPECT_EQ(env.Value(1101), nullptr);
    ASSERT_TRUE(env.Open(1, "LCCatalogOwner='mine'"));
    EXPECT_EQ(env.Text(1101), "mine");
}

TEST(ProfilePages, ApplicationServerOptions) {
    PageEnvironment env;
    ASSERT_TRUE(env.Open(6, ""));
    EXPECT_EQ(env.Items(1353), (std::vector<std::string>{"PUM_CM_FORCE", "PUM_CM_NOWAIT", "PUM_CM_WAIT"}));
    EXPECT_EQ(env.Items(1354), (std::vector<std::string>{"PUM_CM_UNUSED", "PUM_CM_DROP"}));
    EXPECT_EQ(env.Text(1353), "PUM_CM_FORCE");
    // The cache name belongs to box 1352, which starts unchecked here.
    EXPECT_FALSE(env.Enabled(1351));
    // The first item is the default and is not stored, as with the isolation level.
    EXPECT_EQ(env.Call(2, 1353), 0);
    EXPECT_EQ(env.Value(1353), nullptr);
    env.Choose(1353, "PUM_CM_NOWAIT");
    EXPECT_EQ(env.Call(2, 1353), 1);
    EXPECT_STREQ(env.Value(1353), "PUM_CM_NOWAIT");
    // Cache name only while its box is checked.
    env.Check(1352, 1);
    env.Type(1351, "cache7  ");
    EXPECT_EQ(env.Call(2, 1351), 1);
    EXPECT_STREQ(env.Value(1351), "cache7");
    EXPECT_TRUE(env.Enabled(1351));
    env.Check(1352, 0);
    EXPECT_EQ(env.Call(2, 1351), 0);
    EXPECT_EQ(env.Value(1351), nullptr);
    EXPECT_FALSE(env.Enabled(1351));
    // A stored option not in the list shows the default and says so.
    ASSERT_TRUE(env.Open(6, "GetConnectionOption='pum_cm_wait'"));
    // Unlike the Lock codes, these options are compared with their case, so pum_cm_wait is not
    // found. Request 1 then answers 0, and 1 once a listed option is selected.
    EXPECT_EQ(env.Text(1353), "PUM_CM_FORCE");
    EXPECT_EQ(env.Call(1, 1353), 0);
    env.Row(1354)->Value = lcstg_copy_text(env.Heap(), "PUM_CM_DROP", 0);
    EXPECT_EQ(env.Call(1, 1354), 1);
    EXPECT_EQ(env.Text(1354), "PUM_CM_DROP");
}

// The Driver and URL lists come from the history while its key is open.
TEST(ProfilePages, DriverAndUrlListTheHistory) {
    lcreg_use_memory();
    {
        LCIText* path = nullptr;
        ASSERT_GE(CreateLCIText(dbi::ProfileHistoryPath(0).c_str(), &path), 0);
        LCIKey* key = nullptr;
        ASSERT_GE(OpenLCIRegistryKey(kLciHkeyCurrentUser, path, kLciKeyAllAccess, &key), 0);
        // The path is needed only to open the key, and the key is released at the end of the
        // block, before a page is opened.
        path->Release();
        EXPECT_TRUE(dbi::AddToHistoryList(key, "Drivers", "org.h2.Driver"));
        EXPECT_TRUE(dbi::AddToHistoryList(key, "Drivers", "org.sqlite.JDBC"));
        EXPECT_TRUE(dbi::AddToHistoryList(key, "URLs", "jdbc:h2:mem:x"));
        key->Release();
    }
    PageEnvironment env;
    // Closed key: empty lists.
    ASSERT_TRUE(env.Open(0, ""));
    EXPECT_TRUE(env.Items(1051).empty());
    // A page opened without a driver holds an empty text here, not null.
    ASSERT_STREQ(env.Value(1051), "");
    // Sent before the page is opened, because the lists are filled while opening.
    ProfileControlInfo(7, &env.Info());
    ASSERT_TRUE(env.Open(0, "Driver='org.hsqldb.jdbc.JDBCDriver'"));
    // The driver from the text was not in the history, yet it is listed, sorted in between the two
    // that were.
    EXPECT_EQ(env.Items(1051),
              (std::vector<std::string>{"org.h2.Driver", "org.hsqldb.jdbc.JDBCDriver", "org.sqlite.JDBC"}));
    EXPECT_EQ(env.Text(1051), "org.hsqldb.jdbc.JDBCDriver");
    EXPECT_EQ(env.Items(1052), (std::vector<std::string>{"jdbc:h2:mem:x"}));
    // A newly typed driver is in the list after the page is stored; case counts.
    env.Type(1051, "ORG.H2.DRIVER");
    EXPECT_EQ(env.Call(2, 1051), 1);
    EXPECT_STREQ(env.Value(1051), "ORG.H2.DRIVER");
    // Three entries plus ORG.H2.DRIVER, which counts as different from org.h2.Driver. Storing
    // org.sqlite.JDBC next adds nothing, as it is already listed.
    EXPECT_EQ(env.Items(1051).size(), 4u);
    env.Type(1051, "org.sqlite.JDBC");
    EXPECT_EQ(env.Call(2, 1051), 1);
    EXPECT_EQ(env.Items(1051).size(), 4u);
    EXPECT_EQ(env.Text(1051), "org.sqlite.JDBC");
    env.Type(1052, "");
    EXPECT_EQ(env.Call(2, 1052), 0);
    EXPECT_EQ(env.Value(1052), nullptr);
    // Counterpart of request 7, sent after the last use of the lists.
    ProfileControlInfo(8, &env.Info());
}

}  // namespace

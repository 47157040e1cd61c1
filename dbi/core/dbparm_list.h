// DBParmList: a connection's DBParm settings, read once at connect from the
// run-time's pairs into the 23 keys the interface knows, each under its id.
//
// Every later question about a DBParm is a lookup by id. The list belongs to
// the connection's ExtensionBlock and is rebuilt by every connect.
#ifndef LC_DBI_CORE_DBPARM_LIST_H
#define LC_DBI_CORE_DBPARM_LIST_H

#include <cstdint>

#include "dbi/core/ptrlist.h"
#include "runcore/transaction_block.h"

// The DBParm keys the interface knows, by id; the key names are in
// dbparm_list.cpp in the same order.
enum DBParmId : int32_t {
    kDBParmDriver = 0,
    kDBParmURL = 1,
    kDBParmProperties = 2,
    kDBParmMsgTerse = 3,
    kDBParmLCCatalogOwner = 4,
    kDBParmAsync = 5,
    kDBParmDBGetTime = 6,
    kDBParmNumericFormat = 7,
    kDBParmIdentifierQuoteChar = 8,
    kDBParmStaticBind = 9,
    kDBParmDisableBind = 10,
    kDBParmTrimSpaces = 11,
    kDBParmDelimitIdentifier = 12,
    kDBParmTableCriteria = 13,
    kDBParmTraceFile = 14,
    kDBParmDate = 15,
    kDBParmDateTime = 16,
    kDBParmTime = 17,
    kDBParmCacheName = 18,
    kDBParmGetConnectionOption = 19,
    kDBParmReleaseConnectionOption = 20,
    kDBParmFormatArgsAsExp = 21,
    kDBParmLoginTimeOut = 22,
    kDBParmCount = 23,
};

// One DBParm the interface keeps.
struct DBParmEntry {
    int32_t id;   // the DBParmId
    char* value;  // the entry's own copy of the value text (new[])
};

class DBParmList {
public:
    // Reads the block's pairs (in their order) into entries; a block without
    // pairs gives an empty list.
    explicit DBParmList(TransactionBlock* block);
    // Takes every entry off the list and frees it with its value.
    ~DBParmList();
    DBParmList(const DBParmList&) = delete;
    DBParmList& operator=(const DBParmList&) = delete;

    // The value text of the first entry with `id`, null when there is none.
    // The text lives as long as the list.
    const char* FindDBParm(int32_t id);

    // The key name of `id` ("Driver", "URL", ...), null for an unknown id.
    static const char* KeyName(int32_t id);

    PtrList Entries;           // DBParmEntry records, in the order of the pairs
    PtrListIterator Iterator;  // used by every lookup

private:
    // Adds the entry that one pair gives, if it gives one.
    void AddPair(char* name, char* text, int32_t number);
};

#endif

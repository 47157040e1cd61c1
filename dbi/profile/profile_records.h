// The records that the development environment shares with the profile
// pages: the control rows it reads and writes in place, the info record it
// passes with every ProfileControlInfo request, and the parts of its own
// context and session records that the pages read.
//
// Byte-packed, little-endian. On a 32-bit target the offsets are the
// environment's own (pinned below); on a 64-bit target every address is
// pointer-wide and the widened offsets are pinned too.
#ifndef LC_DBI_PROFILE_PROFILE_RECORDS_H
#define LC_DBI_PROFILE_PROFILE_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "platform/export.h"
#include "platform/window.h"
#include "runcore/heap.h"

struct ProfileControlInfoRecord;

// A page control handler: (request, info record), answering a 32-bit integer.
typedef int32_t(LC_CALL* ProfilePageHandler)(int32_t request, ProfileControlInfoRecord* info);

#pragma pack(push, 1)

// One control of a profile page: which profile key it edits, how the
// environment treats it, its default and its current value.
struct ProfileControlRow {
    uint32_t DialogId;           // dialog id of the page
    uint32_t ControlId;          // control id
    char Key[30];                // profile key, NUL-terminated
    uint32_t Kind;               // how the environment treats the control (its own codes)
    char DefaultText[40];        // default text, NUL-terminated
    char* Value;                 // current value: a text of the run-time heap, or null
    ProfilePageHandler Handler;  // converts between value and control, or null
    uint32_t Reserved;           // 0 in every row
};

// The environment's record passed with every request.
struct ProfileControlInfoRecord {
    int32_t Index;               // page index (request 3); row index in Rows (requests 0 to 2)
    int32_t Answer;              // dialog id (3), title string id (4), -1 (5)
    uint32_t SecondWord;         // the page's second word (request 3)
    plat::WindowHandle Window;   // the page dialog, for the handlers
    void* Context;               // the environment's context record (ProfileEnvironmentContext)
    uint32_t FirstControlId;     // first control id of the page (request 3)
    uint32_t ControlCount;       // control count of the page (request 3)
    ProfileControlRow* Rows;     // the page's rows (request 3 writes, 0 to 2 read); request 5: a row to fill
};

// The environment's session record, as far as the pages read it.
struct ProfileSessionRecord {
    uint8_t Reserved0[44];       // not read by the pages
    LCHeap* HeapHandle;          // the run-time heap of every value text
    uint8_t Reserved1[20];       // not read by the pages
    uint32_t HostFlags;          // the host product's flag bits
};

// The record behind the context's owner word: the initial catalog owner.
struct ProfileOwnerRecord {
    uint8_t Reserved0[260];      // not read by the pages
    char CatalogOwner[256];      // the catalog owner that page 1002 shows at first, NUL-terminated
};

// The environment's context record, as far as the pages read it.
struct ProfileEnvironmentContext {
    ProfileSessionRecord* Session;  // the environment's session record
    uint8_t Reserved0[32];          // not read by the pages
    ProfileOwnerRecord* Owner;      // the record of the initial catalog owner
};

#pragma pack(pop)

#define LC_PROFILE_AT(type, field, off32, off64)                                                  \
    static_assert(offsetof(type, field) == (sizeof(void*) == 4 ? (off32) : (off64)), \
                  #type "." #field " offset")

LC_PROFILE_AT(ProfileControlRow, Key, 8, 8);
LC_PROFILE_AT(ProfileControlRow, Kind, 38, 38);
LC_PROFILE_AT(ProfileControlRow, DefaultText, 42, 42);
LC_PROFILE_AT(ProfileControlRow, Value, 82, 82);
LC_PROFILE_AT(ProfileControlRow, Handler, 86, 90);
LC_PROFILE_AT(ProfileControlRow, Reserved, 90, 98);
static_assert(sizeof(ProfileControlRow) == (sizeof(void*) == 4 ? 94 : 102), "ProfileControlRow size");

LC_PROFILE_AT(ProfileControlInfoRecord, Answer, 4, 4);
LC_PROFILE_AT(ProfileControlInfoRecord, SecondWord, 8, 8);
LC_PROFILE_AT(ProfileControlInfoRecord, Window, 12, 12);
LC_PROFILE_AT(ProfileControlInfoRecord, Context, 16, 20);
LC_PROFILE_AT(ProfileControlInfoRecord, FirstControlId, 20, 28);
LC_PROFILE_AT(ProfileControlInfoRecord, ControlCount, 24, 32);
LC_PROFILE_AT(ProfileControlInfoRecord, Rows, 28, 36);

LC_PROFILE_AT(ProfileSessionRecord, HeapHandle, 44, 44);
LC_PROFILE_AT(ProfileSessionRecord, HostFlags, 68, 72);
LC_PROFILE_AT(ProfileOwnerRecord, CatalogOwner, 260, 260);
LC_PROFILE_AT(ProfileEnvironmentContext, Owner, 36, 40);

#undef LC_PROFILE_AT

#endif

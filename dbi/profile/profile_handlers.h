// The page control handlers: each converts between a row's value and the
// controls of its page. Called through ProfileControlInfo requests 0 to 2
// with the info record whose index selects the row: 0, the page was
// created; 1, show the row's value; 2, the control was used, take its
// content as the value. A request a handler does not serve answers 0.
#ifndef LC_DBI_PROFILE_PROFILE_HANDLERS_H
#define LC_DBI_PROFILE_PROFILE_HANDLERS_H

#include <cstdint>

#include "dbi/profile/profile_records.h"

namespace dbi {

// Requests of a handler.
enum ProfileHandlerRequest : int32_t {
    kPageCreated = 0,  // fill lists, set initial states
    kShowValue = 1,    // show the row's value in the control
    kTakeValue = 2,    // take the control's content as the row's value
};

// Edit 1205: the value keeps the text between two pairs of single quotes.
int32_t LC_CALL NumericFormatPageHandler(int32_t request, ProfileControlInfoRecord* info);
// Edits 1202 to 1204: the value keeps the text between " \''" and "\'' ".
int32_t LC_CALL DateFormatPageHandler(int32_t request, ProfileControlInfoRecord* info);
// Combo 1056: the isolation level shown by name, stored as a code.
int32_t LC_CALL IsolationLevelPageHandler(int32_t request, ProfileControlInfoRecord* info);
// Combos 1051 and 1052: driver and URL, listed from the profile history.
int32_t LC_CALL DriverUrlPageHandler(int32_t request, ProfileControlInfoRecord* info);
// Button 1302: chooses the trace file.
int32_t LC_CALL TraceBrowsePageHandler(int32_t request, ProfileControlInfoRecord* info);
// Edit 1300 and check box 1301: the trace file, kept only while tracing is checked.
int32_t LC_CALL TraceFilePageHandler(int32_t request, ProfileControlInfoRecord* info);
// Edit 1101: the catalog owner, first shown as the environment's initial owner.
int32_t LC_CALL CatalogOwnerPageHandler(int32_t request, ProfileControlInfoRecord* info);
// Edits 1102 and 1103 and check boxes 1104 to 1108: the composite TableCriteria.
int32_t LC_CALL TableCriteriaPageHandler(int32_t request, ProfileControlInfoRecord* info);
#if !defined(LC_MSBRIDGE)
// Edit 1351, check box 1352 and lists 1353 and 1354: the application-server
// options (sunbridge only: msbridge has no page 1007).
int32_t LC_CALL AppServerPageHandler(int32_t request, ProfileControlInfoRecord* info);
#endif

}  // namespace dbi

#endif

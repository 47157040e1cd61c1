// The database interface's own string table: the messages, captions and
// list texts that it loads by number (1500 to 1527).
#ifndef LC_DBI_RESOURCES_STRINGS_H
#define LC_DBI_RESOURCES_STRINGS_H

#include "platform/resources.h"

namespace dbi {

// Numbers of the strings that the code names.
enum StringId : unsigned {
    kStrInternalError = 1500,
    kStrReadUncommitted = 1501,
    kStrReadCommitted = 1502,
    kStrRepeatableRead = 1503,
    kStrSerializable = 1504,
    kStrTransactionNone = 1505,
    kStrDefaultDriverBehavior = 1506,
    kStrSelectTraceFile = 1507,
    kStrTraceFileFilter = 1508,
    kStrProfileSetupCaption = 1509,
    kStrSunVmName = 1510,
    kStrMsVmName = 1511,
    kStrNoDriverMessage = 1512,
    kStrNoExtensionBlock = 1513,
    kStrBindValueTooBig = 1514,
    kStrNoStoredProcedures = 1515,
    kStrDriverAndUrlMissing = 1516,
    kStrResultSetNotFound = 1517,
    kStrRequestCancelled = 1518,
    kStrGeneralError = 1519,
    kStrRequestError = 1520,
    kStrCatalogNotCreated = 1521,
    kStrConnectNoWait = 1522,
    kStrConnectWait = 1523,
    kStrConnectForce = 1524,
    kStrConnectDrop = 1525,
    kStrConnectUnused = 1526,
    kStrDecimalConversion = 1527,
};

// The table itself, in number order.
extern const plat::StringTable kStringTable;

}  // namespace dbi

#endif

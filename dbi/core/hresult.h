// COM-style results used inside the database interface.
#ifndef LC_DBI_CORE_HRESULT_H
#define LC_DBI_CORE_HRESULT_H

#include <cstdint>

constexpr int32_t kDbiOk = 0;                                     // S_OK
constexpr int32_t kDbiFail = static_cast<int32_t>(0x80004005u);  // E_FAIL

#endif

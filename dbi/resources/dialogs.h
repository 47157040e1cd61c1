// The dialog templates of the profile pages (dialogs 1001 to 1007; msbridge
// has no dialog 1007), as data.
#ifndef LC_DBI_RESOURCES_DIALOGS_H
#define LC_DBI_RESOURCES_DIALOGS_H

#include "platform/dialog.h"

namespace dbi {

// Resource ids of the page dialogs.
enum DialogId : unsigned {
    kDlgConnection = 1001,
    kDlgSystem = 1002,
    kDlgTransaction = 1003,
    kDlgSyntax = 1004,
    kDlgNetwork = 1005,
    kDlgOptions = 1006,
    kDlgAppServer = 1007,
};

// The template of dialog `id`, null when the library has none.
const plat::DialogTemplate* FindDialogTemplate(unsigned id);

}  // namespace dbi

#endif

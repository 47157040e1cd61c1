// ContextServiceProvider: the object the run-time receives at the start,
// through which the application asks for the keyword, context-information
// and Internet services of its page.
#ifndef LC_PLUGIN_CONTEXT_PROVIDER_H
#define LC_PLUGIN_CONTEXT_PROVIDER_H

#include "plugin/instance.h"
#include "runcore/plugin_exports.h"

namespace pagehost {

class ContextServiceProvider : public LCIContextServiceProvider {
public:
    explicit ContextServiceProvider(InstanceLink* link);

    LCResult LC_CALL QueryInterface(const LCInterfaceId* iid, void** out) override;
    std::uint32_t LC_CALL AddRef() override;
    std::uint32_t LC_CALL Release() override;
    LCResult GetContextService(void* session, const char* name, std::uint32_t unused,
                               void** instance) override;

private:
    ~ContextServiceProvider() override;
    // Looks up the five run-time exports in the instance's run-time library.
    bool LookUpExports(LCNETSCAPEPLUGIN* instance);
    // A run-time array of copies of `count` texts into *array.
    bool MakeStringArray(void* session, char** texts, int count, void** array);

    std::uint32_t RefCount;             // references held
    LCFnCreateObinst CreateObinst;      // rt_create_obinst
    LCFnSetField SetField;              // ob_set_field
    LCFnArrayCreate ArrayCreate;        // ot_array_create_unbounded
    LCFnStrdup Strdup;                  // lcstg_strdup
    LCFnArrayIndex ArrayIndex;          // ot_array_index
    InstanceLink* Link;                 // the instance, while it lives
};

}  // namespace pagehost

#endif

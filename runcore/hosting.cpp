#include "runcore/hosting.h"

#include <atomic>

namespace {
// The host's choice; read by any thread.
std::atomic<int> g_hosted_by_app_server{0};
}  // namespace

extern "C" {

int LC_CALL rtIsHostedByAppServer(void) { return g_hosted_by_app_server.load(); }

void LC_CALL lchost_set_hosted_by_app_server(int hosted) {
    g_hosted_by_app_server.store(hosted ? 1 : 0);
}

}  // extern "C"

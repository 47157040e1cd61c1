// Inside the platform library: what the default pump of each system shares
// with the common pump code.
#ifndef LC_PLATFORM_PUMP_WAIT_H
#define LC_PLATFORM_PUMP_WAIT_H

namespace plat {

// Takes a posted Ctrl+C; true when there was one.
bool TakePostedCtrlC();

}  // namespace plat

#endif

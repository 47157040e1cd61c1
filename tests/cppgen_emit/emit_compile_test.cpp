// Generated code compiled against the stand-in interfaces.
#include <gtest/gtest.h>

// Failure paths of the emitters.
#include <gtest/gtest.h>

#pragma once
#include "tests/support/TempContentDir.h"

namespace forge::test {

// A folder of its own for one store test, removed afterwards.
using TempFolder = TempContentDir;

}  // namespace forge::test

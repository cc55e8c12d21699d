#pragma once

// The shared test helper; kept here for the tests that include it by this name.
#include "support/CatchCHError.h"

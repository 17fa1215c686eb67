#pragma once

// The marketing library's process-wide state (its shared objects) sits in one place. Tests reset
// it in TearDown.

void resetMarketingStateForTesting();

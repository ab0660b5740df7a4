// Counts global operator new calls while armed: proof that the frame loop allocates nothing.
#pragma once

namespace orvane::testing {

void armAllocationCounter(bool on);
long allocationsCounted();

}  // namespace orvane::testing

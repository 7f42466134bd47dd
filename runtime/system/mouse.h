// Mouse input inside the run-time.
#pragma once

namespace rt {

// Reads at most one packet from the mouse device into the mouse fields;
// without a whole packet the last movement becomes 0.
void readmice();

}  // namespace rt

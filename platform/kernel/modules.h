// What the platform's own code and the tests may ask of the module table.
#pragma once

namespace platform {

// Procedure instances made and not yet freed.
int liveProcInstanceCount();

}  // namespace platform

#pragma once

// The toilet roll's GLSL ES 1.00 programs, written to the bundle root as "RollTop", "Roll" and
// "RollPaper" with the types ".vsh" and ".fsh".

#include "resources/ResourceTables.h"

namespace resgen {

void rollShaders(std::vector<BundleFile>& out, bool phone, bool tablet);

} // namespace resgen

// The first lines of the text screen: what the machine is and which firmware it runs.
#pragma once

#include <string>
#include <vector>

namespace board {

// Each line is left out when the part that tells it is missing.
std::vector<std::u16string> SignOnLines();

}  // namespace board

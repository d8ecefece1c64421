#pragma once

#include <cstdint>
#include <string>

namespace orvenda {

// The sentence for a network-management status, as written to the run log; a status outside
// the table reads "Error " and its decimal number.
std::string NetErrorText(int32_t code);

}  // namespace orvenda

#pragma once

// The names by which callers address this computer and its account domain.

#include <string>
#include <string_view>

namespace netapi::embedded {

// True when `server` addresses this computer's database: null, empty, or the computer's name
// with or without a leading "\\", in any case.
bool NamesThisComputer(const char* server, std::string_view computerName);

// This computer's account domain: its name in upper case.
std::string AccountDomainName(std::string_view computerName);

// True when `a` and `b` are the same name apart from case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace netapi::embedded

#pragma once

// What every call of the embedded provider works with.

#include <cstdint>
#include <string>

#include "platform/netapi/embedded/sqlite_database.h"
#include "platform/netapi/netapi.h"

namespace netapi::embedded {

struct Sam {
    Database& db;              // inside the call's transaction
    std::string computerName;  // as this computer names itself
    std::string domainName;    // the account domain: the computer name in upper case
};

// ERROR_INVALID_PARAMETER, naming the offending member (a ..._PARMNUM) in `parm_err`.
inline NET_API_STATUS InvalidParameter(uint32_t parameter, uint32_t* parm_err) {
    if (parm_err != nullptr) *parm_err = parameter;
    return ERROR_INVALID_PARAMETER;
}

}  // namespace netapi::embedded

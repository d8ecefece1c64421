#include "program/accounts/operation_failure.h"

#include <string>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/run/run_log.h"

namespace orvenda {

bool LoggedFailure(int32_t status, std::string_view lineStart,
                   std::optional<std::string_view> firstColumn) {
    if (status == halvern::kSuccess) return false;
    WriteLog(std::string(lineStart) + NetErrorText(status), firstColumn);
    return true;
}

}  // namespace orvenda

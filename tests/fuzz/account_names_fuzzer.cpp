// The embedded provider's account and share names on arbitrary bytes: folding to the compared
// form keeps every character and changes no verdict, and a name accepted for a user is
// accepted for a group.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/netapi/embedded/account_names.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace netapi::embedded;
    using orvenda::fuzz::Require;
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const std::string folded = FoldedName(name);

    Require(FoldedName(folded) == folded, "a folded name folds to itself");
    Require(CharacterCount(folded) == CharacterCount(name), "folding keeps every character");
    Require(CheckUserName(folded) == CheckUserName(name), "a user name's case changes no verdict");
    Require(CheckGroupName(folded) == CheckGroupName(name),
            "a group name's case changes no verdict");
    Require(CheckShareName(folded) == CheckShareName(name),
            "a share name's case changes no verdict");
    Require(
        CheckUserName(name) != netapi::NERR_Success || CheckGroupName(name) == netapi::NERR_Success,
        "a valid user name is a valid group name");
    return 0;
}

/*
 * Turns the program's calls into calls of the account library's C functions, loading the library
 * and finding each function on first use. A wrapper makes narrow copies of its texts and records,
 * passes their pointers through CallLibrary, copies back what the library wrote and returns the
 * status unchanged. CallLibrary gets the address from ExportAddress, which keeps the library
 * handle and the addresses in one Binding shared by all wrappers. Enumerations instead hand the
 * library a list window whose procedure collects the names. Binding failures leave as RunError,
 * before the library is entered.
 */
#include "program/accounts/halvern_binding.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "library/halvern.h"
#include "platform/system/list_window.h"
#include "program/accounts/library_records.h"
#include "program/run/run_error.h"

namespace orvenda::halvern {
namespace {

// Lets a unique_ptr own the loader's handle. The pointer does not call it for null, so a failed
// dlopen is never closed.
struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// What has been bound so far: the library once loaded, and each function's address once
// called. Everything runs on the one user-interface thread, so nothing here is locked.
struct Binding {
    std::string fileName = kHalvernLibraryName;
    LibraryHandle library;
    // The keys are views and own no text, so an export name must outlive the map; the wrappers
    // pass string literals.
    std::map<std::string_view, void*> addresses;  // by export name
};

Binding& TheBinding() {
    // Built on the first call, so the binding is ready whenever a wrapper is first used, even
    // during static initialization elsewhere.
    static Binding binding;
    return binding;
}

// The loader's reason for the failure it just had.
std::string LoaderReason(std::string_view fallback) {
    // Reading dlerror() also clears it, so the reason can be fetched once per failure; the
    // fallback serves when the loader has none.
    const char* reason = dlerror();
    return reason != nullptr ? std::string(reason) : std::string(fallback);
}

LibraryHandle Open(const std::string& path) {
    dlerror();  // forget any earlier failure, so that a reason read next is this one's
    // RTLD_NOW resolves the library's own symbols here, so a missing dependency fails at loading
    // and not in the middle of a later call. RTLD_LOCAL keeps its exports, some named like the
    // wrappers, out of the lookup of other libraries.
    return LibraryHandle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

// Loads the library through the loader's usual search, which finds it beside the program by
// the program's RUNPATH ($ORIGIN).
LibraryHandle Load(const std::string& fileName) {
    LibraryHandle library = Open(fileName);
    if (library) return library;
    // Taken before the second attempt, because Open clears the loader's error. If both attempts
    // fail, the error raised gives the reason for the first.
    const std::string reason = LoaderReason("Cannot load " + fileName);
    // Only a bare file name is searched for; a name with a slash is a path, which dlopen takes as
    // it stands.
    if (fileName.find('/') == std::string::npos) {
        // The sanitizers' dlopen wrapper becomes the caller whose RUNPATH the loader reads, so
        // look where $ORIGIN points as well.
        std::error_code noExecutable;
        // The error code keeps a failed read from throwing, in which case the second attempt is
        // skipped. For a program at /opt/app/run, the library is then sought as
        // /opt/app/libhalvern.so.
        const auto program = std::filesystem::read_symlink("/proc/self/exe", noExecutable);
        if (!noExecutable) library = Open((program.parent_path() / fileName).string());
        if (library) return library;
    }
    throw RunError(reason);
}

void* ExportAddress(std::string_view exportName) {
    Binding& binding = TheBinding();
    // A function bound earlier needs neither the loader nor the library handle again.
    if (const auto kept = binding.addresses.find(exportName); kept != binding.addresses.end()) {
        return kept->second;
    }
    // If loading throws, the handle stays empty, so the next call tries to load again.
    if (!binding.library) binding.library = Load(binding.fileName);
    dlerror();  // a null address can be a symbol's value; only dlerror() tells
    void* address = dlsym(binding.library.get(), std::string(exportName).c_str());
    // A null address is refused whatever its cause, since it could not be called. The fallback
    // text covers a symbol whose value is null, for which the loader reports no error.
    if (address == nullptr) {
        throw RunError(
            LoaderReason(binding.fileName + " has no function " + std::string(exportName)));
    }
    // Only found addresses are kept, so a missing function is looked up afresh at each call.
    binding.addresses.emplace(exportName, address);
    return address;
}

// Calls the export `exportName`, whose type is `Function`.
template <typename Function, typename... Args>
int32_t CallLibrary(std::string_view exportName, Args... args) {
    // The cast checks nothing against the library file. The type comes from the C header through
    // decltype, so the header must match the library that is loaded, while the compiler checks the
    // arguments against that type.
    auto* function = reinterpret_cast<Function*>(ExportAddress(exportName));
    return function(args...);
}

// A list box of the program's own that collects every name an enumeration sends it.
class NameCollector {
  public:
    // The window carries a pointer to the caller's vector as its context, so the vector must
    // outlive the collector.
    explicit NameCollector(std::vector<std::string>& names)
        : window_{&NameCollector::Receive, &names} {}

    ListWindow* window() { return &window_; }

  private:
    // Takes the place of a list box's window procedure: for LB_ADDSTRING, lParam is the address of
    // a NUL-terminated name. Other messages are answered with 0 and change nothing.
    static intptr_t Receive(ListWindow* window, uint32_t message, uintptr_t, intptr_t lParam) {
        if (message != LB_ADDSTRING) return 0;
        // The name is copied into the vector at once, so the library may reuse its buffer after
        // the message.
        static_cast<std::vector<std::string>*>(window->context)
            ->emplace_back(reinterpret_cast<const char*>(lParam));
        return 0;
    }

    ListWindow window_;
};

// Room for a few explanations that name long paths; a longer text arrives cut.
constexpr int32_t kProblemBytes = 4096;

}  // namespace

int32_t CreateUser(const std::string& server, UserRecord& record) {
    // The narrow copy owns the memory that the library's record points to, so it must live until
    // the copying back is done. The other record wrappers follow the same pattern.
    NarrowUserRecord narrow(record);
    const int32_t status =
        CallLibrary<decltype(::CreateUser)>("CreateUser", server.c_str(), narrow.get());
    // Done whatever the status, so after a failure too the caller's record shows what the library
    // left in the copies.
    narrow.CopyBackInto(record);
    return status;
}

int32_t DeleteUser(const std::string& server, const std::string& userName) {
    return CallLibrary<decltype(::DeleteUser)>("DeleteUser", server.c_str(), userName.c_str());
}

int32_t GetUserInfo(const std::string& server, const std::string& userName, UserRecord& record) {
    NarrowUserRecord narrow(record);
    const int32_t status = CallLibrary<decltype(::GetUserInfo)>("GetUserInfo", server.c_str(),
                                                                userName.c_str(), narrow.get());
    narrow.CopyBackInto(record);
    return status;
}

int32_t SetUserInfo(const std::string& server, const std::string& userName, UserRecord& record) {
    NarrowUserRecord narrow(record);
    const int32_t status = CallLibrary<decltype(::SetUserInfo)>("SetUserInfo", server.c_str(),
                                                                userName.c_str(), narrow.get());
    narrow.CopyBackInto(record);
    return status;
}

int32_t CreateGroup(int32_t global, const std::string& server, const std::string& groupName,
                    const std::string& comment) {
    return CallLibrary<decltype(::CreateGroup)>("CreateGroup", global, server.c_str(),
                                                groupName.c_str(), comment.c_str());
}

int32_t DeleteGroup(int32_t global, const std::string& server, const std::string& groupName) {
    return CallLibrary<decltype(::DeleteGroup)>("DeleteGroup", global, server.c_str(),
                                                groupName.c_str());
}

int32_t GetGroupInfo(int32_t global, const std::string& server, const std::string& groupName,
                     GroupRecord& record) {
    NarrowGroupRecord narrow(record);
    const int32_t status = CallLibrary<decltype(::GetGroupInfo)>(
        "GetGroupInfo", global, server.c_str(), groupName.c_str(), narrow.get());
    narrow.CopyBackInto(record);
    return status;
}

int32_t SetGroupInfo(int32_t global, const std::string& server, const std::string& groupName,
                     GroupRecord& record) {
    NarrowGroupRecord narrow(record);
    const int32_t status = CallLibrary<decltype(::SetGroupInfo)>(
        "SetGroupInfo", global, server.c_str(), groupName.c_str(), narrow.get());
    narrow.CopyBackInto(record);
    return status;
}

int32_t GroupAdjustUsers(int32_t add, const std::string& server, const std::string& groupName,
                         const std::string& userName) {
    return CallLibrary<decltype(::GroupAdjustUsers)>("GroupAdjustUsers", add, server.c_str(),
                                                     groupName.c_str(), userName.c_str());
}

int32_t LocalGroupAdjustMembers(int32_t add, const std::string& server,
                                const std::string& groupName, const std::string& memberName) {
    return CallLibrary<decltype(::LocalGroupAdjustMembers)>(
        "LocalGroupAdjustMembers", add, server.c_str(), groupName.c_str(), memberName.c_str());
}

int32_t GetGroupUsers(const std::string& server, const std::string& groupName,
                      std::vector<std::string>& names) {
    // Names are added behind those already in the vector. A caller that repeats a refused call
    // must empty it first, or names sent before the refusal stay in the list.
    NameCollector collector(names);
    return CallLibrary<decltype(::GetGroupUsers)>("GetGroupUsers", server.c_str(),
                                                  groupName.c_str(), kTrue, collector.window());
}

int32_t GetLocalGroupMembers(const std::string& server, const std::string& groupName,
                             std::vector<std::string>& names) {
    NameCollector collector(names);
    return CallLibrary<decltype(::GetLocalGroupMembers)>(
        "GetLocalGroupMembers", server.c_str(), groupName.c_str(), kTrue, collector.window());
}

int32_t GetMinPasswordLength(const std::string& server, int32_t& length) {
    return CallLibrary<decltype(::GetMinPasswordLength)>("GetMinPasswordLength", server.c_str(),
                                                         &length);
}

int32_t GetDomainServer(const std::string& server, const std::string& domainName,
                        std::string& result) {
    NarrowText narrow(result);
    // The library takes the address of a pointer to the buffer. The answer is read from the buffer
    // itself, so text counts only if the library writes it there and does not merely redirect the
    // pointer.
    char* buffer = narrow.data();
    const int32_t status = CallLibrary<decltype(::GetDomainServer)>(
        "GetDomainServer", server.c_str(), domainName.c_str(), &buffer);
    result = narrow.Text();
    return status;
}

int32_t FindDomainController(const std::string& domainName, int32_t flags, std::string& controller,
                             std::string& domain) {
    // Each answer has its own buffer, and both are copied back even when the call fails.
    NarrowText narrowController(controller);
    NarrowText narrowDomain(domain);
    char* controllerBuffer = narrowController.data();
    char* domainBuffer = narrowDomain.data();
    const int32_t status = CallLibrary<decltype(::FindDomainController)>(
        "FindDomainController", domainName.c_str(), flags, &controllerBuffer, &domainBuffer);
    controller = narrowController.Text();
    domain = narrowDomain.Text();
    return status;
}

int32_t GetDomainName(const std::string& server, std::string& result) {
    NarrowText narrow(result);
    char* buffer = narrow.data();
    const int32_t status =
        CallLibrary<decltype(::GetDomainName)>("GetDomainName", server.c_str(), &buffer);
    result = narrow.Text();
    return status;
}

std::string LastProblem() {
    // Zero-filled, so the result is empty when the library writes nothing.
    std::string buffer(kProblemBytes, '\0');
    CallLibrary<decltype(::GetLastProblem)>("GetLastProblem", buffer.data(), kProblemBytes);
    // Goes through a C string to end the text at its first NUL; returning the buffer itself would
    // give all 4096 bytes.
    return buffer.c_str();
}

void SetHalvernLibraryForTesting(std::string fileName) {
    Binding& binding = TheBinding();
    // The addresses point into the loaded library, so they are dropped along with it; one kept
    // past the unloading would lead a later call into unmapped code. The new file is loaded at the
    // next call, not here.
    binding.addresses.clear();
    binding.library.reset();
    binding.fileName = fileName.empty() ? kHalvernLibraryName : std::move(fileName);
}

}  // namespace orvenda::halvern

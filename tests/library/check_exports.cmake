# Fails unless the shared library LIBRARY defines exactly Halvern's 25 exports as dynamic
# symbols: no version node, no C++ runtime or platform symbol.
#   cmake -DLIBRARY=path/libhalvern.so -DNM=path/nm -P check_exports.cmake
set(expected
    CreateUser DeleteUser GetUserInfo SetUserInfo GetAllUsers GetUserGroups CreateGroup
    DeleteGroup GroupAdjustUsers LocalGroupAdjustMembers GetGroupInfo SetGroupInfo GetAllGroups
    GetGroupUsers GetLocalGroupMembers GetLocalGroupMembers2 GetLocalGroupUsers GetDomainServer
    CreateShare DeleteShare GetUserLogons GetDomainName GetLastProblem
    GetMinPasswordLength FindDomainController)

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE problem RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the symbols of ${LIBRARY}: ${problem}")
endif()

# Each line is "address type name"; the name may carry a version ("name@@VERSION").
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z?] +" "" name "${line}")
    list(APPEND exported "${name}")
endforeach()

list(SORT expected)
list(SORT exported)
if(NOT exported STREQUAL expected)
    set(unexpected ${exported})
    list(REMOVE_ITEM unexpected ${expected})
    set(missing ${expected})
    list(REMOVE_ITEM missing ${exported})
    message(FATAL_ERROR "${LIBRARY} does not export exactly the 24 functions.\n"
        "Missing: ${missing}\nUnexpected: ${unexpected}\n"
        "Check library/halvern.map and that each export is defined with C linkage.")
endif()
list(LENGTH exported count)
message(STATUS "${LIBRARY} exports exactly its ${count} functions")

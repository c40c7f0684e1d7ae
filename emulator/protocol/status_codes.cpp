/*
 * Maps the status codes declared in status_codes.h to the platform's error names by scanning a
 * static constexpr table. A number missing from the table gives std::nullopt. Adding a code
 * therefore takes both a constant in the header and a row in this table, otherwise StatusName
 * returns nothing for it.
 */
#include "status_codes.h"

namespace hw {

std::optional<std::string_view> StatusName(std::uint32_t status) {
    struct Named {
        std::uint32_t status;
        std::string_view name;
    };
    static constexpr Named kNames[] = {
        {kOk, "ERROR_SUCCESS"},
        {kInvalidFunction, "ERROR_INVALID_FUNCTION"},
        {kFileNotFound, "ERROR_FILE_NOT_FOUND"},
        {kPathNotFound, "ERROR_PATH_NOT_FOUND"},
        {kAccessDenied, "ERROR_ACCESS_DENIED"},
        {kInvalidHandle, "ERROR_INVALID_HANDLE"},
        {kNotEnoughMemory, "ERROR_NOT_ENOUGH_MEMORY"},
        {kInvalidData, "ERROR_INVALID_DATA"},
        {kGenFailure, "ERROR_GEN_FAILURE"},
        {kNotSupported, "ERROR_NOT_SUPPORTED"},
        {kInvalidPassword, "ERROR_INVALID_PASSWORD"},
        {kInvalidParameter, "ERROR_INVALID_PARAMETER"},
        {kInvalidName, "ERROR_INVALID_NAME"},
        {kBusy, "ERROR_BUSY"},
        {kBadExeFormat, "ERROR_BAD_EXE_FORMAT"},
        {kFilenameTooLong, "ERROR_FILENAME_EXCED_RANGE"},
        {kNoMoreItems, "ERROR_NO_MORE_ITEMS"},
        {kNotOwner, "ERROR_NOT_OWNER"},
        {kRegistryIoFailed, "ERROR_REGISTRY_IO_FAILED"},
        {kKeyDeleted, "ERROR_KEY_DELETED"},
        {kNotFound, "ERROR_NOT_FOUND"},
        {kInvalidWindow, "ERROR_INVALID_WINDOW_HANDLE"},
        {kHotKeyAlreadyRegistered, "ERROR_HOTKEY_ALREADY_REGISTERED"},
        {kTimeout, "ERROR_TIMEOUT"},
    };
    // The first matching row wins. For example, 1460 gives "ERROR_TIMEOUT", while 4 matches no row
    // and gives nothing.
    for (const Named& n : kNames)
        if (n.status == status) return n.name;
    return std::nullopt;
}

}  // namespace hw

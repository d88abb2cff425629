// Every text the command interpreter shows, in one place, as DOS users know them.
#pragma once

namespace command::message {

constexpr const char* BAD_COMMAND = "Bad command or file name";
constexpr const char* FILE_NOT_FOUND = "File not found";
constexpr const char* PATH_NOT_FOUND = "Path not found";
// DOS's own wording for a drive that does not exist, written in two pieces.
constexpr const char* INVALID_DRIVE =
    "Invalid drive speci"
    "fication";
constexpr const char* INVALID_DIRECTORY = "Invalid directory";
constexpr const char* UNABLE_TO_CREATE_DIRECTORY = "Unable to create directory";
constexpr const char* UNABLE_TO_REMOVE_DIRECTORY =
    "Invalid path, not directory,\r\nor directory not empty";
constexpr const char* REQUIRED_PARAMETER_MISSING = "Required parameter missing";
constexpr const char* TOO_MANY_PARAMETERS = "Too many parameters";
constexpr const char* INVALID_PARAMETER = "Invalid parameter";
constexpr const char* INVALID_SWITCH = "Invalid switch - ";
constexpr const char* DUPLICATE_OR_NOT_FOUND = "Duplicate file name or file not found";
constexpr const char* ACCESS_DENIED = "Access denied";
constexpr const char* FILE_CREATION_ERROR = "File creation error";
constexpr const char* COPIED_ONTO_ITSELF = "File cannot be copied onto itself";
constexpr const char* FILES_COPIED = " file(s) copied";
constexpr const char* CONFIRM_DELETE_ALL =
    "All files in directory will be deleted!\r\nAre you sure (Y/N)?";
constexpr const char* SYNTAX_ERROR = "Syntax error";
constexpr const char* LABEL_NOT_FOUND = "Label not found";
constexpr const char* BATCH_FILE_MISSING = "Batch file missing";
constexpr const char* INSUFFICIENT_MEMORY = "Insufficient memory";
constexpr const char* ECHO_IS_ON = "ECHO is on";
constexpr const char* ECHO_IS_OFF = "ECHO is off";
constexpr const char* NO_PATH = "No Path";
constexpr const char* PRESS_ANY_KEY = "Press any key to continue . . .";
constexpr const char* VOLUME_NO_LABEL_BEFORE = " Volume in drive ";
constexpr const char* VOLUME_NO_LABEL_AFTER = " has no label";
constexpr const char* DIRECTORY_OF = " Directory of ";
constexpr const char* DIR_ENTRY = "<DIR>";
constexpr const char* FILES_COUNT = " file(s) ";
constexpr const char* BYTES = " bytes";
constexpr const char* BYTES_FREE = " bytes free";

}  // namespace command::message

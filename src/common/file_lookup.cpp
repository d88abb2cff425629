// The presence check of a required file: the current directory, then the root of the drive.
#include "common/file_lookup.h"

#include "platform/platform.h"

LookupResult find_required(TextSpan name) {
    return LookupResult(locate_file(name, "\\"));
}

#include "tools/common_tools/boot_keys.h"

#include "common/page_kit.h"
#include "platform/platform.h"
#include "start_files/msdos_sys.h"
#include "tools/common_tools/tool_screen.h"

namespace {

// Rows 8 and 9 centred in white, the choices on row 11 in yellow; the file's path and the saved
// file's name go between the parts.
constexpr const char* LETS_KEYS_SKIP = " Lets F5 And F8 Skip The Start-Up Files.";
constexpr const char* WILL_BE_SET =
    "BootKeys=0 And BootMenu=0 Will Be Set. The Old File Is Kept As ";
constexpr const char* CHOICES = "Y = Change MSDOS.SYS     N = Quit";
constexpr int FIRST_ROW = 8;
constexpr int CHOICES_ROW = 11;
constexpr const char* NOT_CHANGED = "Nothing Was Changed.";
constexpr const char* NOT_WRITTEN = " Could Not Be Rewritten. It Was Left As It Was.";

}  // namespace

bool ask_to_close_boot_keys(TextSpan root) {
    if (msdos_sys_keys(root) != MsdosSysKeys::open) return false;
    const StartFileNames names = msdos_sys_names(root);
    show_tool_message(FIRST_ROW, joined(names.file, LETS_KEYS_SKIP), colour::white);
    show_tool_message(
        FIRST_ROW + 1,
        joined(WILL_BE_SET,
               TextSpan(names.saved.data() + root.size, names.saved.size() - root.size), "."),
        colour::white);
    show_tool_message(CHOICES_ROW, CHOICES, colour::yellow);
    for (;;) {
        const uint8_t key = read_key();
        if (key == 'Y' || key == 'y') break;
        if (key == 'N' || key == 'n' || key == key::escape) fail_tool(NOT_CHANGED);
        if (key == key::extended) read_key();
    }
    for (int row = FIRST_ROW; row <= CHOICES_ROW; ++row) show_tool_message(row, "", colour::white);
    return true;
}

void close_boot_keys(TextSpan root) {
    if (close_msdos_sys_keys(root)) return;
    fail_tool(joined(msdos_sys_names(root).file, NOT_WRITTEN));
}

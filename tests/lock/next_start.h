// The next start of the machine as the user meets it, after a crash of any program: the boot lock
// runs from its directory with the files as the crash left them.
#pragma once

#include <string>

#include "platform/test/test_machine.h"

namespace lock_test {

// The lock's own package files in `dir`: the cipher batch, KEYSET.EXE, both cipher programs and
// an empty VELDRIX.LOG (so that no first-run splash comes).
void install_lock_files(testpc::TestMachine& machine, const std::string& dir = "C:\\VDX");

// The page a start waits on: the password or the key page, the page of a password file that no
// key reads (held), or neither when it ended or showed anything else.
enum class StartPage { password, key, held, neither };

// One start with no key typed (a power cut empties the keyboard first): the page the lock waits
// on, or neither when it ended or showed anything else.
StartPage page_at_start(testpc::TestMachine& machine);

// One start with the key (on the key page) and `password` typed: whether it ended with exit 0.
bool opens(testpc::TestMachine& machine, StartPage page, char key, const std::string& password);

// A whole start of the machine as DOS makes it: when C:\CONFIG.SYS holds a running INSTALL= line
// of the lock, the run from there first (the line's command tail, the root current, no
// environment); then the run from AUTOEXEC.BAT in `dir` under the key setting `setting` ("" for
// none), which passes at once when the first one opened. The keys are typed once for both.
struct Boot {
    StartPage page = StartPage::neither;  // with no key typed: the page the start waits on
    bool config_run_asked = false;        // that page was the run from CONFIG.SYS's
};
Boot boot_page_at_start(testpc::TestMachine& machine, const std::string& setting,
                        const std::string& dir = "C:\\VDX");
// Whether the start ends with both runs through (exit 0), the key (on the key page) and
// `password` typed, and every key taken: a key page shown twice would be left waiting.
bool boot_opens(testpc::TestMachine& machine, const std::string& setting, StartPage page, char key,
                const std::string& password, const std::string& dir = "C:\\VDX");

// Whether a file of the directory holds `text` as it lies on the disk.
bool any_file_holds(const testpc::TestMachine& machine, const std::string& dir,
                    const std::string& text);

}  // namespace lock_test

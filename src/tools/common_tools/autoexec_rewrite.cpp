// The safe rewrite of AUTOEXEC.BAT. DOS cannot rename over a file, so the new form is written to
// AUTOEXEC.LKN and flushed, the old file becomes AUTOEXEC.LKO, AUTOEXEC.LKN takes the name
// AUTOEXEC.BAT, and AUTOEXEC.LKO is deleted. Whatever step a power loss stops, the next run finds
// either the old file or the complete new one.
#include "common/platform.h"
#include "tools/common_tools/boot_switch.h"

namespace {

Text255 root_file(char drive, TextSpan name) {
    Text255 path;
    path.push_back(drive);
    path.append(":\\");
    path.append(name);
    return path;
}

struct AutoexecPaths {
    Text255 current, work_new, work_old;
    explicit AutoexecPaths(char drive)
        : current(root_file(drive, "AUTOEXEC.BAT")),
          work_new(root_file(drive, "AUTOEXEC.LKN")),
          work_old(root_file(drive, "AUTOEXEC.LKO")) {}
};

bool exists(TextSpan path) {
    int handle = file_open(path, FileMode::read);
    if (handle == no_file) return false;
    file_close(handle);
    return true;
}

}  // namespace

void finish_interrupted_rewrite(char drive) {
    AutoexecPaths paths(drive);
    if (!exists(paths.current)) {
        // Stopped between the two renames: the new form is complete, since the old file is only
        // renamed after the new one has been flushed and closed.
        if (exists(paths.work_new) && exists(paths.work_old)) {
            if (file_rename(paths.work_new, paths.current)) file_delete(paths.work_old);
        } else if (exists(paths.work_old)) {
            file_rename(paths.work_old, paths.current);
        }
        return;
    }
    file_delete(paths.work_new);
    file_delete(paths.work_old);
}

bool rewrite_autoexec(char drive, BootSwitch direction) {
    AutoexecPaths paths(drive);
    file_delete(paths.work_new);
    int from = file_open(paths.current, FileMode::read);
    if (from == no_file) return false;
    int to = file_open(paths.work_new, FileMode::create);
    if (to == no_file) {
        file_close(from);
        return false;
    }
    StartLines found;
    bool ok = copy_switched(from, to, direction, found);
    file_close(from);
    ok = file_commit(to) && ok;
    ok = file_close(to) && ok;
    if (!ok) {
        file_delete(paths.work_new);
        return false;
    }
    file_delete(paths.work_old);
    if (!file_rename(paths.current, paths.work_old)) {
        file_delete(paths.work_new);
        return false;
    }
    if (!file_rename(paths.work_new, paths.current)) {
        file_rename(paths.work_old, paths.current);
        file_delete(paths.work_new);
        return false;
    }
    file_delete(paths.work_old);
    return true;
}

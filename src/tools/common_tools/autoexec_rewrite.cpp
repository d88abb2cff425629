// The crash-safe rewrite of a start-up file: names, the two renames, and the recovery.
#include "common/platform.h"
#include "tools/common_tools/start_files.h"

namespace {

struct NameParts {
    const char* base;
    const char* extension;
};
constexpr NameParts AUTOEXEC_NAME = {"AUTOEXEC", ".BAT"};
constexpr NameParts CONFIG_NAME = {"CONFIG", ".SYS"};
constexpr const char* FRESH_EXTENSION = ".LKN";
constexpr const char* OLD_EXTENSION = ".LKO";
constexpr const char* SAVED_EXTENSION = ".VDX";
constexpr const char* SAVED_FRESH_EXTENSION = ".LKV";

Text255 in_root(TextSpan root, TextSpan base, TextSpan extension) {
    Text255 path(root);
    path.append(base);
    path.append(extension);
    return path;
}

}  // namespace

StartFileNames start_file_names(StartFile file, TextSpan root) {
    const NameParts& parts = file == StartFile::autoexec ? AUTOEXEC_NAME : CONFIG_NAME;
    StartFileNames names;
    names.file = in_root(root, parts.base, parts.extension);
    names.fresh = in_root(root, parts.base, FRESH_EXTENSION);
    names.old = in_root(root, parts.base, OLD_EXTENSION);
    names.saved = in_root(root, parts.base, SAVED_EXTENSION);
    names.saved_fresh = in_root(root, parts.base, SAVED_FRESH_EXTENSION);
    return names;
}

Text255 drive_root(char drive) {
    Text255 root;
    root.push_back(drive);
    root.append(":\\");
    return root;
}

bool put_fresh_in_place(const StartFileNames& names) {
    file_delete(names.old);
    if (!file_exists(names.file)) {
        if (file_rename(names.fresh, names.file)) return true;
        file_delete(names.fresh);
        return false;
    }
    if (!file_rename(names.file, names.old)) {
        file_delete(names.fresh);
        return false;
    }
    // The one moment without the file: the next run finds both work files and finishes.
    if (!file_rename(names.fresh, names.file)) {
        file_rename(names.old, names.file);
        file_delete(names.fresh);
        return false;
    }
    file_delete(names.old);
    return true;
}

void finish_interrupted_rewrite(const StartFileNames& names) {
    if (!file_exists(names.file)) {
        bool fresh = file_exists(names.fresh);
        bool old = file_exists(names.old);
        // With the old form renamed away, the new one was already whole.
        if (fresh && old) {
            if (file_rename(names.fresh, names.file)) file_delete(names.old);
        } else if (old) {
            file_rename(names.old, names.file);
        }
    }
    // Whatever is left is a new form never put in place, or an old one already replaced.
    if (file_exists(names.file)) {
        file_delete(names.fresh);
        file_delete(names.old);
    } else if (!file_exists(names.old)) {
        file_delete(names.fresh);  // written while there was no file: it may be cut short
    }
}

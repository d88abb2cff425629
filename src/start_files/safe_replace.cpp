// The crash-safe replacement of a start-up file and its recovery after a cut (safe_replace.h).
#include "start_files/safe_replace.h"

#include "common/file_helpers.h"
#include "common/text_chars.h"
#include "platform/platform.h"
#include "start_files/line_io.h"
#include "start_files/start_files.h"

namespace {

constexpr const char* FRESH_EXTENSION = ".LKN";
constexpr const char* OLD_EXTENSION = ".LKO";
constexpr const char* SAVED_EXTENSION = ".VDX";
constexpr const char* SAVED_FRESH_EXTENSION = ".LKV";
// While a stand-in CONFIG.SYS covers a replacement: the user's own CONFIG.SYS, kept aside, or
// (when there was none) an empty mark.
constexpr const char* KEPT_EXTENSION = ".LKU";
constexpr const char* MARK_EXTENSION = ".LKS";

// The names beside a start-up file, each its base name with an extension of its own.
struct NameBeside {
    PathText StartFileNames::*name;
    const char* extension;
};
constexpr NameBeside NAMES_BESIDE[] = {
    {&StartFileNames::fresh, FRESH_EXTENSION},
    {&StartFileNames::old, OLD_EXTENSION},
    {&StartFileNames::saved, SAVED_EXTENSION},
    {&StartFileNames::saved_fresh, SAVED_FRESH_EXTENSION},
};

// The path up to the extension: "C:\FREEDOS\FDAUTO" of "C:\FREEDOS\FDAUTO.BAT".
PathText without_extension(TextSpan path) {
    int end = path.size;
    for (int i = path.size - 1; i >= 0 && path[i] != '\\' && path[i] != ':'; --i) {
        if (path[i] == '.') {
            end = i;
            break;
        }
    }
    return PathText(TextSpan(path.data, end));
}

PathText with_extension(const PathText& base, TextSpan extension) {
    PathText path(base);
    path.append(extension);
    return path;
}

// ---- The recovery: what a cut can leave of one file's replacement, by the files present, and
// what the next run does with it: its steps, in this order, each a bit. A step that fails ends the
// recovery (the next run takes it again).

namespace step {
constexpr uint8_t fresh_takes_name = 1;  // between the two renames: the new form was whole
                                         // before the old one went
constexpr uint8_t old_takes_name = 2;    // the old form renamed away, no new one
constexpr uint8_t drop_fresh = 4;        // a new form never put in place, or one written while
                                         // there was no file (it may be cut short)
constexpr uint8_t drop_old = 8;          // an old form already replaced
}  // namespace step

struct RecoveryRow {
    bool file;
    bool fresh;
    bool old;
    uint8_t steps;
};
constexpr RecoveryRow RECOVERY[] = {
    {false, false, false, 0},
    {false, false, true, step::old_takes_name},
    {false, true, false, step::drop_fresh},
    {false, true, true, step::fresh_takes_name | step::drop_old},
    {true, false, false, 0},
    {true, false, true, step::drop_old},
    {true, true, false, step::drop_fresh},
    {true, true, true, step::drop_fresh | step::drop_old},
};

// The rows stand in the order of their states read as a binary number (file, fresh, old), so that
// the state is the row's index.
constexpr int state_index(bool file, bool fresh, bool old) {
    return (file ? 4 : 0) + (fresh ? 2 : 0) + (old ? 1 : 0);
}
constexpr bool rows_in_order() {
    for (int i = 0; i < 8; ++i) {
        const RecoveryRow& row = RECOVERY[i];
        if (state_index(row.file, row.fresh, row.old) != i) return false;
    }
    return true;
}
static_assert(sizeof RECOVERY / sizeof RECOVERY[0] == 8 && rows_in_order(),
              "one row for each state, in order");

// The work files are the change's own, written with no attribute: plain deletes do (the boot
// lock's room is spent). An old form that a change of an earlier version left read-only goes with
// the next change of the file (put_fresh_in_place).
void recover(const StartFileNames& names) {
    const uint8_t steps = RECOVERY[state_index(file_exists(names.file), file_exists(names.fresh),
                                               file_exists(names.old))]
                              .steps;
    if ((steps & step::fresh_takes_name) != 0 && !file_rename(names.fresh, names.file)) return;
    if ((steps & step::old_takes_name) != 0 && !file_rename(names.old, names.file)) return;
    if ((steps & step::drop_fresh) != 0) file_delete(names.fresh);
    if ((steps & step::drop_old) != 0) file_delete(names.old);
}

// The attributes that stand in the way of the renames and deletes of a change (DOS renames a
// read-only file but does not delete it): cleared for the change and set again after it.
constexpr uint8_t GUARDING_ATTRIBUTES =
    file_attribute::read_only | file_attribute::hidden | file_attribute::system;

// Deletes a work file, one left read-only too (by a change made before attributes were cleared
// for it).
void delete_work_file(TextSpan name) {
    uint8_t attributes = 0;
    if (file_attributes(name, &attributes) && (attributes & GUARDING_ATTRIBUTES) != 0) {
        file_set_attributes(name, static_cast<uint8_t>(attributes & ~GUARDING_ATTRIBUTES));
    }
    file_delete(name);
}

// ---- The stand-in CONFIG.SYS

struct StandIn {
    StartFileNames config;  // CONFIG.SYS beside the file, CONFIG.LKN while it is written
    PathText kept;
    PathText mark;
};

// The stand-in of a configuration file that a kernel reads instead of CONFIG.SYS; false for any
// other file.
bool stand_in_of(const StartFileNames& names, StandIn& stand_in) {
    const TextSpan path = names.file;
    for (int row = 0; row < FALLBACK_CONFIG; ++row) {
        const TextSpan name = CONFIG_FILES[row].name;
        const int directory = path.size - name.size;  // up to the backslash before the name
        if (directory < 1 || path[directory - 1] != '\\' ||
            !same_letters(TextSpan(path.data + directory, name.size), name)) {
            continue;
        }
        PathText config(TextSpan(path.data, directory));
        config.append(CONFIG_FILES[FALLBACK_CONFIG].name);
        stand_in.config = start_file_names(config);
        const PathText base = without_extension(config);
        stand_in.kept = with_extension(base, KEPT_EXTENSION);
        stand_in.mark = with_extension(base, MARK_EXTENSION);
        return true;
    }
    return false;
}

// Takes the stand-in away and gives the user's CONFIG.SYS back; each step can be cut and taken
// again: the stand-in's own marks go last.
void remove_stand_in(const StandIn& stand_in) {
    if (file_exists(stand_in.kept)) {
        file_delete(stand_in.config.file);
        file_delete(stand_in.config.fresh);
        file_delete(stand_in.mark);
        file_rename(stand_in.kept, stand_in.config.file);
    } else if (file_exists(stand_in.mark)) {
        file_delete(stand_in.config.file);
        file_delete(stand_in.config.fresh);
        file_delete(stand_in.mark);
    }
}

// Copies the file `from`, every byte, to the new file `to`, flushed and closed.
bool copy_whole(TextSpan from, TextSpan to) {
    const int in = file_open(from, FileMode::read);
    if (in == no_file) return false;
    BlockWriter out(to);
    uint8_t block[128];
    int32_t got = 0;
    while ((got = file_read(in, block, sizeof block)) > 0) {
        for (int32_t i = 0; i < got; ++i) out.put(block[i]);
    }
    file_close(in);
    return got == 0 && out.finish();
}

// Puts the stand-in in place, a copy of `fresh`: first the user's CONFIG.SYS aside (or the
// mark), then the copy under its work name, then under CONFIG.SYS. False, with nothing changed,
// when a step fails.
bool place_stand_in(const StandIn& stand_in, TextSpan fresh) {
    if (file_exists(stand_in.config.file)) {
        if (!file_rename(stand_in.config.file, stand_in.kept)) return false;
    } else {
        BlockWriter mark(stand_in.mark);
        if (!mark.finish()) {
            file_delete(stand_in.mark);
            return false;
        }
    }
    if (copy_whole(fresh, stand_in.config.fresh) &&
        file_rename(stand_in.config.fresh, stand_in.config.file)) {
        return true;
    }
    remove_stand_in(stand_in);
    return false;
}

}  // namespace

StartFileNames start_file_names(TextSpan path) {
    const PathText base = without_extension(path);
    StartFileNames names;
    names.file.assign(path);
    for (const NameBeside& beside : NAMES_BESIDE)
        names.*beside.name = with_extension(base, beside.extension);
    return names;
}

bool put_fresh_in_place(const StartFileNames& names) {
    delete_work_file(names.old);
    if (!file_exists(names.file)) {
        if (file_rename(names.fresh, names.file)) {
            disks_flush();
            return true;
        }
        file_delete(names.fresh);
        return false;
    }
    // A read-only, hidden or system attribute is cleared for the change, so that no work file
    // is left that DOS cannot delete, and set again after it (on the new form, or on the old one
    // when the change is given up); a file whose attributes cannot be cleared is not changed.
    uint8_t attributes = 0;
    const bool guarded =
        file_attributes(names.file, &attributes) && (attributes & GUARDING_ATTRIBUTES) != 0;
    if (guarded &&
        !file_set_attributes(names.file, static_cast<uint8_t>(attributes & ~GUARDING_ATTRIBUTES))) {
        file_delete(names.fresh);
        return false;
    }
    StandIn stand_in;
    const bool covered = stand_in_of(names, stand_in);
    bool done = false;
    if (!covered || place_stand_in(stand_in, names.fresh)) {
        if (file_rename(names.file, names.old)) {
            // The one moment without the file: the next run finds both work files and finishes.
            done = file_rename(names.fresh, names.file);
            if (!done) file_rename(names.old, names.file);
        }
        if (covered) remove_stand_in(stand_in);
    }
    if (guarded) file_set_attributes(names.file, attributes);
    if (done) {
        file_delete(names.old);
    } else {
        file_delete(names.fresh);
    }
    disks_flush();  // the renames, past a disk cache that writes behind
    return done;
}

void finish_interrupted_rewrite(const StartFileNames& names) {
    recover(names);
    // A saved copy being written is never needed: the saved file is deleted only once its new
    // copy is whole, and the copy is made before the file is replaced, from the file.
    file_delete(names.saved_fresh);
    // A stand-in goes once the file it stood for is back.
    StandIn stand_in;
    if (stand_in_of(names, stand_in) && file_exists(names.file)) remove_stand_in(stand_in);
}

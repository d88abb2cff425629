// Which start-up files DOS reads on a boot drive, their names, and the crash-safe replacement.
#include "common/file_helpers.h"
#include "common/text_chars.h"
#include "platform/platform.h"
#include "start_files/line_io.h"
#include "start_files/start_files.h"

namespace {

constexpr const char* FDCONFIG_NAME = "FDCONFIG.SYS";
constexpr const char* CONFIG_NAME = "CONFIG.SYS";
constexpr const char* AUTOEXEC_NAME = "AUTOEXEC.BAT";
constexpr const char* FRESH_EXTENSION = ".LKN";
constexpr const char* OLD_EXTENSION = ".LKO";
constexpr const char* SAVED_EXTENSION = ".VDX";
constexpr const char* SAVED_FRESH_EXTENSION = ".LKV";
// While a stand-in CONFIG.SYS covers the replacement of FDCONFIG.SYS: the user's own CONFIG.SYS,
// kept aside, or (when there was none) an empty mark.
constexpr const char* KEPT_EXTENSION = ".LKU";
constexpr const char* MARK_EXTENSION = ".LKS";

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

// What the last SHELL= (or SHELLHIGH=) line of the configuration file says of the start batch.
struct ShellLine {
    bool found = false;
    bool permanent = false;    // /P
    bool skips_batch = false;  // /D
    Text255 batch;             // what /P= (or DR-DOS's /P:) names
};

// Reads one SHELL= line; false for any other line. A menu prefix ("!", "12?") is passed over.
bool read_shell_line(TextSpan line, ShellLine& shell) {
    int at = config_word_start(line);
    int word_end = at;
    while (word_end < line.size && !is_blank(line[word_end]) && line[word_end] != '=') ++word_end;
    Text255 word;
    for (int i = at; i < word_end; ++i) word.push_back(static_cast<char>(upper(line[i])));
    if (!word.equals("SHELL") && !word.equals("SHELLHIGH")) return false;
    at = word_end;
    while (at < line.size && is_blank(line[at])) ++at;
    if (at == line.size || line[at] != '=') return false;
    shell = ShellLine();
    shell.found = true;
    // The switches after the program: /P, /P=FILE, /D; a /P= ends at the next blank.
    for (int i = at + 1; i + 1 < line.size; ++i) {
        if (line[i] != '/') continue;
        uint8_t letter = upper(line[i + 1]);
        if (letter == 'D') shell.skips_batch = true;
        if (letter != 'P') continue;
        shell.permanent = true;
        int from = i + 2;
        if (from < line.size && (line[from] == '=' || line[from] == ':')) {
            int end = ++from;
            while (end < line.size && !is_blank(line[end]) && line[end] != '/') ++end;
            shell.batch.assign(TextSpan(line.data + from, end - from));
        }
    }
    return true;
}

// The shell that runs: the last SHELL= line of the file. A FreeDOS menu is taken out for its
// default choice before the lock's lines go in, so with one (`by_choice`) only the lines of that
// choice count ("1?SHELL=... /P=C:\WORK.BAT" when 1 is the default, not "2?SHELL=...
// /P=C:\GAMES.BAT"). With MS-DOS 6's blocks, which stay, it is the last SHELL= line of the file,
// the one FreeDOS runs. The boot lock reads every SHELL= line (`by_choice` false): it only
// finishes an interrupted rewrite, and its code has no room for the menu's reader.
template <bool by_choice>
ShellLine last_shell_line(TextSpan config_file, ConfigReader config_reader) {
    ShellLine shell;
    ByteReader reader;
    Text255 line;
    bool longer = false, ended = false;
    LockLinePlan plan;
    if (by_choice) {
        BootMenuScan scan(config_reader);
        if (!reader.open(config_file)) return shell;
        while (reader.read_line(line, longer, ended)) scan.line(line);
        reader.close();
        plan = scan.plan();
    }
    if (!reader.open(config_file)) return shell;
    while (reader.read_line(line, longer, ended)) {
        MenuFreeLine form;
        if (by_choice && plan.menu == BootMenu::freedos)
            form = line_without_menu(line, plan.default_choice);
        if (form.form == MenuFreeLine::Form::remark) continue;
        ShellLine found;
        if (read_shell_line(TextSpan(line.data() + form.skip, line.size() - form.skip), found))
            shell = found;
    }
    return shell;
}

// A batch path as the shell takes it at start, when the root of the boot drive is current.
Text255 batch_path(TextSpan root, const Text255& named) {
    if (named.size() >= 2 && named[1] == ':') return named;
    Text255 path(TextSpan(root.data, named.size() > 0 && named[0] == '\\' ? 2 : root.size));
    path.append(named);
    return path;
}

}  // namespace

namespace {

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

}  // namespace

StartFileNames start_file_names(TextSpan path) {
    const PathText base = without_extension(path);
    StartFileNames names;
    names.file.assign(path);
    for (const NameBeside& beside : NAMES_BESIDE) {
        PathText& name = names.*beside.name;
        name.assign(base);
        name.append(beside.extension);
    }
    return names;
}

Text255 drive_root(char drive) {
    Text255 root;
    root.push_back(drive);
    root.append(":\\");
    return root;
}

namespace {

template <bool by_choice>
void find_layout(TextSpan root, StartLayout& layout) {
    Text255 path(root);
    path.append(FDCONFIG_NAME);
    layout.config = start_file_names(path);
    finish_interrupted_rewrite(layout.config);
    layout.config_reader = ConfigReader::freedos;
    if (!file_exists(layout.config.file)) {
        layout.config_reader = ConfigReader::any_dos;
        path.assign(root);
        path.append(CONFIG_NAME);
        layout.config = start_file_names(path);
        finish_interrupted_rewrite(layout.config);
    }
    const ShellLine shell = last_shell_line<by_choice>(layout.config.file, layout.config_reader);
    layout.named_batch = shell.found && !shell.batch.empty();
    layout.batch_start = BatchStart::runs;
    if (shell.found && (!shell.permanent || shell.skips_batch))
        layout.batch_start = BatchStart::none;
    Text255 batch(root);
    batch.append(AUTOEXEC_NAME);
    if (layout.named_batch) batch = batch_path(root, shell.batch);
    layout.batch = start_file_names(batch);
    DiskRoom room;
    if (layout.batch_start == BatchStart::runs && upper(batch[0]) != upper(root[0]) &&
        !file_exists(batch) && !disk_room(static_cast<char>(upper(batch[0])), &room)) {
        layout.batch_start = BatchStart::unwritable;
    }
}

}  // namespace

void find_start_layout(TextSpan root, StartLayout& layout) {
    find_layout<true>(root, layout);
}

void finish_interrupted_rewrites(TextSpan root, StartLayout& layout) {
    find_layout<false>(root, layout);
    finish_interrupted_rewrite(layout.batch);
}

namespace {

// The FreeDOS kernel reads CONFIG.SYS when there is no FDCONFIG.SYS, so for the moment between
// FDCONFIG.SYS's two renames a stand-in CONFIG.SYS holds the new form: the start in that moment
// runs the same lines. The user's own CONFIG.SYS waits as CONFIG.LKU meanwhile; without one an
// empty CONFIG.LKS marks the CONFIG.SYS that follows as the stand-in.
struct StandIn {
    StartFileNames config;  // CONFIG.SYS beside FDCONFIG.SYS, CONFIG.LKN while it is written
    PathText kept;
    PathText mark;
};

// The stand-in of FDCONFIG.SYS's names; false for any other file.
bool stand_in_of(const StartFileNames& names, StandIn& stand_in) {
    const TextSpan path = names.file;
    const TextSpan name = FDCONFIG_NAME;
    const int length = name.size;
    const int directory = path.size - length;  // up to the backslash before the name
    if (directory < 1 || path[directory - 1] != '\\') return false;
    for (int i = 0; i < length; ++i) {
        if (upper(path[directory + i]) != name[i]) return false;
    }
    PathText config(TextSpan(path.data, directory));
    config.append(CONFIG_NAME);
    stand_in.config = start_file_names(config);
    const PathText base = without_extension(config);
    stand_in.kept = with_extension(base, KEPT_EXTENSION);
    stand_in.mark = with_extension(base, MARK_EXTENSION);
    return true;
}

// Takes the stand-in away and gives the user's CONFIG.SYS back; each step can be cut and taken
// again.
void remove_stand_in(const StandIn& stand_in) {
    if (file_exists(stand_in.kept)) {
        file_delete(stand_in.config.file);
        file_delete(stand_in.config.fresh);
        file_rename(stand_in.kept, stand_in.config.file);
    } else if (file_exists(stand_in.mark)) {
        file_delete(stand_in.config.file);
        file_delete(stand_in.config.fresh);
        file_delete(stand_in.mark);
    }
}

// The attributes that stand in the way of the renames and deletes of a change (DOS renames a
// read-only file but does not delete it): cleared for the change and set again after it.
constexpr uint8_t GUARDING_ATTRIBUTES =
    file_attribute::read_only | file_attribute::hidden | file_attribute::system;

// Deletes a work file, one left read-only too (by a change made before attributes were cleared
// for it). The boot lock's recovery does without: its room is spent.
void delete_work_file(TextSpan name) {
    uint8_t attributes = 0;
    if (file_attributes(name, &attributes) && (attributes & GUARDING_ATTRIBUTES) != 0) {
        file_set_attributes(name, static_cast<uint8_t>(attributes & ~GUARDING_ATTRIBUTES));
    }
    file_delete(name);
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
    // A stand-in goes once the file it stood for is back.
    StandIn stand_in;
    if (stand_in_of(names, stand_in) && file_exists(names.file)) remove_stand_in(stand_in);
    // Whatever is left is a new form never put in place, or an old one already replaced.
    if (file_exists(names.file)) {
        file_delete(names.fresh);
        file_delete(names.old);
    } else if (!file_exists(names.old)) {
        file_delete(names.fresh);  // written while there was no file: it may be cut short
    }
}

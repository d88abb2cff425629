// The installation directory and the copy of the package under a progress bar.
#include "common/command_runner.h"
#include "common/file_helpers.h"
#include "common/page_kit.h"
#include "common/types.h"
#include "platform/platform.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"
#include "start_files/lock_standby.h"
#include "start_files/start_rewrite.h"

namespace {

void draw_bar(int cells) {
    Text255 bar;
    for (int i = 0; i < cells; ++i) bar.push_back(settler_text::BAR_CELL);
    line_at(settler_text::BAR_COLUMN, settler_text::BAR_ROW, colour::cyan, bar);
    draw_bar_end();
}

// target_root and target_dir: where every file goes.
Text255 destination() {
    return joined(g_settler.target_root, g_settler.lines.target_dir);
}

// Where the copy of PACKAGE[row] took it from: where the check found it, or its bare name.
TextSpan copy_source(int row) {
    const LookupResult& found = g_settler.found_path[row];
    return found.empty() ? TextSpan(PACKAGE[row].name) : found.span();
}

// Where the copy of PACKAGE[row] goes, as the command interpreter saw the destination in the COPY
// commands: without blanks in front.
Text255 installed_path(int row) {
    Text255 typed = destination();
    int first = 0;
    while (first < typed.size() && typed[first] == ' ') ++first;
    Text255 directory(TextSpan(typed.data() + first, typed.size() - first));
    uint8_t last = directory.empty() ? 0 : directory[directory.size() - 1];
    if (last != '\\' && last != ':') directory.push_back('\\');
    return joined(directory, PACKAGE[row].name);
}

// What the installation directory holds of PACKAGE[row].
FileComparison arrived(int row) {
    Text255 copy = installed_path(row);
    if (locate_file(copy, TextSpan()).empty()) return FileComparison::other;
    return compare_files(copy_source(row), copy);
}

// The clusters a file of `bytes` takes.
uint32_t clusters_of(int32_t bytes, uint32_t cluster_bytes) {
    return (static_cast<uint32_t>(bytes) + cluster_bytes - 1) / cluster_bytes;
}

// The first file of the package, in copy order, that would not find room on the installation
// drive, or -1 when all fit. Each COPY first gives back the clusters of a file of an earlier
// installation only once its new copy is whole beside it. A copy cut short by a full disk would
// stop the installation half way, so nothing is copied unless everything fits.
int first_file_without_room() {
    const Text255 path = installed_path(0);  // the drive letter first, as the COPY saw it
    DiskRoom room;
    if (path.empty() || !disk_room(static_cast<char>(path[0]), &room) || room.cluster_bytes == 0) {
        return -1;  // no figure to go by: the copies and their check decide
    }
    int64_t free_clusters = room.free_clusters;
    for (int row = 0; row < PACKAGE_FILE_COUNT; ++row) {
        const int32_t new_bytes = file_length(copy_source(row));
        if (new_bytes < 0) return -1;  // the copy and its check report it
        const int32_t old_bytes =
            g_settler.existed_before[row] ? file_length(installed_path(row)) : 0;
        // The new copy is whole before the old file gives its clusters back. The boot lock's
        // stands twice beside the old one (its standby, then the new VELDRIX.EXE's work copy),
        // and its standby goes with the old one.
        const uint32_t new_clusters = clusters_of(new_bytes, room.cluster_bytes);
        const bool with_standby = row == 0 && old_bytes > 0;
        free_clusters -= (with_standby ? 2 : 1) * new_clusters;
        if (free_clusters < 0) return row;
        if (old_bytes > 0) free_clusters += clusters_of(old_bytes, room.cluster_bytes);
        if (with_standby) free_clusters += new_clusters;
    }
    return -1;
}

// The standby name of the boot lock in the installation directory.
Text255 standby_path() {
    Text255 standby = installed_path(0);
    standby.truncate(standby.size() - TextSpan(VELDRIX_EXE).size);
    standby.append(VELDRIX_STANDBY);
    return standby;
}

// The installation directory as the paths of its files begin: up to the last "\".
Text255 installed_directory() {
    Text255 directory = installed_path(0);
    directory.truncate(directory.size() - TextSpan(PACKAGE[0].name).size);
    return directory;
}

// PACKAGE[row] copied by COPY to `work`, committed to the disk, and checked against its source.
bool copy_checked(int row, const Text255& work) {
    file_delete(work);
    run_dos_command(joined(settler_text::TAIL_COPY, copy_source(row), joined(" ", work)));
    disks_flush();
    return compare_files(copy_source(row), work) == FileComparison::same;
}

// The lock's lines of the configuration file made to name its standby: in place (lock_standby.h),
// or, where a name lies across two sectors of the file, by the crash-safe rewrite, at every
// moment of which the kernel finds the file naming one whole lock or the other (with FreeDOS's
// stand-in CONFIG.SYS while FDCONFIG.SYS is between its renames). False when neither could be
// done.
bool name_standby_in_config() {
    const TextSpan config = g_settler.layout.config.file;
    switch (switch_lock_program(config, VELDRIX_EXE, VELDRIX_STANDBY)) {
        case ProgramSwitch::none:
        case ProgramSwitch::switched:
            return true;
        case ProgramSwitch::failed:
            break;
    }
    if (!g_settler.lines.with_install) return false;
    static LockLines standby_lines;
    standby_lines = g_settler.lines;
    standby_lines.install = standby_install_line(g_settler.lines.install);
    StartLayout& layout = g_settler.layout;
    const bool done = g_settler.rewrite.rewrite(StartRole::config, layout.config, standby_lines,
                                                layout.config_reader) == RewriteOutcome::done;
    disks_flush();
    return done;
}

// The boot lock's replacement (lock_standby.h): VELDRIX.EXE is taken away only while no line of
// the configuration file names it. The checked copy becomes the standby, the lines are made to
// name it, a second checked copy replaces VELDRIX.EXE, the lines name VELDRIX.EXE again and the
// standby goes. False when a step fails, with a whole lock wherever the start-up files name one.
bool put_lock_in_place(const Text255& work) {
    const Text255 path = installed_path(0);
    const Text255 directory = installed_directory();
    const TextSpan config = g_settler.layout.config.file;
    settle_lock_standby(directory, config);  // what a cut run left
    if (file_exists(path)) {
        if (!config_names_standby(config)) {
            if (!file_rename(work, standby_path())) return false;
            disks_flush();
            if (!name_standby_in_config() || !copy_checked(0, work)) return false;
        }
        // Not while a line still names VELDRIX.EXE: one of the user's own, which the rewrite
        // keeps as it is, or a file that cannot be read.
        if (config_names(config, VELDRIX_EXE)) return false;
    }
    file_delete(path);
    if (!file_rename(work, path)) return false;
    disks_flush();
    settle_lock_standby(directory, config);
    return true;
}

// Takes the copy of PACKAGE[row], under its work name and checked against its source, into the
// file's place. DOS cannot rename over a file, so the old one is deleted first (the boot lock
// through its standby name). False when a rename fails.
bool put_copy_in_place(int row, const Text255& work) {
    if (row == 0) return put_lock_in_place(work);
    const Text255 path = installed_path(row);
    file_delete(path);
    return file_rename(work, path);
}

}  // namespace

void draw_bar_end() {
    line_at(58, 8, colour::dark_grey, settler_text::FRAME_SIDE);
}

void make_target_dir() {
    screen_clear();
    show_banner();
    uint16_t code = 0;
    {
        VectorsSwapped start_vectors;
        line_at(settler_text::FRAME_TOP);
        cursor_to(24, 8);
        put_line(settler_text::FRAME_SIDE);
        line_at(settler_text::FRAME_STARS);
        draw_bar_end();
        line_at(settler_text::FRAME_BOTTOM);
        draw_bar(1);
        const Text255 make_dir_command = joined(settler_text::MAKE_DIR, destination());
        // The cursor stands at column 1 of row 9: the interpreter's own message starts at
        // column 29.
        put_text(TextSpan(), 28);
        code = run_dos_command(joined(settler_text::TAIL_START, make_dir_command));
        line_at(settler_text::FRAME_BOTTOM);
        draw_bar(2);
        line_at(settler_text::INSTALLING);
    }
    note_command_failure(code);
}

void copy_package() {
    for (int row = 0; row < PACKAGE_FILE_COUNT; ++row) {
        g_settler.existed_before[row] = !locate_file(installed_path(row), TextSpan()).empty();
    }
    const int without_room = first_file_without_room();
    if (without_room >= 0) copy_failed_page(PACKAGE[without_room].name);
    cursor_hide();
    VectorsSwapped start_vectors;
    for (int row = 0; row < PACKAGE_FILE_COUNT; ++row) {
        const PackageFile& file = PACKAGE[row];
        Text255 name_line = after_blanks(file.blanks_before, file.name);
        name_line.append(after_blanks(file.blanks_after, TextSpan()));
        line_at(23, 6, colour::white, name_line);
        cursor_to(26, file.row);
        // SETTLER.EXE is never looked for and is copied by its bare name. The copy goes to the
        // work name, and only a copy that holds every byte of its source takes the file's place.
        const Text255 work = package_work_name(installed_path(row));
        if (!copy_checked(row, work) || !put_copy_in_place(row, work)) {
            file_delete(work);
            vectors_swap();
            check_installed_package();
            copy_failed_page(file.name);
        }
        draw_bar(file.bar);
    }
    line_at(1, 10, colour::white,
            joined(after_blanks(39, settler_text::DONE), after_blanks(29, "")));
    cursor_to(1, 24);
}

// Every file of the package must have arrived whole before KEYSET runs or AUTOEXEC.BAT is touched.
// When one did not, the files this run put there and every copy cut short are removed, so that no
// broken program is left behind; whole files of an earlier installation stay.
void check_installed_package() {
    int failed = -1;
    for (int row = 0; row < PACKAGE_FILE_COUNT && failed < 0; ++row) {
        if (arrived(row) != FileComparison::same) failed = row;
    }
    if (failed < 0) return;
    for (int row = 0; row < PACKAGE_FILE_COUNT; ++row) {
        if (!g_settler.existed_before[row] || arrived(row) == FileComparison::first_part) {
            file_delete(installed_path(row));
        }
    }
    copy_failed_page(PACKAGE[failed].name);
}

void retire_lock_standby() {
    settle_lock_standby(installed_directory(), g_settler.layout.config.file);
}

void copy_failed_page(TextSpan name) {
    error_page(joined(settler_text::PROGRAM_FILE, name, settler_text::WAS_NOT_COPIED), 9, true);
}

// Which start-up files DOS reads on a boot drive.
#include "common/file_helpers.h"
#include "common/text_chars.h"
#include "platform/platform.h"
#include "start_files/line_io.h"
#include "start_files/start_files.h"

namespace {

constexpr const char* AUTOEXEC_NAME = "AUTOEXEC.BAT";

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

Text255 drive_root(char drive) {
    Text255 root;
    root.push_back(drive);
    root.append(":\\");
    return root;
}

namespace {

template <bool by_choice>
void find_layout(TextSpan root, StartLayout& layout) {
    // The first configuration file of the table that is there, each finished first: its name
    // decides the rest.
    for (const ConfigFileRow& row : CONFIG_FILES) {
        Text255 path(root);
        path.append(row.name);
        layout.config = start_file_names(path);
        layout.config_reader = row.reader;
        finish_interrupted_rewrite(layout.config);
        if (file_exists(layout.config.file)) break;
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

// The title of every page, and the notice that names the start-up files that will change.
#include "common/page_kit.h"
#include "common/text_chars.h"
#include "common/types.h"
#include "platform/platform.h"
#include "settler/settler.h"
#include "settler/settler_state.h"
#include "settler/settler_texts.h"
#include "start_files/lock_lines.h"
#include "start_files/start_files.h"

namespace {

bool same_path(TextSpan a, TextSpan b) {
    if (a.size != b.size) return false;
    for (int i = 0; i < a.size; ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

// A file's name without its directory, in capitals, as the notice shows it.
PathText shown_name(TextSpan path) {
    const TextSpan name = bare_name(path);
    PathText shown;
    for (int i = 0; i < name.size; ++i) shown.push_back(static_cast<char>(upper(name[i])));
    return shown;
}

// The start-up files that the installation will change, as far as they can be told before the
// questions: those of the drive DOS started from (the boot drive's default answer), the
// configuration file where DOS runs its INSTALL= lines, then the start batch where one runs.
// CONFIG.SYS with AUTOEXEC.BAT beside it names AUTOEXEC.BAT alone.
int files_to_change(TextSpan root, const StartLayout& layout, const StartFileNames* (&files)[2]) {
    const bool batch = layout.batch_start == BatchStart::runs;
    const bool config = dos_version() >= FIRST_DOS_WITH_INSTALL;
    const bool classic = layout.config_reader == ConfigReader::any_dos &&
                         same_path(layout.batch.file, joined(root, "AUTOEXEC.BAT"));
    int count = 0;
    if (config && !(classic && batch)) files[count++] = &layout.config;
    if (batch || count == 0) files[count++] = &layout.batch;
    return count;
}

}  // namespace

void show_banner() {
    screen_clear();
    draw_title(settler_text::TITLE_NAME);
    line_at(settler_text::TITLE_PAGE);
}

uint8_t read_choice_key() {
    uint8_t key = read_key();
    // An extended key folds into the upper half: its scan code plus 128.
    if (key == 0) key = static_cast<uint8_t>(read_key() + 128);
    return key;
}

void show_notice() {
    namespace text = settler_text;
    const Text255 root = drive_root(default_boot_drive());
    StartLayout layout;
    find_start_layout(root, layout);
    const StartFileNames* files[2] = {};
    const int count = files_to_change(root, layout, files);
    const PathText first = shown_name(files[0]->file);
    const PathText first_saved = shown_name(files[0]->saved);

    line_at(text::NOTE);
    put_line();
    set_fore(colour::white);
    if (count == 1) {
        put_line(joined(text::NOTICE_CHANGES, first, text::NOTICE_ONE_END));
        put_line(text::NOTICE_ONE_WHY);
        put_line(joined(joined("    ", first, text::NOTICE_ONE_RENAMED), first_saved,
                        text::NOTICE_ONE_QUIT));
        put_line(joined(text::NOTICE_ONE_BACK_UP, first, text::NOTICE_ONE_CONTINUE));
    } else {
        put_line(joined(text::NOTICE_CHANGES, first, text::NOTICE_AND));
        put_line(joined("    ", shown_name(files[1]->file), text::NOTICE_TWO_WHY));
        put_line(joined(joined(text::NOTICE_TWO_RENAMED, first_saved, " and "),
                        shown_name(files[1]->saved), "."));
        put_line(text::NOTICE_TWO_QUIT);
    }
    line_at(text::NOTICE_CHOICES);

    if (read_choice_key() == key::escape) quit_unchanged();
}

void quit_unchanged() {
    cursor_restore();
    cursor_to(1, 24);
    end_program(1);
}

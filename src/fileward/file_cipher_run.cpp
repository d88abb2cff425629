// The cipher batch run on the named file, and what became of the file.
#include "common/command_runner.h"
#include "common/page_kit.h"
#include "common/settings.h"
#include "common/sound_effects.h"
#include "fileward/file_form.h"
#include "fileward/fileward.h"
#include "fileward/fileward_texts.h"
#include "platform/platform.h"

namespace {

void put_placed(const fileward_text::PlacedLine& line) {
    line_from_column(line.column, line.text);
}

// A key setting that cannot be handed over ends the run before any command.
void require_usable_key() {
    Text255 key = file_key();
    const bool usable = cipher_key_usable(key);
    key.wipe();
    if (usable) return;
    put_line();
    put_placed(fileward_text::KEY_UNUSABLE);
    put_placed(fileward_text::KEY_HINT);
    end_program(1);
}

Text255 cipher_call(TextSpan name) {
    Text255 key = file_key();
    Text255 tail(fileward_text::CIPHER_CALL);
    tail.append(key);
    key.wipe();
    tail.append(fileward_text::CIPHER_CALL_NAME);
    tail.append(name);
    return tail;
}

}  // namespace

void run_file_cipher(TextSpan name) {
    require_usable_key();
    const FileForm before = read_file_form(name);
    VectorsSwapped start_vectors;
    Text255 tail = cipher_call(name);
    const uint16_t run_code = run_dos_command(tail);
    tail.wipe();
    const FileForm after = read_file_form(name);
    put_line();
    if (!form_changed(before, after)) {
        if (run_code != 0) put_line(fileward_text::NOT_STARTED);
        const bool readable = before.readable && after.readable;
        put_placed(readable ? fileward_text::NOT_CHANGED : fileward_text::NOT_READABLE);
        put_placed(fileward_text::FAILURE_HINT);
        end_program(1);
    }
    line_from_column(fileward_text::SUCCESS_COLUMN, fileward_text::SUCCESS);
    for (int i = 0; i < fileward_text::SUCCESS_SWEEPS; ++i) sweep_up();
}

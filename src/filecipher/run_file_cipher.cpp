#include "common/command_runner.h"
#include "common/platform.h"
#include "common/settings.h"
#include "common/sound_effects.h"
#include "filecipher/file_form.h"
#include "filecipher/fileward.h"
#include "filecipher/fileward_state.h"
#include "filecipher/fileward_texts.h"
#include "filecipher/put_at_column.h"

namespace {

// A key setting that cannot be handed over ends the run before any command.
void require_usable_key() {
    Text255 key = file_key();
    bool usable = cipher_key_usable(key);
    key.wipe();
    if (usable) return;
    put_line();
    put_line_at_column(text::KEY_UNUSABLE.column, text::KEY_UNUSABLE.text);
    put_line_at_column(text::KEY_HINT.column, text::KEY_HINT.text);
    end_program(1);
}

Text255 cipher_call() {
    Text255 key = file_key();
    Text255 tail(text::CIPHER_CALL);
    tail.append(key);
    key.wipe();
    tail.append(text::CIPHER_CALL_NAME);
    tail.append(fileward.file_name);
    return tail;
}

}  // namespace

void run_file_cipher() {
    require_usable_key();
    fileward.form_before = read_file_form(fileward.file_name);
    vectors_swap();
    Text255 tail = cipher_call();
    fileward.run_code = run_dos_command(tail);
    tail.wipe();
    fileward.form_after = read_file_form(fileward.file_name);
    put_line();
    if (!form_changed(fileward.form_before, fileward.form_after)) {
        if (fileward.run_code != 0) put_line(text::NOT_STARTED);
        bool readable = fileward.form_before.readable && fileward.form_after.readable;
        const text::PlacedLine& failure = readable ? text::NOT_CHANGED : text::NOT_READABLE;
        put_line_at_column(failure.column, failure.text);
        put_line_at_column(text::FAILURE_HINT.column, text::FAILURE_HINT.text);
        vectors_swap();
        end_program(1);
    }
    put_line_at_column(text::SUCCESS_COLUMN, text::SUCCESS);
    for (int i = 0; i < text::SUCCESS_SWEEPS; ++i) sweep_up();
    vectors_swap();
}

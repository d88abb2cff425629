#include "common/boot_mark.h"
#include "common/settings.h"
#include "common/text_chars.h"
#include "lock/lock_state.h"
#include "lock/lock_texts.h"
#include "lock/veldrix.h"
#include "platform/platform.h"
#include "start_files/start_texts.h"

namespace {

// The words of the command tail, split at blanks and tabs; one more than a start takes, so that
// a tail with too many words shows.
constexpr int MAX_WORDS = 4;
struct TailWords {
    TextSpan word[MAX_WORDS];
    int count = 0;
};

TailWords split_words(const Text255& tail) {
    TailWords words;
    int at = 0;
    while (words.count < MAX_WORDS) {
        while (at < tail.size() && (tail[at] == ' ' || tail[at] == '\t')) ++at;
        if (at == tail.size()) break;
        const int start = at;
        while (at < tail.size() && tail[at] != ' ' && tail[at] != '\t') ++at;
        words.word[words.count++] = TextSpan(tail.data() + start, at - start);
    }
    return words;
}

// Whether `word` begins with `head`, letters in any case.
bool begins_with(TextSpan word, TextSpan head) {
    if (word.size < head.size) return false;
    for (int i = 0; i < head.size; ++i) {
        if (upper(word[i]) != upper(head[i])) return false;
    }
    return true;
}

bool is_word(TextSpan word, TextSpan expected) {
    return word.size == expected.size && begins_with(word, expected);
}

// The run from CONFIG.SYS: the mark of an earlier start goes first, whatever follows. Its key
// comes from the tail, else the default (there is no environment yet); the check tries the
// others it knows after it. A tail that names no usable directory never opens anything: the run
// stops as not configured, in the directory it was started in, and the run from AUTOEXEC.BAT is
// the lock.
void start_from_config(const TailWords& words) {
    clear_boot_mark();
    g_lock.started_from_config = true;
    g_lock.return_directory.assign(current_directory());
    g_lock.password_key.assign(PASSWORD_FILE_KEY_DEFAULT);
    bool well_formed = words.count == 2;
    TextSpan key;
    if (words.count == 3 && key_setting_word(words.word[2], key)) {
        if (!key.empty()) g_lock.password_key.assign(key);
        well_formed = true;
    }
    if (!well_formed || !set_current_directory(words.word[1])) stop_not_configured();
}

}  // namespace

void take_start_tail() {
    const Text255 tail = command_tail();
    const TailWords words = split_words(tail);
    if (words.count >= 1 && is_word(words.word[0], start_text::BOOT_SWITCH)) {
        start_from_config(words);
        return;
    }
    // The run from AUTOEXEC.BAT: when the lock opened from CONFIG.SYS during this same start, it
    // ends at once, drawing and logging nothing. The mark is taken away either way.
    if (take_boot_mark()) end_lock(0);
    g_lock.password_key.assign(password_file_key());
}

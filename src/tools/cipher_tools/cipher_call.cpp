#include "tools/cipher_tools/cipher_call.h"

#include "common/text_chars.h"

namespace {

// The tail as DOS gives it may still carry its closing CR.
int tail_end(TextSpan tail) {
    int end = 0;
    while (end < tail.size && tail[end] != '\r') ++end;
    return end;
}

// The word at `at` (quoted or bare) into `word`; gives the index after it.
int take_word(TextSpan tail, int at, int end, Text255& word) {
    word.clear();
    if (at < end && tail[at] == '"') {
        ++at;
        while (at < end && tail[at] != '"') word.push_back(tail.data[at++]);
        if (at < end) ++at;  // the closing quote
        return at;
    }
    while (at < end && !is_blank(tail[at])) word.push_back(tail.data[at++]);
    return at;
}

}  // namespace

bool parse_cipher_call(TextSpan tail, CipherCall& call) {
    call.wipe();
    const int end = tail_end(tail);
    int at = skip_blanks(tail, 0, end);
    if (at == end) return false;
    at = take_word(tail, at, end, call.key);
    at = skip_blanks(tail, at, end);
    if (at == end) return false;
    at = take_word(tail, at, end, call.file);
    at = skip_blanks(tail, at, end);
    return at == end && !call.key.empty() && !call.file.empty();
}

bool parse_recovery_call(TextSpan tail, Text255& file) {
    file.clear();
    const int end = tail_end(tail);
    int at = skip_blanks(tail, 0, end);
    if (at == end) return true;
    at = take_word(tail, at, end, file);
    return skip_blanks(tail, at, end) == end;
}

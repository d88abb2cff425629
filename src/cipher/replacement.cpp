#include "cipher/replacement.h"

#include "cipher/cipher_format.h"
#include "cipher/file_cipher.h"
#include "cipher/secure_bytes.h"
#include "cipher/sha256.h"
#include "common/file_helpers.h"
#include "common/text_chars.h"
#include "platform/platform.h"

namespace {

constexpr char FRESH_NAME[] = "Q7WORK.NEW";
constexpr char OLD_NAME[] = "Q7WORK.OLD";
constexpr char JOURNAL_NAME[] = "Q7WORK.JOB";
constexpr int MAX_BARE_NAME = 12;

// The journal: magic and stage, the length of the name, the name, and the first bytes of the
// SHA-256 of all that, so that a journal cut short by a crash is known as such. Both stages have
// the same length, so that the second is written over the first in place.
constexpr uint8_t JOURNAL_MAGIC[3] = {'Q', '7', 'J'};
enum class JournalStage : uint8_t {
    replacing = 1,  // Q7WORK.NEW is whole; the renames may have begun
    writing = 2,    // Q7WORK.NEW, if there, is being written; nothing has been renamed
};
constexpr int JOURNAL_CHECK_BYTES = 4;
constexpr int MAX_JOURNAL_BYTES = 4 + 1 + MAX_BARE_NAME + JOURNAL_CHECK_BYTES;

bool same_name(TextSpan a, TextSpan b) {
    if (a.size != b.size) return false;
    for (int i = 0; i < a.size; ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

bool is_separator(uint8_t c) {
    return c == '\\' || c == '/' || c == ':';
}

// The directory followed by a work name; false when it does not fit.
bool beside(const WorkPath& directory, TextSpan name, WorkPath& out) {
    if (directory.size() + name.size > WorkPath::capacity) return false;
    out.assign(directory);
    out.append(name);
    return true;
}

void journal_bytes(const FileName& bare, JournalStage stage, uint8_t* out, int* size) {
    int n = 0;
    for (uint8_t b : JOURNAL_MAGIC) out[n++] = b;
    out[n++] = static_cast<uint8_t>(stage);
    out[n++] = static_cast<uint8_t>(bare.size());
    for (int i = 0; i < bare.size(); ++i) out[n++] = bare[i];
    uint8_t digest[SHA256_DIGEST_BYTES];
    sha256(out, static_cast<size_t>(n), digest);
    for (int i = 0; i < JOURNAL_CHECK_BYTES; ++i) out[n++] = digest[i];
    *size = n;
}

// The journal in `stage`: a new file for the first, the same file written over for the second.
bool write_journal(const WorkNames& names, JournalStage stage) {
    uint8_t bytes[MAX_JOURNAL_BYTES];
    int size = 0;
    journal_bytes(names.bare, stage, bytes, &size);
    const int handle = file_open(
        names.journal, stage == JournalStage::writing ? FileMode::create : FileMode::read_write);
    if (handle == no_file) return false;
    bool ok = file_write(handle, bytes, size) == size;
    ok = file_commit(handle) && ok;
    ok = file_close(handle) && ok;
    return ok;
}

// The name and stage the journal holds; false when there is none or it is incomplete or damaged.
bool read_journal(const WorkNames& names, FileName& bare, JournalStage& stage) {
    const int handle = file_open(names.journal, FileMode::read);
    if (handle == no_file) return false;
    uint8_t bytes[MAX_JOURNAL_BYTES + 1];
    int size = 0;
    for (;;) {
        const int32_t got = file_read(handle, bytes + size, MAX_JOURNAL_BYTES + 1 - size);
        if (got <= 0) break;
        size += got;
        if (size == MAX_JOURNAL_BYTES + 1) break;
    }
    file_close(handle);
    if (size < 5 || size > MAX_JOURNAL_BYTES) return false;
    const int name_size = bytes[4];
    if (name_size < 1 || name_size > MAX_BARE_NAME || size != 5 + name_size + JOURNAL_CHECK_BYTES)
        return false;
    if (bytes[3] != static_cast<uint8_t>(JournalStage::replacing) &&
        bytes[3] != static_cast<uint8_t>(JournalStage::writing))
        return false;
    const JournalStage found = static_cast<JournalStage>(bytes[3]);
    FileName name(TextSpan(reinterpret_cast<const char*>(bytes + 5), name_size));
    uint8_t expected[MAX_JOURNAL_BYTES];
    int expected_size = 0;
    journal_bytes(name, found, expected, &expected_size);
    if (expected_size != size || !same_bytes_constant_time(expected, bytes, size)) return false;
    bare = name;
    stage = found;
    return true;
}

void remove_work_files(const WorkNames& names) {
    file_delete(names.fresh);
    file_delete(names.journal);
}

}  // namespace

bool make_work_names(TextSpan file_name, WorkNames& names, bool allow_no_name) {
    int bare_start = 0;
    for (int i = 0; i < file_name.size; ++i) {
        if (is_separator(file_name[i])) bare_start = i + 1;
    }
    const int bare_size = file_name.size - bare_start;
    if (bare_size > MAX_BARE_NAME || file_name.size > WorkPath::capacity) return false;
    if (bare_size == 0 && !allow_no_name) return false;
    names.target.assign(file_name);
    names.directory.assign(TextSpan(file_name.data, bare_start));
    names.bare.assign(TextSpan(file_name.data + bare_start, bare_size));
    const TextSpan work_names[] = {FRESH_NAME, OLD_NAME, JOURNAL_NAME};
    for (const TextSpan& work : work_names) {
        if (same_name(names.bare, work)) return false;
    }
    return beside(names.directory, FRESH_NAME, names.fresh) &&
           beside(names.directory, OLD_NAME, names.old) &&
           beside(names.directory, JOURNAL_NAME, names.journal);
}

bool replacement_pending(const WorkNames& names) {
    return file_exists(names.journal);
}

bool work_names_free(const WorkNames& names) {
    return !file_exists(names.fresh) && !file_exists(names.old);
}

bool begin_replacement(const WorkNames& names) {
    if (write_journal(names, JournalStage::writing)) return true;
    file_delete(names.journal);
    return false;
}

void abandon_replacement(const WorkNames& names) {
    remove_work_files(names);
}

ReplaceResult replace_with_fresh(const WorkNames& names) {
    if (!write_journal(names, JournalStage::replacing)) {
        remove_work_files(names);
        return ReplaceResult::journal_failed;
    }
    const bool had_target = file_exists(names.target);
    if (had_target && !file_rename(names.target, names.old)) {
        remove_work_files(names);
        return ReplaceResult::rename_failed;
    }
    if (!file_rename(names.fresh, names.target)) {
        // Put the file back under its name; if even that fails, the journal stays for recovery.
        if (had_target && !file_rename(names.old, names.target)) return ReplaceResult::left_pending;
        remove_work_files(names);
        return ReplaceResult::rename_failed;
    }
    disks_flush();  // the new form has the name, also past a disk cache that writes behind
    // The new form has the name. A Q7WORK.OLD that cannot be deleted keeps the journal, so that
    // recovery removes it later.
    if (had_target && !file_delete(names.old)) return ReplaceResult::done;
    file_delete(names.journal);
    return ReplaceResult::done;
}

namespace {

// Whether the file carries the enciphered header (whatever its key).
bool carries_header(TextSpan name) {
    const int handle = file_open(name, FileMode::read);
    if (handle == no_file) return false;
    uint8_t prefix[CIPHER_PREFIX_BYTES];
    int size = 0;
    for (;;) {
        const int32_t got = file_read(handle, prefix + size, CIPHER_PREFIX_BYTES - size);
        if (got <= 0) break;
        size += got;
        if (size == CIPHER_PREFIX_BYTES) break;
    }
    file_close(handle);
    return classify_header(prefix, size) != HeaderKind::plain;
}

// Of the two forms, the new one is kept when it is enciphered or the old one is not: a crash
// never leaves plain text behind, and a password file is enciphered again, as the boot lock
// expects it at its next start.
bool keep_new_form(TextSpan new_form, TextSpan old_form) {
    return carries_header(new_form) || !carries_header(old_form);
}

}  // namespace

RecoveryResult recover_replacement(TextSpan file_name, FileName* replaced_name) {
    WorkNames names;
    if (replaced_name != nullptr) replaced_name->clear();
    if (!make_work_names(file_name, names, true)) return RecoveryResult::failed;

    const bool fresh = file_exists(names.fresh);
    const bool old = file_exists(names.old);
    FileName bare;
    JournalStage stage = JournalStage::replacing;
    if (!read_journal(names, bare, stage)) {
        // No journal: a Q7WORK.NEW or Q7WORK.OLD here is not the cipher's, and stays. A journal
        // cut short was being written as the first step, before any Q7WORK.NEW of the cipher's:
        // alone, it goes; beside either work file it is no state these steps leave, and every
        // file is kept untouched.
        if (!file_exists(names.journal)) return RecoveryResult::nothing_to_do;
        if (fresh || old || !file_delete(names.journal)) return RecoveryResult::failed;
        return RecoveryResult::undone;
    }
    if (stage == JournalStage::writing) {
        // Q7WORK.NEW was being written: nothing was renamed, the file is as it was.
        if (fresh && !file_delete(names.fresh)) return RecoveryResult::failed;
        if (!file_delete(names.journal)) return RecoveryResult::failed;
        return RecoveryResult::undone;
    }

    if (replaced_name != nullptr) *replaced_name = bare;
    WorkPath target;
    if (!beside(names.directory, bare, target)) return RecoveryResult::failed;
    const bool present = file_exists(target);
    // Each step below leads to a state that the same rules finish the same way, so a recovery
    // that is itself interrupted is simply run again.
    RecoveryResult result = RecoveryResult::completed;
    if (fresh && present && old) {
        return RecoveryResult::failed;  // no state of these steps: every file is kept
    } else if (fresh && present) {
        // The file is still the old form; Q7WORK.NEW is whole.
        if (keep_new_form(names.fresh, target)) {
            if (!file_rename(target, names.old) || !file_rename(names.fresh, target) ||
                !file_delete(names.old))
                return RecoveryResult::failed;
        } else {
            if (!file_delete(names.fresh)) return RecoveryResult::failed;
            result = RecoveryResult::undone;
        }
    } else if (fresh && old) {
        // The file was renamed away.
        if (keep_new_form(names.fresh, names.old)) {
            if (!file_rename(names.fresh, target) || !file_delete(names.old))
                return RecoveryResult::failed;
        } else {
            if (!file_rename(names.old, target) || !file_delete(names.fresh))
                return RecoveryResult::failed;
            result = RecoveryResult::undone;
        }
    } else if (fresh) {
        // A new file that had no old form.
        if (!file_rename(names.fresh, target)) return RecoveryResult::failed;
    } else if (old && present) {
        // The new form has the name; Q7WORK.OLD is the old form.
        if (keep_new_form(target, names.old)) {
            if (!file_delete(names.old)) return RecoveryResult::failed;
        } else {
            if (!file_delete(target) || !file_rename(names.old, target))
                return RecoveryResult::failed;
            result = RecoveryResult::undone;
        }
    } else if (old) {
        // The old form is the only one left: it takes its name back.
        if (!file_rename(names.old, target)) return RecoveryResult::failed;
        result = RecoveryResult::undone;
    }
    if (!file_delete(names.journal)) return RecoveryResult::failed;
    disks_flush();
    return result;
}

bool recovery_changed_file(RecoveryResult result, const FileName& replaced_name,
                           TextSpan file_name) {
    if (result != RecoveryResult::completed && result != RecoveryResult::undone) return false;
    WorkNames names;
    return !replaced_name.empty() && make_work_names(file_name, names, true) &&
           same_name(names.bare, replaced_name);
}

#include "cipher/file_cipher.h"

#include "cipher/cipher_format.h"
#include "cipher/replacement.h"
#include "cipher/secure_bytes.h"
#include "common/file_helpers.h"
#include "common/types.h"
#include "platform/platform.h"

namespace {

// One buffer for all file traffic: the file's bytes pass through it in pieces. On DOS, 16 KiB
// halves the DOS calls of 8 KiB pieces (about 8 % faster on a large file) and still leaves room
// in a cipher program's 64 KiB data segment, which holds the buffer beside the other data, .bss
// and the stack (the code has a segment of its own); the Linux build takes larger pieces
// (VELDRIX_CIPHER_IO_BUFFER_BYTES). A program may give a buffer of its own.
#ifdef VELDRIX_CIPHER_IO_BUFFER_BYTES
constexpr int32_t DEFAULT_IO_BUFFER_BYTES = VELDRIX_CIPHER_IO_BUFFER_BYTES;
#else
constexpr int32_t DEFAULT_IO_BUFFER_BYTES = 16384;
#endif
// The buffer's parts, used in turn piece by piece. With two (the Linux build), the tag hashes
// one piece on a thread of its own while the next is read, deciphered and written in the other
// part; DOS has no second thread and keeps the one part with its larger pieces.
#ifdef VELDRIX_CIPHER_IO_PARTS
constexpr int IO_PARTS = VELDRIX_CIPHER_IO_PARTS;
#else
constexpr int IO_PARTS = 1;
#endif

uint8_t* io_buffer() {
    return cipher_io_buffer().bytes;
}
int32_t io_buffer_bytes() {
    return cipher_io_buffer().size;
}
int32_t io_buffer_used = 0;  // how many of its first bytes may hold a file's contents

int32_t part_bytes() {
    return io_buffer_bytes() / IO_PARTS;
}
uint8_t* part_at(int part) {
    return IO_PARTS == 1 ? io_buffer() : io_buffer() + part * part_bytes();
}
int next_part(int part) {
    return IO_PARTS == 1 || part + 1 == IO_PARTS ? 0 : part + 1;
}

// The next piece of a file into a part of the buffer, until it is full or the file ends; -1 on
// an error.
int32_t read_piece(int handle, int part) {
    const int32_t got = read_fully(handle, part_at(part), part_bytes());
    const int32_t touched = got < 0 ? part_bytes() : got;  // a failed read may leave bytes
    const int32_t end = static_cast<int32_t>(part_at(part) - io_buffer()) + touched;
    if (end > io_buffer_used) io_buffer_used = end;
    return got;
}

// Adds a piece in a part of the buffer to the tag: with more than one part it may be hashed
// while the next piece goes into the next part, so the piece stays as it is until then.
void add_piece(CipherTag& tag, const uint8_t* piece, int32_t count) {
    if (IO_PARTS > 1) {
        tag.add_plain_later(piece, static_cast<size_t>(count));
    } else {
        tag.add_plain(piece, static_cast<size_t>(count));
    }
}

// A quick sum over a file's plain bytes, taken in both passes of enciphering, so that a file that
// changed between them (another program, a network drive) is found before its enciphered form
// takes its name: the tag of the first pass would not match the text of the second, and the file
// could never be deciphered. Four lanes of 32-bit words, each a multiply-and-xor chain, cost about
// one instruction a byte on the 386 and let a wider machine run the lanes side by side; pieces
// may end anywhere, so the bytes of an unfinished block wait in `pending`.
class PlainSum {
  public:
    void add(const uint8_t* bytes, int32_t count) {
        while (count > 0 && pending_size_ != 0) {
            pending_[pending_size_++] = *bytes++;
            --count;
            if (pending_size_ == BLOCK_BYTES) {
                mix(pending_);
                pending_size_ = 0;
            }
        }
        for (; count >= BLOCK_BYTES; count -= BLOCK_BYTES, bytes += BLOCK_BYTES) mix(bytes);
        while (count-- > 0) pending_[pending_size_++] = *bytes++;
    }
    // Ends both sums (the bytes that waited are wiped) and compares them.
    bool same_as(PlainSum& other) {
        finish();
        other.finish();
        bool same = true;
        for (int i = 0; i < LANES; ++i) same = same && lanes_[i] == other.lanes_[i];
        return same;
    }

  private:
    static constexpr int LANES = 4;
    static constexpr int BLOCK_BYTES = 4 * LANES;
    static constexpr uint32_t PRIME = 0x01000193u;  // the 32-bit FNV prime

    static uint32_t word_at(const uint8_t* bytes) {
        return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
               uint32_t{bytes[3]} << 24;
    }
    void mix(const uint8_t* block) {
        for (int i = 0; i < LANES; ++i) lanes_[i] = (lanes_[i] ^ word_at(block + 4 * i)) * PRIME;
    }
    void finish() {
        if (pending_size_ == 0) return;
        for (int i = pending_size_; i < BLOCK_BYTES; ++i) pending_[i] = 0;
        lanes_[0] ^= static_cast<uint32_t>(pending_size_);
        mix(pending_);
        wipe_bytes(pending_, sizeof pending_);  // plain text
        pending_size_ = 0;
    }

    uint32_t lanes_[LANES] = {0x811C9DC5u, 0x050C5D1Fu, 0x2B5D7C3Au, 0x6A09E667u};
    uint8_t pending_[BLOCK_BYTES] = {};
    int pending_size_ = 0;
};

// Overwrites what the file traffic left in the buffer (plain text among it).
void wipe_io_buffer() {
    wipe_bytes(io_buffer(), static_cast<size_t>(io_buffer_used));
    io_buffer_used = 0;
}

// Flushes and closes the work file; on any failure it is removed (the journal that marks it as
// the cipher's stays until abandon_replacement).
bool close_fresh(int handle, const WorkNames& names, bool ok) {
    ok = ok && file_commit(handle);
    ok = file_close(handle) && ok;
    if (!ok) file_delete(names.fresh);
    return ok;
}

CipherResult finish_replacement(const WorkNames& names, CipherResult success) {
    switch (replace_with_fresh(names)) {
        case ReplaceResult::done:
            return success;
        case ReplaceResult::journal_failed:
            return CipherResult::write_failed;
        case ReplaceResult::rename_failed:
            return CipherResult::replace_failed;
        case ReplaceResult::left_pending:
            break;
    }
    return CipherResult::unfinished_change;
}

// What a file's first bytes say, read through `handle` into `prefix`.
struct Opening {
    HeaderKind kind = HeaderKind::plain;
    int32_t prefix_size = 0;
};

CipherResult open_and_classify(const WorkNames& names, int* handle,
                               uint8_t prefix[CIPHER_PREFIX_BYTES], Opening& opening) {
    *handle = file_open(names.target, FileMode::read);
    if (*handle == no_file) return CipherResult::not_found;
    opening.prefix_size = read_fully(*handle, prefix, CIPHER_PREFIX_BYTES);
    if (opening.prefix_size < 0) {
        file_close(*handle);
        return CipherResult::read_failed;
    }
    opening.kind = classify_header(prefix, opening.prefix_size);
    return CipherResult::enciphered;  // meaning: opened
}

// Whether the tag computed over the plain text is the file's: deciphered, not_verified, or
// read_failed when the primitive failed.
CipherResult compare_tags(CipherTag& check, const uint8_t* tag) {
    uint8_t computed[CIPHER_TAG_BYTES];
    CipherResult result = CipherResult::read_failed;
    if (check.finish(computed)) {
        result = same_bytes_constant_time(computed, tag, CIPHER_TAG_BYTES)
                     ? CipherResult::deciphered
                     : CipherResult::not_verified;
    }
    wipe_bytes(computed, sizeof computed);
    return result;
}

// One pass over an enciphered file (after its prefix): each piece is deciphered in its part of
// the buffer, handed to `take`, which returns false to stop taking (the pass goes on to the end,
// so that a file that does not verify is always reported as such), and added to the tag, which
// hashes it while the next piece is read, deciphered and taken in the other part. The caller
// wipes the buffer after it.
template <typename Take>
CipherResult decipher_pass(int handle, const CipherKeys& keys, const uint8_t* tag, Take take) {
    CipherTag check(keys);
    CipherStream stream(keys, tag);
    uint64_t total = 0;
    bool taking = true;
    CipherResult result = CipherResult::deciphered;
    for (int part = 0;; part = next_part(part)) {
        const int32_t got = read_piece(handle, part);
        if (got < 0) {
            result = CipherResult::read_failed;
            break;
        }
        if (got == 0) break;
        total += static_cast<uint64_t>(got);
        if (total > CIPHER_MAX_PLAIN_BYTES) {
            result = CipherResult::not_verified;
            break;
        }
        uint8_t* piece = part_at(part);
        if (!stream.apply(piece, static_cast<size_t>(got))) {
            result = CipherResult::read_failed;
            break;
        }
        if (taking) taking = take(piece, got, total);
        add_piece(check, piece, got);
    }
    if (result == CipherResult::deciphered) result = compare_tags(check, tag);
    if (result == CipherResult::deciphered && !taking) result = CipherResult::write_failed;
    return result;  // the tag, gone, has done its hashing: the caller may wipe the buffer
}

// Deciphers an enciphered file (after its prefix) into Q7WORK.NEW in one pass. Q7WORK.NEW is
// kept, flushed and closed, only when the whole file verified; otherwise it is removed.
CipherResult decipher_to_fresh(int source, const WorkNames& names, const CipherKeys& keys,
                               const uint8_t* tag) {
    const int fresh = file_open(names.fresh, FileMode::create);
    const CipherResult result =
        decipher_pass(source, keys, tag, [fresh](const uint8_t* plain, int32_t count, uint64_t) {
            return fresh != no_file && write_all(fresh, plain, count);
        });
    wipe_io_buffer();
    if (fresh == no_file) return result;
    const bool kept = close_fresh(fresh, names, result == CipherResult::deciphered);
    return result == CipherResult::deciphered && !kept ? CipherResult::write_failed : result;
}

// First pass over a plain file: its tag and length. The prefix already read counts as plain. The
// tag, gone when this returns, has done its hashing: the caller may wipe the buffer.
CipherResult tag_plain_file(int handle, const CipherKeys& keys, const uint8_t* prefix,
                            int32_t prefix_size, uint8_t tag[CIPHER_TAG_BYTES],
                            uint64_t* plain_size, PlainSum& sum) {
    CipherTag tagger(keys);
    tagger.add_plain(prefix, static_cast<size_t>(prefix_size));
    sum.add(prefix, prefix_size);
    uint64_t total = static_cast<uint64_t>(prefix_size);
    for (int part = 0;; part = next_part(part)) {
        const int32_t got = read_piece(handle, part);
        if (got < 0) return CipherResult::read_failed;
        if (got == 0) break;
        sum.add(part_at(part), got);
        add_piece(tagger, part_at(part), got);
        total += static_cast<uint64_t>(got);
        if (total > CIPHER_MAX_PLAIN_BYTES) return CipherResult::too_large;
    }
    if (!tagger.finish(tag)) return CipherResult::read_failed;
    *plain_size = total;
    return CipherResult::enciphered;
}

// Second pass over a plain file: the header and tag, then the file through the stream, into
// Q7WORK.NEW. Every byte of the first pass must come again: the same length and the same sum.
CipherResult encipher_to_fresh(const WorkNames& names, const CipherKeys& keys,
                               const uint8_t lead[CIPHER_PREFIX_BYTES], uint64_t expected_size,
                               PlainSum& first_pass) {
    PlainSum sum;
    const int source = file_open(names.target, FileMode::read);
    if (source == no_file) return CipherResult::read_failed;
    const int fresh = file_open(names.fresh, FileMode::create);
    if (fresh == no_file) {
        file_close(source);
        return CipherResult::write_failed;
    }
    CipherStream stream(keys, lead + CIPHER_HEADER_BYTES);
    CipherResult result = CipherResult::enciphered;
    bool written = write_all(fresh, lead, CIPHER_PREFIX_BYTES);
    uint64_t total = 0;
    while (written) {
        const int32_t got = read_piece(source, 0);
        if (got < 0) {
            result = CipherResult::read_failed;
            break;
        }
        if (got == 0) break;
        sum.add(io_buffer(), got);
        if (!stream.apply(io_buffer(), static_cast<size_t>(got))) {
            result = CipherResult::read_failed;
            break;
        }
        written = write_all(fresh, io_buffer(), got);
        total += static_cast<uint64_t>(got);
    }
    file_close(source);
    wipe_io_buffer();
    if (!written) result = CipherResult::write_failed;
    if (result == CipherResult::enciphered &&
        (total != expected_size || !sum.same_as(first_pass))) {
        result = CipherResult::changed_while_read;
    }
    if (!close_fresh(fresh, names, result == CipherResult::enciphered)) {
        return result == CipherResult::enciphered ? CipherResult::write_failed : result;
    }
    return CipherResult::enciphered;
}

CipherResult check_request(TextSpan file_name, TextSpan key_text, WorkNames& names) {
    if (key_text.empty()) return CipherResult::no_key;
    if (!make_work_names(file_name, names)) return CipherResult::bad_name;
    if (replacement_pending(names)) return CipherResult::unfinished_change;
    if (!work_names_free(names)) return CipherResult::work_name_taken;
    if (file_is_read_only(names.target)) return CipherResult::read_only;
    return CipherResult::enciphered;  // meaning: may go on
}

// The work file's whole run, from the journal that marks it as the cipher's to its flushed end:
// on any failure both are gone again and the file is as it was.
template <typename Write>
CipherResult write_fresh(const WorkNames& names, CipherResult success, Write write) {
    if (!begin_replacement(names)) return CipherResult::write_failed;
    const CipherResult result = write();
    if (result != success) abandon_replacement(names);
    return result;
}

// Static, so that the 16-bit stack stays small.
WorkNames request_names;

}  // namespace

CipherResult cipher_file_in_place(TextSpan file_name, TextSpan key_text) {
    WorkNames& names = request_names;
    CipherResult result = check_request(file_name, key_text, names);
    if (result != CipherResult::enciphered) return result;

    int handle = no_file;
    uint8_t prefix[CIPHER_PREFIX_BYTES];
    Opening opening;
    result = open_and_classify(names, &handle, prefix, opening);
    if (result != CipherResult::enciphered) return result;

    switch (opening.kind) {
        case HeaderKind::other_version:
            file_close(handle);
            return CipherResult::unknown_version;
        case HeaderKind::cut:
            file_close(handle);
            return CipherResult::not_verified;
        default:
            break;
    }

    CipherKeys keys;
    derive_cipher_keys(key_text, keys);
    if (opening.kind == HeaderKind::current) {
        result = write_fresh(names, CipherResult::deciphered, [&] {
            return decipher_to_fresh(handle, names, keys, prefix + CIPHER_HEADER_BYTES);
        });
        file_close(handle);
        if (result != CipherResult::deciphered) return result;
        return finish_replacement(names, CipherResult::deciphered);
    }

    uint8_t lead[CIPHER_PREFIX_BYTES];
    copy_bytes(lead, CIPHER_HEADER, CIPHER_HEADER_BYTES);
    uint64_t plain_size = 0;
    PlainSum first_pass;
    result = tag_plain_file(handle, keys, prefix, opening.prefix_size, lead + CIPHER_HEADER_BYTES,
                            &plain_size, first_pass);
    file_close(handle);
    wipe_bytes(prefix, sizeof prefix);
    wipe_io_buffer();
    if (result != CipherResult::enciphered) return result;
    result = write_fresh(names, CipherResult::enciphered, [&] {
        return encipher_to_fresh(names, keys, lead, plain_size, first_pass);
    });
    if (result != CipherResult::enciphered) return result;
    return finish_replacement(names, CipherResult::enciphered);
}

CipherResult write_enciphered_file(TextSpan file_name, TextSpan key_text, const uint8_t* plain,
                                   int32_t size) {
    WorkNames& names = request_names;
    CipherResult result = check_request(file_name, key_text, names);
    if (result != CipherResult::enciphered) return result;
    if (size < 0) return CipherResult::read_failed;

    CipherKeys keys;
    derive_cipher_keys(key_text, keys);
    uint8_t lead[CIPHER_PREFIX_BYTES];
    copy_bytes(lead, CIPHER_HEADER, CIPHER_HEADER_BYTES);
    uint8_t* tag = lead + CIPHER_HEADER_BYTES;
    CipherTag tagger(keys);
    tagger.add_plain(plain, static_cast<size_t>(size));
    if (!tagger.finish(tag)) return CipherResult::read_failed;

    result = write_fresh(names, CipherResult::enciphered, [&] {
        const int fresh = file_open(names.fresh, FileMode::create);
        if (fresh == no_file) return CipherResult::write_failed;
        CipherStream stream(keys, tag);
        bool written = write_all(fresh, lead, CIPHER_PREFIX_BYTES);
        bool streamed = true;
        for (int32_t done = 0; written && streamed && done < size;) {
            const int32_t piece = size - done < io_buffer_bytes() ? size - done : io_buffer_bytes();
            copy_bytes(io_buffer(), plain + done, static_cast<size_t>(piece));
            if (piece > io_buffer_used) io_buffer_used = piece;
            streamed = stream.apply(io_buffer(), static_cast<size_t>(piece));
            written = streamed && write_all(fresh, io_buffer(), piece);
            done += piece;
        }
        wipe_io_buffer();
        if (!close_fresh(fresh, names, written && streamed)) {
            return streamed ? CipherResult::write_failed : CipherResult::read_failed;
        }
        return CipherResult::enciphered;
    });
    if (result != CipherResult::enciphered) return result;
    return finish_replacement(names, CipherResult::enciphered);
}

CipherResult decipher_file_to_memory(TextSpan file_name, TextSpan key_text, uint8_t* into,
                                     int32_t capacity, int32_t* plain_size) {
    if (plain_size != nullptr) *plain_size = 0;
    if (key_text.empty()) return CipherResult::no_key;
    if (capacity < 0) capacity = 0;
    WorkNames& names = request_names;
    if (!make_work_names(file_name, names)) return CipherResult::bad_name;

    int handle = no_file;
    uint8_t prefix[CIPHER_PREFIX_BYTES];
    Opening opening;
    CipherResult result = open_and_classify(names, &handle, prefix, opening);
    if (result != CipherResult::enciphered) return result;
    switch (opening.kind) {
        case HeaderKind::plain:
            result = CipherResult::not_enciphered;
            break;
        case HeaderKind::other_version:
            result = CipherResult::unknown_version;
            break;
        case HeaderKind::cut:
            result = CipherResult::not_verified;
            break;
        case HeaderKind::current: {
            CipherKeys keys;
            derive_cipher_keys(key_text, keys);
            uint64_t size = 0;
            result = decipher_pass(
                handle, keys, prefix + CIPHER_HEADER_BYTES,
                [into, capacity, &size](const uint8_t* plain, int32_t count, uint64_t total) {
                    const uint64_t start = total - static_cast<uint64_t>(count);
                    if (into != nullptr && start < uint64_t(capacity)) {
                        const uint64_t room = uint64_t(capacity) - start;
                        const uint64_t take = room < uint64_t(count) ? room : uint64_t(count);
                        copy_bytes(into + start, plain, static_cast<size_t>(take));
                    }
                    size = total;
                    return true;
                });
            if (result == CipherResult::deciphered && size > uint64_t{0x7FFFFFFF}) {
                result = CipherResult::too_large;
            }
            if (result == CipherResult::deciphered && plain_size != nullptr) {
                *plain_size = static_cast<int32_t>(size);
            }
            break;
        }
    }
    file_close(handle);
    wipe_io_buffer();
    if (result != CipherResult::deciphered && into != nullptr) {
        wipe_bytes(into, static_cast<size_t>(capacity));
    }
    return result;
}

bool file_is_read_only(TextSpan file_name) {
    const int reading = file_open(file_name, FileMode::read);
    if (reading == no_file) return false;
    file_close(reading);
    const int writing = file_open(file_name, FileMode::read_write);
    if (writing == no_file) return true;
    file_close(writing);
    return false;
}

bool file_carries_cipher_header(TextSpan file_name) {
    const int handle = file_open(file_name, FileMode::read);
    if (handle == no_file) return false;
    uint8_t prefix[CIPHER_PREFIX_BYTES];
    const int32_t count = read_fully(handle, prefix, CIPHER_PREFIX_BYTES);
    file_close(handle);
    const bool carries =
        count > 0 && classify_header(prefix, static_cast<int>(count)) != HeaderKind::plain;
    wipe_bytes(prefix, sizeof prefix);
    return carries;
}

TextSpan cipher_result_message(CipherResult result) {
    switch (result) {
        case CipherResult::enciphered:
            return "File Enciphered";
        case CipherResult::deciphered:
            return "File Deciphered";
        case CipherResult::not_found:
            return "File Not Found";
        case CipherResult::not_verified:
            return "Wrong Key Or Damaged File. File Left As It Was";
        case CipherResult::unknown_version:
            return "File Enciphered By A Later Version. File Left As It Was";
        case CipherResult::not_enciphered:
            return "File Is Not Enciphered";
        case CipherResult::read_failed:
            return "Read Error. File Left As It Was";
        case CipherResult::write_failed:
            return "Write Error Or Disk Full. File Left As It Was";
        case CipherResult::replace_failed:
            return "File Could Not Be Replaced. File Left As It Was";
        case CipherResult::unfinished_change:
            return "Unfinished Change Found. Run " CIPHER_PROGRAM_B_NAME;
        case CipherResult::bad_name:
            return "Invalid File Name";
        case CipherResult::too_large:
            return "File Too Large";
        case CipherResult::no_key:
            return "No Key Given";
        case CipherResult::read_only:
            return "File Is Read-Only. File Left As It Was";
        case CipherResult::changed_while_read:
            return "File Changed While It Was Read. File Left As It Was";
        case CipherResult::work_name_taken:
            return "Q7WORK.NEW Or Q7WORK.OLD Is In The Way. File Left As It Was";
    }
    return "Cipher Failed";
}

Text255 recovery_result_message(RecoveryResult result, const BoundedString<12>& replaced_name) {
    Text255 line;
    switch (result) {
        case RecoveryResult::nothing_to_do:
            break;
        case RecoveryResult::completed:
            line.assign("Interrupted Change Of ");
            line.append(replaced_name);
            line.append(" Completed");
            break;
        case RecoveryResult::undone:
            if (replaced_name.empty()) {
                line.assign("Unfinished Work File Removed");
            } else {
                line.assign("Interrupted Change Of ");
                line.append(replaced_name);
                line.append(" Undone");
            }
            break;
        case RecoveryResult::failed:
            line.assign("Interrupted Change Could Not Be Finished. Work Files Kept");
            break;
    }
    return line;
}

// The cipher's own buffer; weak, so that a program's own definition takes its place.
__attribute__((weak)) CipherIoBuffer cipher_io_buffer() {
    static uint8_t bytes[DEFAULT_IO_BUFFER_BYTES];
    return CipherIoBuffer{bytes, DEFAULT_IO_BUFFER_BYTES};
}

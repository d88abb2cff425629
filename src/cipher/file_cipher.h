// The package's file cipher: authenticated, deterministic encryption of a file in place.
//
// An enciphered file is a header (1Ah, the signature "Q7CIPH", the format version), a 32-byte tag
// and the cipher text. The tag is HMAC-SHA-256 over the header and the plain text; its first 12
// bytes are also the ChaCha20 nonce of the stream, so the same key and plain text always give the
// same bytes, and deciphering then enciphering again gives the file back byte for byte. Text
// readers stop at the leading Ctrl-Z and see an enciphered file as empty.
//
// Files are replaced crash-safely with work files in the file's own directory: the journal
// Q7WORK.JOB names the file and marks Q7WORK.NEW as the cipher's, the new form is written to
// Q7WORK.NEW and flushed, the journal says so, the file is renamed to Q7WORK.OLD, Q7WORK.NEW
// takes its name, then Q7WORK.OLD and the journal are deleted. A Q7WORK.NEW or Q7WORK.OLD that
// no journal names is someone else's: it is never removed, and the cipher changes nothing while
// it is in the way. Deciphering makes one pass: it writes the plain text to Q7WORK.NEW while it
// computes the tag, and removes Q7WORK.NEW when the tag does not match, so the journal never
// calls an unverified file whole. Enciphering reads the file twice (the tag, then the stream)
// and refuses a file whose bytes changed in between.
// `recover_replacement` finishes or undoes a replacement that was interrupted at any point,
// keeping the enciphered form: a crash never leaves plain text behind, and a password file is
// found enciphered, as the boot lock expects it, at the next start.
//
// The key text is never written anywhere; derived keys are wiped after use.
#pragma once

#include <stdint.h>

#include "common/bounded_string.h"

enum class CipherResult : uint8_t {
    enciphered = 0,           // the file now holds its enciphered form
    deciphered = 1,           // the file now holds its plain form
    not_found = 2,            // the file could not be opened
    not_verified = 3,         // enciphered, but not under this key or damaged: left as it was
    unknown_version = 4,      // enciphered by a later version of the format: left as it was
    not_enciphered = 5,       // (decipher_file_to_memory) the file is not enciphered
    read_failed = 6,          // reading failed: left as it was
    write_failed = 7,         // writing the new form failed (a full disk): left as it was
    replace_failed = 8,       // the new form could not take the file's name: left as it was
    unfinished_change = 9,    // an interrupted replacement waits for recover_replacement
    bad_name = 10,            // the name is empty, too long or one of the work files
    too_large = 11,           // beyond what the stream can encipher (256 GiB)
    no_key = 12,              // the key text is empty
    read_only = 13,           // the file opens for reading only: left as it was
    changed_while_read = 14,  // the file changed between the passes: left as it now is
    work_name_taken = 15,     // a Q7WORK.NEW or Q7WORK.OLD that no journal names is in the way
};

// Enciphers a plain file or deciphers a file enciphered under `key_text`, in place under its
// name. A file that carries the header but does not verify is left untouched (not_verified).
// Refuses (unfinished_change) while an interrupted replacement waits in the file's directory.
CipherResult cipher_file_in_place(TextSpan file_name, TextSpan key_text);

// Writes `size` bytes of plain text as the enciphered file `file_name`, new or replacing an
// existing file by the same safe steps.
CipherResult write_enciphered_file(TextSpan file_name, TextSpan key_text, const uint8_t* plain,
                                   int32_t size);

// Deciphers `file_name` into memory without writing anything: the first `capacity` bytes of the
// plain text go to `into`, its whole length to `plain_size`. Gives deciphered only when the
// whole file verifies; `into` is wiped otherwise.
CipherResult decipher_file_to_memory(TextSpan file_name, TextSpan key_text, uint8_t* into,
                                     int32_t capacity, int32_t* plain_size);

// True when `file_name` opens for reading but not for writing: a read-only file (or one that
// another program holds). False for a file that does not open at all.
bool file_is_read_only(TextSpan file_name);

// True when `file_name` opens and begins with the cipher's signature (whatever its version or
// length): the file is in its enciphered form, or at least not in the clear. Reads nothing else.
bool file_carries_cipher_header(TextSpan file_name);

enum class RecoveryResult : uint8_t {
    nothing_to_do = 0,  // no interrupted replacement in the file's directory
    completed = 1,      // the new form took the file's name
    undone = 2,         // the file keeps (or got back) its old form; the work files are gone
    failed = 3,         // a step failed: the work files are kept as they are, nothing removed
};

// Finishes or undoes an interrupted replacement in the directory of `file_name` (which may be
// any file of that directory, or the directory followed by a backslash). Of the file's old and
// new forms it keeps the enciphered one, the new one when both or neither are enciphered.
// `replaced_name` gets the name of the file the journal named, when there was one. Callers that
// use the file without the cipher batch (which runs cipher program B first) call this first.
RecoveryResult recover_replacement(TextSpan file_name, BoundedString<12>* replaced_name);

// Whether a recovery finished or undid the change of `file_name` itself (the journal named it, in
// any letter case): the caller must then not change the file again in the same call, or it
// would undo the recovery's work.
bool recovery_changed_file(RecoveryResult result, const BoundedString<12>& replaced_name,
                           TextSpan file_name);

// The buffer that the cipher's file traffic passes through, in pieces of its size. The cipher's
// own (16 KiB on DOS, larger on Linux) is a weak definition: a program that must keep its memory
// small defines this function with a buffer of its own.
struct CipherIoBuffer {
    uint8_t* bytes;
    int32_t size;
};
CipherIoBuffer cipher_io_buffer();

// One line in the package's title case style for each result.
TextSpan cipher_result_message(CipherResult result);

// The line that tells what a recovery did ("" for nothing_to_do), with the name the journal held.
Text255 recovery_result_message(RecoveryResult result, const BoundedString<12>& replaced_name);

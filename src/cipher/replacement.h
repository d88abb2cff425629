// Crash-safe replacement of a file by a new form written beside it (inside the cipher core).
//
// Steps, each finished before the next: the journal Q7WORK.JOB, naming the file, is written and
// flushed as "writing"; Q7WORK.NEW is written, flushed and closed; the journal is written over in
// place (the same bytes but its stage) as "replacing" and flushed; the file is renamed to
// Q7WORK.OLD; Q7WORK.NEW is renamed to the file's name; Q7WORK.OLD is deleted; the journal is
// deleted. While the journal says "writing" nothing has been renamed, so Q7WORK.NEW is simply
// removed; once it says "replacing", Q7WORK.NEW is whole and the replacement can be finished or
// turned back. Recovery keeps the enciphered one of the two forms (the new one when both or
// neither are). Only a journal makes Q7WORK.NEW and Q7WORK.OLD the cipher's: without one they
// are files of someone else's, left alone, and no replacement begins while they are there.
#pragma once

#include "common/bounded_string.h"
#include "common/file_helpers.h"

using FileName = BoundedString<12>;  // a bare 8.3 name

// A path as DOS's calls take it: at most 127 characters and the end byte (the boot lock keeps
// these names in its memory, so they are no longer than that).
using WorkPath = BoundedString<127>;

struct WorkNames {
    WorkPath target;     // the file, as given
    WorkPath fresh;      // Q7WORK.NEW beside it
    WorkPath old;        // Q7WORK.OLD beside it
    WorkPath journal;    // Q7WORK.JOB beside it
    WorkPath directory;  // the directory part of the name ("" for the current directory)
    FileName bare;       // the name without its directory part
};

// The work names beside `file_name`. False for a name that is empty, longer than 8.3 allows,
// too long with its directory, or one of the work names themselves. With `allow_no_name`, a
// bare directory ("A:", "DATA\") is accepted too, with an empty bare name.
bool make_work_names(TextSpan file_name, WorkNames& names, bool allow_no_name = false);

// Whether an interrupted replacement waits in the directory: a journal.
bool replacement_pending(const WorkNames& names);
// Whether neither Q7WORK.NEW nor Q7WORK.OLD is in the directory (with no journal, such a file is
// not the cipher's, and the replacement must not write over it or rename onto it).
bool work_names_free(const WorkNames& names);

// The first step: the journal that marks Q7WORK.NEW, written next, as the cipher's. False, with
// nothing left behind, when it cannot be written.
bool begin_replacement(const WorkNames& names);
// After a failure before the renames: Q7WORK.NEW and the journal are removed.
void abandon_replacement(const WorkNames& names);

enum class ReplaceResult : uint8_t {
    done,            // the new form has the file's name
    journal_failed,  // the journal could not be marked: work files removed, file as it was
    rename_failed,   // a rename failed and was turned back: work files removed, file as it was
    left_pending,    // the file could not be put back under its name: the journal stays
};
// With Q7WORK.NEW written, flushed and closed: the remaining steps.
ReplaceResult replace_with_fresh(const WorkNames& names);

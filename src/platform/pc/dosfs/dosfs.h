// DOS drives, directories and 8.3 file names over a host folder.
//
// A machine folder DIR holds the root directory of drive X: in DIR/X; a drive exists when its
// folder does. DOS names are 8.3 names in CP437, matched without regard to letter case, and stored
// on the host under their upper-case names in UTF-8. Used by the simulated PC and by the scripted
// test machine.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace dosfs {

// DOS error codes, as INT 21h gives them.
enum Error : uint16_t {
    ok = 0,
    file_not_found = 2,
    path_not_found = 3,
    too_many_open_files = 4,
    access_denied = 5,
    invalid_handle = 6,
    invalid_drive = 15,
    not_same_device = 17,
    no_more_files = 18,
    file_exists = 80,
};

constexpr int MAX_DIRECTORY_LENGTH = 64;  // "\VDX\SUB" without the drive, as DOS keeps it

// Where the machine keeps its current drive and directories (in the simulated PC: the shared
// memory image, so that a child's CD stays in force for its parent).
struct DriveState {
    uint8_t current_drive;                                 // 0 = A:, 2 = C:
    char current_directory[26][MAX_DIRECTORY_LENGTH + 1];  // per drive, "" for the root,
                                                           // else "VDX\SUB" (CP437, upper case)
};

struct Entry {
    std::string name;  // 8.3 name in CP437, upper case as stored
    bool directory = false;
    bool read_only = false;
    uint64_t size = 0;
    int64_t modified_unix_seconds = 0;
};

// CP437 <-> UTF-8 for names and text. Control bytes 01h-1Fh of names map to their glyphs.
std::string cp437_to_utf8(std::string_view cp437);
bool utf8_to_cp437(std::string_view utf8, std::string& cp437);
// The Unicode code point of one CP437 byte (00h gives 0; 01h-1Fh and 7Fh their glyphs).
uint32_t cp437_code_point(uint8_t byte);
// Adds the UTF-8 form of a code point below 10000h.
void append_utf8(std::string& out, uint32_t code_point);
// Upper case as DOS keeps names: a-z and the CP437 small letters that have a capital form.
uint8_t upper_case(uint8_t byte);
std::string upper_case(std::string_view cp437);

// Whether `name` is a valid 8.3 file name component (no path): at most 8 + 3 characters, none of
// the characters DOS forbids (control characters, blank handling aside: " * + , / : ; < = > ? [ \ ]
// |).
bool valid_name(std::string_view name);
// DOS wildcard match of an 8.3 name against a pattern with * and ?, field by field as DOS does:
// ? also matches the end of a field, * fills the rest of its field, and a pattern without a dot
// matches only names without an extension ("*.*" matches every name).
bool wildcard_match(std::string_view pattern, std::string_view name);

// A 1.44 MB floppy as DOS formats it: 2,847 clusters of one 512-byte sector for files.
constexpr uint32_t FLOPPY_CLUSTERS = 2847;
constexpr uint32_t FLOPPY_CLUSTER_BYTES = 512;

class FileSystem {
  public:
    // `floppy_a`: drive A: is a 1.44 MB floppy, whatever room its folder has on the host.
    FileSystem(std::string machine_dir, DriveState& state, bool floppy_a = false);

    const std::string& machine_dir() const { return machine_dir_; }
    bool drive_exists(int drive) const;
    // The room the host gives a drive's folder: free clusters (host blocks) of `cluster_bytes`,
    // at most 2 GiB in all, as DOS counts a drive; on a floppy A: the clusters of a 1.44 MB disk
    // that its files and directories leave (none when they hold more). False when there is no
    // such drive.
    bool drive_room(int drive, uint32_t* free_clusters, uint32_t* cluster_bytes) const;
    int current_drive() const;
    bool select_drive(int drive);
    // "\" or "\VDX\SUB"
    std::string current_directory(int drive) const;
    uint16_t change_directory(std::string_view dos_path);
    // The drive change and CD in one: the directory of `dos_path` becomes the current one of its
    // drive, and that drive (when the path names one) the current drive. Nothing changes when
    // either fails.
    uint16_t change_drive_and_directory(std::string_view dos_path);
    // The current drive and directory as one path: "C:\" or "C:\VDX".
    std::string current_path() const;

    // The absolute DOS path ("C:\VDX\FILE.TXT", upper case) of a DOS path relative to the current
    // drive and directory; an error for a missing drive or a name DOS does not allow.
    uint16_t full_path(std::string_view dos_path, std::string& full) const;

    // The host path of an existing file (never a directory).
    uint16_t find_file(std::string_view dos_path, std::string& host_path) const;
    // The host path of an existing directory.
    uint16_t find_directory(std::string_view dos_path, std::string& host_path) const;
    // The host path for a file of this name: the existing file, or a new upper-case name in an
    // existing directory. A directory of that name is access_denied.
    uint16_t host_path_for_writing(std::string_view dos_path, std::string& host_path) const;

    uint16_t make_directory(std::string_view dos_path);
    uint16_t remove_directory(std::string_view dos_path);
    uint16_t delete_file(std::string_view dos_path);
    // Both names in the same directory of the same drive; the new name must not exist.
    uint16_t rename_file(std::string_view old_path, std::string_view new_name);

    // A file's DOS attributes (the bits of file_attribute in platform/machine_contract.h).
    // Read-only is the host file's write permission (as DOS, the drives then refuse to delete
    // it or open it for writing); hidden, system and archive are one byte in the host file's
    // extended attribute `user.dos.attributes`, which a rename keeps. A file without that byte
    // is archive alone, as DOS leaves a file it has written. Setting hidden or system fails
    // where the host keeps no extended attributes.
    uint16_t attributes(std::string_view dos_path, uint8_t& attributes) const;
    uint16_t set_attributes(std::string_view dos_path, uint8_t attributes);

    // Entries of a directory that match a pattern ("*.*", "C:\VDX\*.EXE", "FILE.TXT"; a path that
    // ends in "\" lists the whole directory), sorted by name, without "." and "..". Host names
    // that are no 8.3 name are not seen. no_more_files when nothing matches.
    uint16_t list(std::string_view pattern, std::vector<Entry>& entries) const;

  private:
    std::string machine_dir_;
    DriveState& state_;
    bool floppy_a_;
};

}  // namespace dosfs

// The files of the platform: DOS file handles through INT 21h.
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"
#include "platform/platform.h"

using dos::as_asciiz;
using dos::path_a;
using dos::path_b;

int file_open(TextSpan name, FileMode mode) {
    if (!as_asciiz(name, path_a)) return no_file;
    dos::Registers r;
    r.dx = dos::offset_of(path_a);
    switch (mode) {
        case FileMode::read:
            r.ax = 0x3D00;
            break;
        case FileMode::create:
            r.ax = 0x3C00;
            r.cx = 0;
            break;
        case FileMode::append:
            r.ax = 0x3D01;
            break;
        case FileMode::read_write:
            r.ax = 0x3D02;
            break;
    }
    dos::call_dos(r);
    if (r.carry) return no_file;
    const uint16_t handle = r.ax;
    if (mode == FileMode::append) {
        r = dos::Registers();
        r.ax = 0x4202;  // to the end
        r.bx = handle;
        dos::call_dos(r);
        if (r.carry) {
            file_close(handle);
            return no_file;
        }
    }
    return handle;
}

namespace {
// One read or write call of at most 32 KiB; gives the bytes moved or -1.
int32_t transfer(uint8_t function, int handle, const void* buffer, int32_t count) {
    dos::Registers r;
    r.ax = static_cast<uint16_t>(function << 8);
    r.bx = static_cast<uint16_t>(handle);
    r.cx = static_cast<uint16_t>(count);
    r.dx = dos::offset_of(buffer);
    dos::call_dos(r);
    return r.carry ? -1 : r.ax;
}
}  // namespace

int32_t file_read(int handle, void* into, int32_t max_bytes) {
    if (handle < 0 || max_bytes < 0) return -1;
    int32_t total = 0;
    while (total < max_bytes) {
        int32_t chunk = max_bytes - total < 0x8000 ? max_bytes - total : 0x8000;
        int32_t count = transfer(0x3F, handle, static_cast<char*>(into) + total, chunk);
        if (count < 0) return total > 0 ? total : -1;
        total += count;
        if (count < chunk) break;
    }
    return total;
}

int32_t file_write(int handle, const void* bytes, int32_t count) {
    if (handle < 0 || count < 0) return -1;
    int32_t total = 0;
    while (total < count) {  // never a write of 0 bytes: DOS would cut the file there
        int32_t chunk = count - total < 0x8000 ? count - total : 0x8000;
        int32_t written = transfer(0x40, handle, static_cast<const char*>(bytes) + total, chunk);
        if (written <= 0) return total > 0 ? total : -1;
        total += written;
    }
    return total;
}

namespace {

// A disk cache that speaks SMARTDRV 4's interface (SMARTDRV 4 and 5, PC-Cache 8, the Norton
// caches, NWCACHE) writes every dirty buffer out. Asked only when its installation check
// (AX=4A10h BX=0000h) answers BABEh: CX=EBABh there keeps DBLSPACE.BIN, present without SMARTDRV,
// from ending the caller, and is not NWCACHE's special 0EDCh. Without a cache DOS's INT 2Fh
// handler leaves AX as it was, and nothing more is called. Both calls change BX, CX, DX, SI, DI
// and BP (the interrupt wrapper keeps BP).
void cache_commit() {
    dos::Registers r;
    r.ax = 0x4A10;
    r.bx = 0x0000;  // installation check
    r.cx = 0xEBAB;
    dos::interrupt<0x2F>(r);
    if (r.ax != 0xBABE) return;
    r = dos::Registers();
    r.ax = 0x4A10;
    r.bx = 0x0001;  // commit: every dirty cache element to the disk
    dos::interrupt<0x2F>(r);
}

// DOS's own commit of one file (INT 21h 68h, or before DOS 3.3 a duplicate closed).
bool dos_commit(int handle) {
    dos::Registers r;
    r.ax = 0x6800;
    r.bx = static_cast<uint16_t>(handle);
    dos::call_dos(r);
    if (!r.carry) return true;
    r = dos::Registers();
    r.ax = 0x4500;
    r.bx = static_cast<uint16_t>(handle);
    dos::call_dos(r);
    if (r.carry) return false;
    return file_close(r.ax);
}

}  // namespace

// DOS's commit hands the file's sectors to the disk driver, where a write-behind cache may hold
// them: the cache is asked to write them out too.
bool file_commit(int handle) {
    if (handle < 0) return false;
    const bool committed = dos_commit(handle);
    cache_commit();
    return committed;
}

int32_t file_seek(int handle, int32_t offset, SeekFrom from) {
    if (handle < 0) return -1;
    dos::Registers r;
    r.ax = static_cast<uint16_t>(0x4200 | static_cast<uint8_t>(from));
    r.bx = static_cast<uint16_t>(handle);
    r.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);  // CX:DX the offset
    r.dx = static_cast<uint16_t>(offset);
    dos::call_dos(r);
    if (r.carry) return -1;
    const int32_t position = static_cast<int32_t>(static_cast<uint32_t>(r.dx) << 16 | r.ax);
    return position < 0 ? -1 : position;  // DX:AX the new position
}

void disks_flush() {
    dos::Registers r;
    r.ax = 0x0D00;  // DOS writes its buffers out (SMARTDRV also writes its own out on this call)
    dos::call_dos(r);
    cache_commit();
}

bool file_close(int handle) {
    if (handle < 0) return false;
    dos::Registers r;
    r.ax = 0x3E00;
    r.bx = static_cast<uint16_t>(handle);
    dos::call_dos(r);
    return !r.carry;
}

bool file_delete(TextSpan name) {
    if (!as_asciiz(name, path_a)) return false;
    dos::Registers r;
    r.ax = 0x4100;
    r.dx = dos::offset_of(path_a);
    dos::call_dos(r);
    return !r.carry;
}

bool disk_room(char drive, DiskRoom* room) {
    const int number = (drive >= 'a' ? drive - 'a' : drive - 'A');
    if (number < 0 || number >= 26) return false;
    dos::Registers r;
    r.ax = 0x3600;
    r.dx = static_cast<uint16_t>(number + 1);  // 1 is A:
    dos::call_dos(r);
    if (r.ax == 0xFFFF) return false;  // no such drive
    room->free_clusters = r.bx;
    room->cluster_bytes = static_cast<uint32_t>(r.ax) * r.cx;  // sectors per cluster, bytes each
    return true;
}

bool file_rename(TextSpan old_name, TextSpan new_name) {
    if (!as_asciiz(old_name, path_a) || !as_asciiz(new_name, path_b)) return false;
    dos::Registers r;
    r.ax = 0x5600;
    r.dx = dos::offset_of(path_a);
    r.di = dos::offset_of(path_b);  // ES:DI
    dos::call_dos(r);
    return !r.carry;
}

bool file_attributes(TextSpan name, uint8_t* attributes) {
    if (!as_asciiz(name, path_a)) return false;
    dos::Registers r;
    r.ax = 0x4300;
    r.dx = dos::offset_of(path_a);
    dos::call_dos(r);
    if (r.carry) return false;
    *attributes = static_cast<uint8_t>(r.cx);
    return true;
}

bool file_set_attributes(TextSpan name, uint8_t attributes) {
    if (!as_asciiz(name, path_a)) return false;
    dos::Registers r;
    r.ax = 0x4301;
    r.cx = attributes & (file_attribute::read_only | file_attribute::hidden |
                         file_attribute::system | file_attribute::archive);
    r.dx = dos::offset_of(path_a);
    dos::call_dos(r);
    return !r.carry;
}

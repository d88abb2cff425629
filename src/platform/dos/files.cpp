// The files of the platform: DOS file handles through INT 21h.
#include "common/platform.h"
#include "platform/dos/backend_state.h"
#include "platform/dos/real_mode.h"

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

bool file_commit(int handle) {
    if (handle < 0) return false;
    dos::Registers r;
    r.ax = 0x6800;
    r.bx = static_cast<uint16_t>(handle);
    dos::call_dos(r);
    if (!r.carry) return true;
    // Before DOS 3.3: closing a duplicate of the handle writes the file out.
    r = dos::Registers();
    r.ax = 0x4500;
    r.bx = static_cast<uint16_t>(handle);
    dos::call_dos(r);
    if (r.carry) return false;
    return file_close(r.ax);
}

void disks_flush() {
    dos::Registers r;
    r.ax = 0x0D00;  // DOS writes its buffers out
    dos::call_dos(r);
    r = dos::Registers();
    r.ax = 0x4A10;  // a write-behind cache commits its dirty buffers
    r.bx = 0x0001;
    dos::interrupt<0x2F>(r);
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

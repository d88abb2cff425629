// Real-mode access for the DOS backend: interrupt calls with a register block, far memory through
// FS, and the I/O ports. Code runs in 16-bit mode with 32-bit prefixes (clang -m16). Two segments
// (dos.ld): the code in that of the PSP (CS), the data, .bss and stack in a data segment of their
// own (DS = ES = SS). A data pointer is an offset in the data segment; a function pointer an offset
// in the code segment.
#pragma once

#include <stdint.h>

#include "platform/machine_contract.h"

namespace dos {

// Registers in and out of an interrupt call. `carry` is the carry flag after the call.
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    bool carry = false;
    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
};

// Calls interrupt N with the registers; DS and ES are the program's data segment.
template <uint8_t N>
inline void interrupt(Registers& r) {
    bool carry;
    // BP is kept by hand: some BIOSes lose it in their video functions.
    asm volatile("pushl %%ebp\n\tint %[number]\n\tpopl %%ebp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                   "=@ccc"(carry)
                 : [number] "i"(N)
                 : "memory", "cc");
    r.carry = carry;
}

inline void call_dos(Registers& r) {
    interrupt<0x21>(r);
}
inline void call_video(Registers& r) {
    interrupt<0x10>(r);
}

// The segment of the program's PSP and code: that of its interrupt handlers and FCBs.
inline uint16_t psp_segment() {
    uint16_t segment;
    asm volatile("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// The segment of the program's data: that of every data pointer.
inline uint16_t data_segment() {
    uint16_t segment;
    asm volatile("movw %%ds, %0" : "=r"(segment));
    return segment;
}

// Near pointers as 16-bit offsets, for DOS calls that take DS:DX and the like (data), and for the
// offsets of interrupt handlers (code).
inline uint16_t offset_of(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// ---- Far memory: FS is loaded with the segment before each access ------------------------------

using far_byte = volatile uint8_t __attribute__((address_space(257)));
using far_word = volatile uint16_t __attribute__((address_space(257)));

inline void load_fs(uint16_t segment) {
    asm volatile("movw %0, %%fs" ::"r"(segment) : "memory");
}

inline uint8_t far_read8(uint16_t segment, uint16_t offset) {
    load_fs(segment);
    return *reinterpret_cast<far_byte*>(static_cast<uintptr_t>(offset));
}
inline uint16_t far_read16(uint16_t segment, uint16_t offset) {
    load_fs(segment);
    return *reinterpret_cast<far_word*>(static_cast<uintptr_t>(offset));
}
inline void far_write8(uint16_t segment, uint16_t offset, uint8_t value) {
    load_fs(segment);
    *reinterpret_cast<far_byte*>(static_cast<uintptr_t>(offset)) = value;
}
inline void far_write16(uint16_t segment, uint16_t offset, uint16_t value) {
    load_fs(segment);
    *reinterpret_cast<far_word*>(static_cast<uintptr_t>(offset)) = value;
}

constexpr uint16_t BIOS_DATA_SEGMENT = bios_data::segment;
constexpr uint16_t VIDEO_SEGMENT = 0xB800;

// ---- Ports and interrupts
// ------------------------------------------------------------------------

inline void port_out(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %1" ::"a"(value), "Nd"(port));
}
inline uint8_t port_in(uint16_t port) {
    uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}
inline void interrupts_off() {
    asm volatile("cli" ::: "memory");
}
inline void interrupts_on() {
    asm volatile("sti" ::: "memory");
}
// Interrupts on, and the processor idle until the next one comes.
inline void idle_until_interrupt() {
    asm volatile("sti\n\thlt" ::: "memory");
}

}  // namespace dos

// Pieces written in assembly (start.S).
extern "C" {
// The guard's keyboard-break handler: clears the BIOS break flag, nothing else.
void dos_guard_break_handler();
// The run-time's own handlers: Ctrl-Break and Ctrl-C note a break, a disk error fails the call.
void dos_runtime_break_handler();
void dos_runtime_ctrl_c_handler();
void dos_critical_error_handler();
// Set by the run-time's break handlers; the next key read or text write ends the program.
extern volatile uint8_t dos_break_pending;
// EXEC (function 4B00h) with the stack and segments saved around it; gives AX, and the carry in
// bit 16.
uint32_t dos_exec(const char* path, const void* parameter_block);
// Far jump to FFFF:0000h.
[[noreturn]] void dos_jump_to_reset();
// End of the program's memory (offset in the data segment): the top of its stack. Below it, down
// to the end of .bss, the stack is painted with A5h at the start.
extern char dos_stack_top[];
extern char __bss_end[];
}

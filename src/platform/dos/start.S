// Start-up and the pieces that must be written in assembly: the interrupt handlers (an interrupt
// attribute in C++ would end them with the wrong return instruction in real mode), the EXEC call
// with its stack saved, and the jump to the reset address. Two segments (dos.ld): the code in the
// segment of the PSP (CS), the data, .bss and stack in a data segment after it (DS = ES = SS).
    .code16

    .section .text.start, "ax"
    .globl _start
_start:
    jmp 1f
    .word dos_data_paragraphs       // read by the packaging tools: the data segment from the PSP,
    .word dos_stack_top             // and the top of the stack in it
1:
    // CS and ES are the PSP, for a .COM and for the .EXE that mz_wrap makes. A .COM gets the
    // largest free block: it must reach the top of the stack before the data segment is touched.
    movw %cs, %ax
    addw $dos_memory_paragraphs, %ax
    jc no_memory
    cmpw %cs:2, %ax                 // PSP:0002h, the segment after the memory DOS gave us
    ja no_memory
    movw %cs, %ax
    addw $dos_data_paragraphs, %ax
    movw %ax, %cs:dos_data_segment
    cli
    movw %ax, %ss
    movl $dos_stack_top, %esp       // the upper half of ESP must be 0 for 32-bit addressing
    sti
    // Keep only the program's own memory, so that the commands it runs have the rest.
    movw $dos_memory_paragraphs, %bx
    movb $0x4A, %ah
    int $0x21                       // ES is the PSP
    movw %cs:dos_data_segment, %ax
    movw %ax, %ds
    movw %ax, %es
    cld
    movw $__bss_start, %di          // zero .bss (the stack above it is left as found)
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movw $dos_stack_top - 16, %cx   // paint the stack, so that its deepest use can be measured
    subw %di, %cx
    movb $0xA5, %al
    rep stosb
    calll dos_start                 // C++: constructors, program; never returns

no_memory:
    movw %cs, %ax
    movw %ax, %ds
    movw $no_memory_text, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C08, %ax               // exit code 8: DOS's "insufficient memory"
    int $0x21

no_memory_text:
    .ascii "Not enough memory\r\n$"

// The data segment, for the interrupt handlers (which find DS as the interrupted code left it).
    .globl dos_data_segment
dos_data_segment:
    .word 0

    .text

// Interrupt 1Bh of the Ctrl-Break guard: only clears the BIOS break flag; IRET restores the flags.
    .globl dos_guard_break_handler
dos_guard_break_handler:
    pushw %ds
    pushw %ax
    movw $0x40, %ax
    movw %ax, %ds
    andb $0x0E, 0x71
    popw %ax
    popw %ds
    iret

// Interrupts 1Bh and 23h of the run-time: note the break; the program ends at its next I/O.
    .globl dos_runtime_break_handler
dos_runtime_break_handler:
    .globl dos_runtime_ctrl_c_handler
dos_runtime_ctrl_c_handler:
    pushw %ds
    movw %cs:dos_data_segment, %ds
    movb $1, dos_break_pending
    popw %ds
    iret

// Interrupt 24h: a disk error fails the DOS call instead of asking the user.
    .globl dos_critical_error_handler
dos_critical_error_handler:
    movb $3, %al
    iret

// uint32_t dos_exec(const char* path, const void* parameter_block): EXEC 4B00h. DOS may change
// every register but CS:IP, so the stack is kept in the code segment, the segments on the stack.
    .globl dos_exec
dos_exec:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %edx
    movl 24(%esp), %ebx
    pushw %ds
    pushw %es
    pushfl
    movl %esp, %cs:saved_esp
    movw %ss, %cs:saved_ss
    movw $0x4B00, %ax
    int $0x21
    cli                              // flags: CF survives the moves below
    movw %cs:saved_ss, %ss
    movl %cs:saved_esp, %esp
    sti
    sbbl %edx, %edx
    andl $0x10000, %edx
    movzwl %ax, %eax
    orl %edx, %eax
    popfl
    popw %es
    popw %ds
    cld
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

    .globl dos_jump_to_reset
dos_jump_to_reset:
    ljmp $0xFFFF, $0x0000

saved_esp:
    .long 0
saved_ss:
    .word 0

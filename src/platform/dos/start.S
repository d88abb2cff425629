// Start-up and the pieces that must be written in assembly: the interrupt handlers (an interrupt
// attribute in C++ would end them with the wrong return instruction in real mode), the EXEC call
// with its stack saved, and the jump to the reset address. Tiny model: CS = DS = ES = SS = PSP.
    .code16

    .section .text.start, "ax"
    .globl _start
_start:
    jmp 1f
    .word dos_stack_top             // the memory the program needs, read by the packaging tools
1:
    cli
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %ss
    movl $dos_stack_top, %esp       // the upper half of ESP must be 0 for 32-bit addressing
    sti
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
    calll dos_start                 // C++: memory, constructors, program; never returns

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
    movb $1, %cs:dos_break_pending
    iret

// Interrupt 24h: a disk error fails the DOS call instead of asking the user.
    .globl dos_critical_error_handler
dos_critical_error_handler:
    movb $3, %al
    iret

// uint32_t dos_exec(const char* path, const void* parameter_block): EXEC 4B00h. DOS may change
// every register but CS:IP, so the stack and segments are kept in the code segment.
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

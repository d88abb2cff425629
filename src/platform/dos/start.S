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
    .word dos_stack_top             // the top of the stack in it,
    .word dos_start_stack_top       // and the top of the start's stack in it (see below)
1:
    // CS and ES are the PSP, for a .COM and for the .EXE that mz_wrap makes. Until the memory
    // checks have passed, nothing is written beyond the loaded image, since interrupts push onto
    // the stack at any moment: the .EXE starts on a small stack at the start of .bss, which its
    // file holds as zero bytes (mz_wrap), a .COM on the stack DOS set at the top of its block.
    // A .COM gets the largest free block: it must reach the top of the stack before the data
    // segment is touched.
    movw %cs, %ax
    addw $dos_memory_paragraphs, %ax
    jc no_memory
    cmpw %cs:2, %ax                 // PSP:0002h, the segment after the memory DOS gave us
    ja no_memory
    // The code that this program returns to at its end (PSP:000Ah, the terminate address) must
    // not lie in its memory. It does where a program's starter runs from memory that DOS counts
    // as free: the FreeDOS kernel runs the INSTALL= lines of CONFIG.SYS from its start-up code
    // near the top of memory, above the block it gives them. That code's segment from its start
    // may hold live code: a program whose block reaches it would wreck the start-up when it
    // ends. It stops here with one line instead, and never ends (the start-up does not go on).
    movzwl %cs:0x0C, %eax           // the terminate address as a linear address
    shll $4, %eax
    movzwl %cs:0x0A, %edx
    addl %eax, %edx
    xorl %ecx, %ecx                 // the PSP
    movw %cs, %cx
    shll $4, %ecx
    cmpl %ecx, %edx
    jb 2f                           // below us: the usual starter (a command interpreter)
    xorl %ecx, %ecx                 // the end of our memory
    movw %cs, %cx
    addl $dos_memory_paragraphs, %ecx
    shll $4, %ecx
    cmpl %ecx, %eax
    jb memory_taken
2:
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

// "Not Enough Memory For NAME" through the BIOS (no DOS call, so no Ctrl-C check that could end
// the program), NAME from the program's memory block header (DOS 4 and later write the file's
// name there), then the PC waits with interrupts on: only a restart goes on from here.
memory_taken:
    cld
    movw %cs, %ax
    movw %ax, %ds
    movw $memory_taken_text, %si
    call bios_text
    movw %cs, %ax
    decw %ax
    movw %ax, %ds                   // the memory block header: the name at 8, up to 8 bytes
    movw $8, %si
    movw $8, %cx
3:  lodsb
    cmpb $' ', %al
    jbe 4f
    cmpb $0x7E, %al
    ja 4f
    call bios_character
    loop 3b
4:  movb $'\r', %al
    call bios_character
    movb $'\n', %al
    call bios_character
5:  hlt
    jmp 5b

bios_text:                          // DS:SI, up to a zero byte
    lodsb
    testb %al, %al
    jz 6f
    call bios_character
    jmp bios_text
6:  ret

bios_character:
    pushw %si
    pushw %cx
    movb $0x0E, %ah
    movw $0x0007, %bx
    int $0x10
    popw %cx
    popw %si
    ret

memory_taken_text:
    .asciz "Not Enough Memory For "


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

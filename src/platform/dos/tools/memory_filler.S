// FILLMEM.COM, a test tool: fills conventional memory so that a given number of bytes stays free.
// Usage: FILLMEM n. A .COM gets the largest free block; this one keeps all of it resident but n
// bytes (rounded down to whole paragraphs; one paragraph more goes to the free block's header),
// then prints "FILLMEM: f bytes free", f being the largest block DOS can give after it, writes
// the same line to C:\FILLMEM.TXT (a program started after it may clear the screen) and stays
// resident. Placed as an INSTALL= line before another, it sets what that program finds.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    xorl %eax, %eax                 // n from the command tail, in decimal
    movw $0x81, %si
1:  movb (%si), %bl
    cmpb $' ', %bl
    jne 2f
    incw %si
    jmp 1b
2:  subb $'0', %bl
    cmpb $9, %bl
    ja 3f
    imull $10, %eax, %eax
    movzbl %bl, %ebx
    addl %ebx, %eax
    incw %si
    movb (%si), %bl
    jmp 2b
3:  shrl $4, %eax                   // paragraphs to leave free
    movw %cs:2, %bx                 // the block DOS gave us, in paragraphs
    movw %cs, %cx
    subw %cx, %bx
    decw %bx                        // the free block's header
    movzwl %bx, %ebx
    subl %eax, %ebx                 // what stays resident
    jb 4f
    cmpl $resident_paragraphs, %ebx
    jae 5f
4:  movl $resident_paragraphs, %ebx
5:  movw %bx, keep
    movb $0x4A, %ah                 // ES is the PSP
    int $0x21
    movw $0xFFFF, %bx
    movb $0x48, %ah
    int $0x21                       // fails, with the largest block in BX
    movw $text_head, %dx
    movb $0x09, %ah
    int $0x21
    movzwl %bx, %eax
    shll $4, %eax
    movl $10, %ecx
    movw $digits_end, %di
6:  xorl %edx, %edx
    divl %ecx
    addb $'0', %dl
    decw %di
    movb %dl, (%di)
    testl %eax, %eax
    jnz 6b
    movw %di, %dx
    movb $0x09, %ah
    int $0x21
    movw $file_name, %dx
    xorw %cx, %cx
    movb $0x3C, %ah
    int $0x21
    jc 7f
    movw %ax, %bx
    movw $text_head, %dx            // the line, in two pieces, without the '$' marks
    movw $text_head_end - text_head, %cx
    movb $0x40, %ah
    int $0x21
    movw %di, %dx
    movw $text_end, %cx
    subw %di, %cx
    movb $0x40, %ah
    int $0x21
    movb $0x3E, %ah
    int $0x21
7:  movw keep, %dx
    movw $0x3100, %ax
    int $0x21

keep:
    .word 0
file_name:
    .asciz "C:\\FILLMEM.TXT"
text_head:
    .ascii "FILLMEM: "
text_head_end:
    .ascii "$"
digits:
    .ascii "0000000000"
digits_end:
    .ascii " bytes free\r\n"
text_end:
    .ascii "$"
    .balign 16
program_end:
    .equ resident_paragraphs, (program_end - _start + 0x100) / 16

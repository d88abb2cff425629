// FILLMEM.COM, a test tool: fills conventional memory so that a given number of bytes stays free.
// Usage: FILLMEM n [/U]. A .COM gets the largest free block; this one keeps all of it resident but
// n bytes (rounded down to whole paragraphs; one paragraph more goes to the free block's header)
// and stays resident. With /U the n bytes are those a program can use without harm: below the
// code that started FILLMEM where that lies in the free block (the FreeDOS kernel runs the
// INSTALL= lines from start-up code near the top of memory, which it counts as free). It prints
// "FILLMEM: f bytes free, u below the code that started it" (f: the largest block DOS can give
// after it; u: of those, the bytes below that code, or all of them) and writes the same line to
// C:\FILLMEM.TXT (a program started after it may clear the screen). Placed as an INSTALL= line
// before another, it sets what that program finds.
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
    movw %ax, wanted
    movw %cs:2, %bx                 // the block DOS gave us, in paragraphs
    movw %cs, %cx
    subw %cx, %bx
    movw %bx, block
    // The starter's code segment (the terminate address, PSP:000Ch), when it lies in our block:
    // the paragraphs from our PSP up to it.
    movw %cs:0x0C, %dx
    subw %cx, %dx
    jbe 4f
    cmpw %bx, %dx
    jae 4f
    movw %dx, starter
4:  movzwl block, %ebx              // what stays resident: the block less the free block and
    decl %ebx                       // its header,
    cmpw $0, starter
    je 5f
    cmpb $'/', (%si)                // or with /U, the starter's distance less the usable part
    je 6f
    incw %si
    cmpb $'/', (%si)
    jne 5f
6:  movzwl starter, %ebx
    decl %ebx
5:  movzwl wanted, %eax
    subl %eax, %ebx
    jb 7f
    cmpl $resident_paragraphs, %ebx
    jae 8f
7:  movl $resident_paragraphs, %ebx
8:  movw %bx, keep
    movb $0x4A, %ah                 // ES is the PSP
    int $0x21
    movw $0xFFFF, %bx
    movb $0x48, %ah
    int $0x21                       // fails, with the largest block in BX
    movw %bx, free
    movw %bx, usable
    movw starter, %ax               // below the starter's code: from the free block's start
    testw %ax, %ax
    jz 9f
    subw keep, %ax
    decw %ax
    cmpw %bx, %ax
    jae 9f
    movw %ax, usable
9:  movw $line, %di
    movw $text_head, %si
    call copy_text
    movw free, %ax
    call put_bytes
    movw $text_middle, %si
    call copy_text
    movw usable, %ax
    call put_bytes
    movw $text_tail, %si
    call copy_text
    movb $'$', (%di)
    movw %di, line_end
    movw $line, %dx
    movb $0x09, %ah
    int $0x21
    movw $file_name, %dx
    xorw %cx, %cx
    movb $0x3C, %ah
    int $0x21
    jc 10f
    movw %ax, %bx
    movw $line, %dx
    movw line_end, %cx
    subw %dx, %cx
    movb $0x40, %ah
    int $0x21
    movb $0x3E, %ah
    int $0x21
10: movw keep, %dx
    movw $0x3100, %ax
    int $0x21

copy_text:                          // SI, up to a zero byte, to DI
    lodsb
    testb %al, %al
    jz 11f
    movb %al, (%di)
    incw %di
    jmp copy_text
11: ret

put_bytes:                          // AX paragraphs as bytes in decimal, to DI
    movzwl %ax, %eax
    shll $4, %eax
    movl $10, %ecx
    xorw %bx, %bx
12: xorl %edx, %edx
    divl %ecx
    addb $'0', %dl
    pushw %dx
    incw %bx
    testl %eax, %eax
    jnz 12b
13: popw %ax
    movb %al, (%di)
    incw %di
    decw %bx
    jnz 13b
    ret

wanted:
    .word 0
block:
    .word 0
starter:
    .word 0
keep:
    .word 0
free:
    .word 0
usable:
    .word 0
line_end:
    .word 0
file_name:
    .asciz "C:\\FILLMEM.TXT"
text_head:
    .asciz "FILLMEM: "
text_middle:
    .asciz " bytes free, "
text_tail:
    .asciz " below the code that started it\r\n"
line:
    .skip 80
    .balign 16
program_end:
    .equ resident_paragraphs, (program_end - _start + 0x100) / 16

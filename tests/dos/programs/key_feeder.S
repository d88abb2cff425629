// KEYFEED.COM, a test tool: stays resident and serves the key words of a file (two bytes each,
// character then scan code) through INT 16h functions 00h, 01h, 10h and 11h, one per read; the
// word 0000h is Ctrl-Break, served after a call of INT 1Bh as the BIOS does. When
// they run out, the first read that finds none saves the screen (B800h:0000h, 4000 bytes) to
// C:\KEYSOUT.BIN, so that the test sees at once that the program waits for more, and what it
// shows; then the calls go to the BIOS again. Each read is stamped with the timer's time (the
// BIOS tick count's low word above the clocks of the running tick, as the DOS backend counts
// time), up to STAMP_ROOM of them; function F0h gives them: AX = 4B46h, DX:BX the stamps (two
// words each: clocks, then ticks), CX their number. The word FFFFh, then a word n, is a pause:
// the next read or peek waits n ms first (a read's stamp is taken after it). Usage: KEYFEED file
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp install

old_handler:
    .long 0
key_bytes:
    .word 0
next_key:
    .word 0

keyboard_handler:
    cmpb $0x00, %ah
    je serve_read
    cmpb $0x10, %ah
    je serve_read
    cmpb $0x01, %ah
    je serve_peek
    cmpb $0x11, %ah
    je serve_peek
    cmpb $0xF0, %ah
    je serve_stamps
to_bios:
    ljmp *%cs:old_handler

serve_read:
    call take_pause
    call stamp
    pushw %bx
    movw %cs:next_key, %bx
    cmpw %cs:key_bytes, %bx
    jae out_of_keys
    movw %cs:keys(%bx), %ax
    addw $2, %cs:next_key
    popw %bx
    testw %ax, %ax                  // 0000h is Ctrl-Break: the keyboard-break interrupt first,
    jnz 1f                          // as the BIOS's keyboard handler calls it
    int $0x1B
    xorw %ax, %ax
1:  iret

serve_peek:
    call take_pause
    pushw %bx
    movw %cs:next_key, %bx
    cmpw %cs:key_bytes, %bx
    jae no_key
    movw %cs:keys(%bx), %ax
    popw %bx
    pushw %bp                       // a key is ready: ZF clear in the flags IRET takes back
    movw %sp, %bp
    andw $0xFFBF, 6(%bp)
    popw %bp
    iret

serve_stamps:
    movw %cs, %dx
    movw $stamps, %bx
    movw %cs:stamp_count, %cx
    movw $0x4B46, %ax
    iret

// The timer's time in EDX (the BIOS tick count's low word above the clocks of the running
// tick), read as the DOS backend's timer_clocks reads it: the tick count before and after the
// timer's count, with interrupts on, again when a tick came between them or the count is within
// TICK_EDGE clocks of a tick's edge.
read_clock:
    pushw %ax
    pushw %bx
    pushw %ds
    movw $0x40, %ax
    movw %ax, %ds
    sti
1:  movw 0x6C, %dx
    cli
    movb $0, %al                    // latch channel 0
    outb %al, $0x43
    inb $0x40, %al
    movb %al, %bl
    inb $0x40, %al
    movb %al, %bh
    sti
    cmpw 0x6C, %dx
    jne 1b
    negw %bx                        // the count goes down: clocks into the tick
    cmpw $TICK_EDGE, %bx
    jb 1b
    cmpw $0xFFFF - TICK_EDGE, %bx
    ja 1b
    shll $16, %edx
    movw %bx, %dx
    popw %ds
    popw %bx
    popw %ax
    ret

// The time now into the next stamp.
stamp:
    pushl %edx
    pushw %si
    call read_clock
    movw %cs:stamp_count, %si
    cmpw $STAMP_ROOM, %si
    jae 2f
    incw %cs:stamp_count
    shlw $2, %si
    movl %edx, %cs:stamps(%si)
2:  popw %si
    popl %edx
    ret

// A pause as the next key word (FFFFh, then its length in ms): waits that long, and the key
// after it comes next.
take_pause:
    pushw %bx
    movw %cs:next_key, %bx
    cmpw %cs:key_bytes, %bx
    jae 9f
    cmpw $0xFFFF, %cs:keys(%bx)
    jne 9f
    pushl %eax
    pushl %ecx
    pushl %edx
    movzwl %cs:keys+2(%bx), %ecx
    addw $4, %cs:next_key
    imull $1193, %ecx, %ecx         // clocks in a ms
    call read_clock
    movl %edx, %eax
1:  call read_clock
    subl %eax, %edx
    cmpl %ecx, %edx
    jb 1b
    popl %edx
    popl %ecx
    popl %eax
9:  popw %bx
    ret

out_of_keys:
    cmpb $0, %cs:screen_saved
    jne no_key
    movb $1, %cs:screen_saved
    pushw %ax
    pushw %cx
    pushw %dx
    pushw %ds
    pushw %cs
    popw %ds
    movw $0x3C00, %ax
    xorw %cx, %cx
    movw $out_name, %dx
    int $0x21
    jc 1f
    movw %ax, %bx
    movw $0xB800, %ax
    movw %ax, %ds
    movw $0x4000, %ax
    movb $0x40, %ah
    movw $4000, %cx
    xorw %dx, %dx
    int $0x21
    movb $0x3E, %ah
    int $0x21
1:  popw %ds
    popw %dx
    popw %cx
    popw %ax
no_key:
    popw %bx
    jmp to_bios

screen_saved:
    .byte 0
out_name:
    .asciz "C:\\KEYSOUT.BIN"

    .equ TICK_EDGE, 1024
    .equ STAMP_ROOM, 256
stamp_count:
    .word 0
stamps:
    .skip STAMP_ROOM * 4
    .equ KEY_ROOM, 4096
keys:
    .skip KEY_ROOM
resident_end:

install:
    movw $0x81, %si                 // the file name: the command tail without its blanks
1:  cmpb $' ', (%si)
    jne 2f
    incw %si
    jmp 1b
2:  movw %si, %dx
3:  cmpb $' ', (%si)
    jbe 4f
    incw %si
    jmp 3b
4:  movb $0, (%si)
    movw $0x3D00, %ax
    int $0x21
    jc failed
    movw %ax, %bx
    movw $0x3F00, %ax
    movw $KEY_ROOM, %cx
    movw $keys, %dx
    int $0x21
    jc failed
    andw $0xFFFE, %ax
    movw %ax, key_bytes
    movb $0x3E, %ah
    int $0x21
    movw $0x3516, %ax
    int $0x21
    movw %bx, old_handler
    movw %es, old_handler+2
    movw $0x2516, %ax
    movw $keyboard_handler, %dx
    int $0x21
    movw $resident_end+15, %dx      // keep the PSP and the resident part
    shrw $4, %dx
    movw $0x3100, %ax
    int $0x21

failed:
    movw $message, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21

message:
    .ascii "KEYFEED: cannot read the key file\r\n$"

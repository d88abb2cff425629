/* Flat tiny-model image: code, data and .bss in one segment, loaded at offset 100h after the PSP,
   the stack above .bss. */
ENTRY(_start)
/* The deepest use measured in the DOS tests is under 3 KiB; the rest is room for the BIOS and DOS
   handlers that run on the program's stack. */
STACK_BYTES = 6144;
SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.text.start)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    }
    .data : { *(.data .data.*) }
    __image_end = .;
    .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
    dos_stack_top = ALIGN(__bss_end + STACK_BYTES, 16);
    ASSERT(dos_stack_top <= 0xFFF0, "program does not fit in one 64 KiB segment")
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

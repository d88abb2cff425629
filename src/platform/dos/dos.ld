/* Two segments, 64 KiB each: the code in the segment of the PSP (CS, loaded at offset 100h after
   the PSP), then the data in a segment of its own (DS = ES = SS): .rodata, .data, .bss, then the
   stack. The data follow the code in the file; the data segment starts 16 bytes before them, so
   that no object sits at offset 0 (a null pointer) and the segment is a whole paragraph. */
/* The two segments overlap as offsets: the link runs with --no-check-sections. */
ENTRY(_start)
/* The deepest use measured in the DOS tests is about 5 KiB (the start-up files' rewrite); the rest
   is room for the BIOS, DOS and resident drivers' handlers that run on the program's stack. A
   program may keep a stack of another size (--defsym=dos_stack_bytes=N). */
STACK_BYTES = DEFINED(dos_stack_bytes) ? dos_stack_bytes : 8192;
DATA_START = 0x10;
SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.text.start)) *(.text .text.*) }
    dos_code_end = ALIGN(., 16);
    /* The data segment, in paragraphs from the PSP. */
    dos_data_paragraphs = (dos_code_end - DATA_START) >> 4;
    . = DATA_START;
    /* One output section for all loaded data, so that its load address (right after the code)
       holds whatever of it a program has. */
    .data : AT(dos_code_end) {
        *(.rodata .rodata.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
        *(.data .data.*)
    }
    .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
    /* The stack of the start until its memory checks have passed: the first bytes of .bss, which
       an .EXE's file holds as zero bytes so that nothing beyond the loaded image is written. */
    dos_start_stack_top = ALIGN(__bss_start, 2) + 256;
    dos_stack_top = ALIGN(__bss_end + STACK_BYTES, 16);
    /* All the program's memory, in paragraphs from the PSP. */
    dos_memory_paragraphs = dos_data_paragraphs + (dos_stack_top >> 4);
    ASSERT(dos_code_end <= 0x10000, "the code does not fit in its 64 KiB segment")
    ASSERT(dos_stack_top <= 0xFFF0, "the data and stack do not fit in their 64 KiB segment")
    ASSERT(dos_start_stack_top <= dos_stack_top, "the start's stack lies beyond the stack")
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

// Start of a package program on the simulated PC: attaches the process to the PC's shared machine
// image, runs platform_start and then the program's entry function, and ends the program.
#pragma once

int host_program_main(int argc, char** argv, void (*entry)());

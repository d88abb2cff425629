"""The machines the DOS programs run on outside the host build: DOSBox sessions (dosbox_session),
FreeDOS PCs under QEMU (qemu_session, installed_pc: one with the package installed), the text
screen both give back (text_screen) and the DOS build through its presets (dos_build)."""

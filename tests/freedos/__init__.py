"""The scenarios of the genuine DOS package on FreeDOS under QEMU (machines.qemu_session)."""

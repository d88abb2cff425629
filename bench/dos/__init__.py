"""The DOS programs' benchmarks in DOSBox and on FreeDOS under QEMU."""

"""Benchmarks that print figures; those of the DOS programs in bench/dos run as python3 -m
bench.dos.NAME."""

"""The project's scripts written in Python, each run from the top of the tree as python3 -m
scripts.NAME."""

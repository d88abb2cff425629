"""The tests written in Python (pytest, configured in pytest.ini at the top of the tree)."""

"""The release files' checks."""

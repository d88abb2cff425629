"""The browser page: its build (python3 -m web.make_site) and its server (python3 -m web.serve)."""

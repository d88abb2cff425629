"""The DOS programs in DOSBox, headless (machines.dosbox_session)."""

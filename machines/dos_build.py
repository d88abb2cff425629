"""The genuine DOS build for the scripts in Python: scripts/dos-build.sh with its presets ("dos":
build/dos, the package for users; "dos-dosbox": build/dos-dosbox, the DOSBox test package)."""
import os
import subprocess

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def build(preset, jobs=None):
    """Configures and builds one preset quietly; a failing build raises."""
    env = dict(os.environ, **({"VELDRIX_JOBS": str(jobs)} if jobs else {}))
    subprocess.run([os.path.join(ROOT, "scripts", "dos-build.sh"), preset], env=env, check=True,
                   stdout=subprocess.DEVNULL)

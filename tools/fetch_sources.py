"""Downloads and unpacks the Debian source packages that are compiled into the firmware.

Debian's prebuilt libraries use the red zone, which firmware interrupts overwrite. The machine's APT configuration is
left alone: the deb-src list and its indexes are private to one run.
"""

import argparse
import fcntl
import subprocess
import sys
import tempfile
from pathlib import Path

RELEASE = "bookworm"
# The security suite has the newest fixes, but mirrors do not always carry its source files.
SUITES = (f"{RELEASE}-security", RELEASE)


def source_list():
    """One deb-src line for each Debian suite that the machine takes binary packages from."""
    targets = subprocess.check_output(
        ["apt-get", "indextargets", "--no-release-info", "--format", "$(REPO_URI) $(RELEASE) $(COMPONENT)"], text=True)
    entries = {tuple(line.split()) for line in targets.splitlines()}
    return "".join(f"deb-src {' '.join(entry)}\n" for entry in sorted(entries)
                   if len(entry) == 3 and entry[1] in SUITES and entry[2] == "main")


def private_apt(work):
    """Reads the source indexes into `work` and returns the apt-get command that uses them."""
    sources = source_list()
    if not sources:
        sys.exit(f"APT has no Debian 12 ({RELEASE}) repository to take source packages from.")
    (work / "sources.list").write_text(sources)
    for folder in ("parts", "lists/partial", "cache"):
        (work / folder).mkdir(parents=True)
    options = {"Dir::Etc::SourceList": work / "sources.list", "Dir::Etc::SourceParts": work / "parts",
               "Dir::State::Lists": work / "lists", "Dir::Cache": work / "cache", "Acquire::Retries": 3,
               "APT::Sandbox::User": "root"}
    apt = ["apt-get", "-qq"] + [f"-o{name}={value}" for name, value in options.items()]
    if subprocess.run(apt + ["update"]).returncode:
        sys.exit("Cannot read the index of Debian's source packages. Is the network up?")
    return apt


def fetch(apt, work, package, destination):
    for suite in SUITES:
        folder = work / f"{package}-{suite}"
        folder.mkdir()
        result = subprocess.run(apt + ["source", f"{package}/{suite}"], cwd=folder, capture_output=True, text=True)
        trees = [path for path in folder.iterdir() if path.is_dir()]
        if result.returncode == 0 and trees:
            trees[0].rename(destination)
            return
    sys.exit(f"Cannot download the source package {package}:\n{result.stderr}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("cache", type=Path, help="gets one folder for each package")
    parser.add_argument("packages", nargs="+")
    arguments = parser.parse_args()

    arguments.cache.mkdir(parents=True, exist_ok=True)
    with open(arguments.cache / ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)  # Checkouts share the cache.
        missing = [package for package in arguments.packages if not (arguments.cache / package).is_dir()]
        if not missing:
            return
        with tempfile.TemporaryDirectory(dir=arguments.cache) as work:
            print(f"Reading the index of Debian's source packages for {', '.join(missing)}", file=sys.stderr, flush=True)
            apt = private_apt(Path(work))
            for package in missing:
                # On stderr, because the configuration that runs this is quiet.
                print(f"Downloading the source of {package}", file=sys.stderr, flush=True)
                fetch(apt, Path(work), package, arguments.cache / package)


if __name__ == "__main__":
    main()

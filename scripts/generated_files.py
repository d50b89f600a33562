"""Writing or checking a generator's output (standard library only).

    generated_files.main("make_meshes", {"meshes/ramp.json": text_or_bytes, ...})

writes each file under content/, or with the single argument --check writes nothing and exits 1
naming every file on disk that differs from what the generator makes.
"""

import os
import sys

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))


def main(generator, files):
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit("usage: %s [--check]" % generator)
    stale = []
    for path, contents in files.items():
        data = contents.encode() if isinstance(contents, str) else contents
        full = os.path.join(CONTENT, path)
        if check:
            try:
                with open(full, "rb") as handle:
                    if handle.read() == data:
                        continue
            except OSError:
                pass
            stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as handle:
            handle.write(data)
    if stale:
        sys.exit("content/ is not what scripts/%s writes: %s" % (generator, ", ".join(stale)))

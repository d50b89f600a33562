#!/usr/bin/env python3
"""The WebAssembly game run by node plays the nine-level autoplay exactly as the native program
does: the two reports are equal apart from the real time taken and the paths of the save files.

    compare_autoplay.py NATIVE_PROGRAM WEB_PROGRAM.js CONTENT_FOLDER

Exit status 0 when equal, 1 with the differing places listed, 77 (skipped) without a native
program to compare with.
"""

import json
import os
import subprocess
import sys
import tempfile

# What differs between any two runs, or between two machines' folders.
IGNORED_KEYS = {"realSeconds", "saveFile"}


def run(command, folder, name, content):
    report = os.path.join(folder, name + ".json")
    environment = dict(os.environ, WAKELINE_CONTENT=content)
    arguments = ["--headless", "--autoplay", "--seed", "1", "--report", report,
                 "--save-file", os.path.join(folder, name + "-progress.txt")]
    result = subprocess.run(command + arguments, env=environment, capture_output=True, text=True,
                            timeout=1200)
    if result.returncode != 0:
        sys.exit("%s failed (%d):\n%s%s" % (name, result.returncode, result.stdout, result.stderr))
    with open(report) as file:
        return json.load(file), result.stdout


def differences(native, web, place=""):
    if isinstance(native, dict) and isinstance(web, dict):
        found = []
        for key in sorted(set(native) | set(web)):
            if key in IGNORED_KEYS:
                continue
            if key not in native or key not in web:
                found.append("%s/%s: only in %s" % (place, key, "native" if key in native else "web"))
            else:
                found += differences(native[key], web[key], "%s/%s" % (place, key))
        return found
    if isinstance(native, list) and isinstance(web, list):
        if len(native) != len(web):
            return ["%s: %d entries natively, %d in the web build" % (place, len(native), len(web))]
        found = []
        for index, (left, right) in enumerate(zip(native, web)):
            found += differences(left, right, "%s/%d" % (place, index))
        return found
    return [] if native == web else ["%s: %r natively, %r in the web build" % (place, native, web)]


def main():
    native_program, web_program, content = sys.argv[1:4]
    if not os.access(native_program, os.X_OK):
        print("no native program at %s to compare with" % native_program)
        return 77
    with tempfile.TemporaryDirectory() as folder:
        native, native_output = run([native_program], folder, "native", content)
        web, web_output = run(["node", "--no-experimental-fetch", web_program], folder, "web", content)
    print(web_output, end="")
    found = differences(native, web)
    levels = [line for line in native_output.splitlines() if line.startswith("level ")]
    if len(levels) != 9:
        found.append("the native autoplay played %d levels, not 9" % len(levels))
    for line in found[:40]:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

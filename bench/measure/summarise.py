#!/usr/bin/env python3
"""Prints the medians of a hyperfine JSON export, each peer's time as a
multiple of pavotool's, and pavotool's as a multiple of the floor's."""
import json
import sys

results = json.load(open(sys.argv[1]))["results"]
ours = next(r for r in results if r["command"].startswith("pavotool"))["median"]
floor = next(r for r in results if r["command"].startswith("floor"))["median"]
print("| command | median s | x pavotool | x floor |")
print("|---|---:|---:|---:|")
for r in results:
    m = r["median"]
    print("| %s | %.4f | %.1f | %.2f |" % (r["command"], m, m / ours, m / floor))

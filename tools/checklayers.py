#!/usr/bin/env python3
"""Fails when a source file includes a folder that is not below its own in the layer order.

Every top folder may include only the folders listed for it here; tests and fuzz targets
follow the rules of the folder they test, and may also use testsupport/. Run from the
repository root, or give the root as the only argument.
"""
import pathlib
import re
import sys

# Lower layers first; a folder may use what its line names and nothing else.
ALLOWED = {
    "core": [],
    "expr": ["core"],
    "model": ["core"],
    "foods": ["core", "model"],
    "ui": ["core"],
    "report": ["core", "expr", "ui"],
    "interview": ["core", "expr", "model", "ui"],
    "record": ["core", "model", "interview"],
    "diagnosis": ["core", "expr", "model", "foods", "ui", "report", "interview", "record"],
    "anim": ["core"],
    "sheet": ["core", "expr", "model", "ui", "report", "interview", "record", "diagnosis"],
    "media": ["core", "expr", "model", "foods", "ui", "report", "interview", "record",
              "diagnosis", "anim", "sheet"],
    "clients": ["core", "expr", "model", "foods", "ui", "report", "interview", "record",
                "diagnosis", "anim", "sheet", "media"],
    "masters": ["core", "expr", "model", "foods", "ui", "report", "interview", "record",
                "diagnosis", "anim", "sheet", "media", "clients"],
}
EVERYTHING = sorted(ALLOWED) + ["app"]
ALLOWED["app"] = EVERYTHING
# What tests share may reach what it helps test, never the program's top.
ALLOWED["testsupport"] = [f for f in EVERYTHING if f != "app"]
# Generators and benchmarks stand outside the program and may use any of it.
ALLOWED["tools"] = EVERYTHING + ["testsupport"]
ALLOWED["bench"] = EVERYTHING + ["testsupport"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def is_test_file(parts):
    return "tests" in parts or "fuzz" in parts


def check(root):
    problems = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        rel = path.relative_to(root)
        if rel.parts[0] in ("build", ".git") or rel.parts[0].startswith("build"):
            continue
        folder = rel.parts[0]
        if folder not in ALLOWED:
            problems.append(f"{rel}: folder {folder}/ has no line in the layer table")
            continue
        allowed = set(ALLOWED[folder]) | {folder}
        if is_test_file(rel.parts):
            allowed.add("testsupport")
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in ALLOWED and target != "app":
                continue  # a system or generated header such as "generated/..."
            if target not in allowed:
                problems.append(f"{rel}:{number}: {folder}/ may not include {target}/ ({line.strip()})")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) run up the layer order")
        return 1
    print("layer order kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())

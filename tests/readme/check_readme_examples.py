#!/usr/bin/env python3
"""Runs every example block of the README and compares what it prints with
what the README shows.

An example block is a fenced code block whose first line starts with "$ "
and one of whose commands runs stotab: each "$ COMMAND" line is run with bash, the lines after it up to the next
"$ " line are what it prints. A line "..." (alone, indented or not) stands for
any number of lines, and "..." within a line any text. Each block runs in a scratch copy of examples/ (with
"examples" a link to the copy itself, so that both "stotab.src" and
"examples/stotab.src" name the shipped library), with the built tool first on
PATH (then the folder of the interpreter running this script), on a pseudo-terminal as a reader would run it: standard output and
standard error together, in the order a terminal shows them, a line rewritten
after a carriage return shown as it ends up. "/dev/null" and "/dev/full" in a
command are replaced by device nodes of the same kind made in the scratch
folder, so that no command can touch the machine's own.

Usage: check_readme_examples.py README EXAMPLES_DIR STOTAB
Exit status 0 when every block shows what it prints, 1 otherwise (each block
that differs is named with its README line and a diff), 77 when nothing could
be run.
"""

import difflib
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

COMMAND = re.compile(r"^\$ (.*)$")
RUNS_STOTAB = re.compile(r"(^|[\s;&|(])stotab(\s|;|$)")
TIMEOUT_SECONDS = 300


def example_blocks(readme_lines):
    """(line number of the block's first line, [(command, line, [expected lines])])."""
    blocks = []
    inside = False
    current = None
    for number, line in enumerate(readme_lines, start=1):
        if line.startswith("```"):
            if inside:
                if current and current[1]:
                    blocks.append(current)
                inside = False
                current = None
            else:
                inside = True
                current = (number + 1, [])
            continue
        if not inside:
            continue
        match = COMMAND.match(line)
        if match:
            current[1].append((match.group(1), number, []))
        elif current[1]:
            current[1][-1][2].append(line)
        else:
            current = (current[0], None)  # not an example block: its first line is no command
    return [b for b in blocks
            if b[1] and any(RUNS_STOTAB.search(command) for command, _, _ in b[1])]


def screen_lines(raw):
    """The text a terminal shows for `raw`: each CR returns to the line's start."""
    text = raw.decode("utf-8", errors="replace").replace("\r\n", "\n")
    shown = []
    for line in text.split("\n"):
        cells = []
        for piece in line.split("\r"):
            cells[: len(piece)] = list(piece)
        shown.append("".join(cells).rstrip())
    while shown and shown[-1] == "":
        shown.pop()
    return shown


def run_on_terminal(command, folder, env):
    leader, follower = pty.openpty()
    process = subprocess.Popen(["bash", "-c", command], cwd=folder, env=env,
                               stdin=subprocess.DEVNULL, stdout=follower, stderr=follower,
                               start_new_session=True)
    os.close(follower)
    output = bytearray()
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while time.monotonic() < deadline:
        ready, _, _ = select.select([leader], [], [], 1.0)
        if not ready:
            continue
        try:
            chunk = os.read(leader, 65536)
        except OSError:  # the terminal's other side is closed
            break
        if not chunk:
            break
        output += chunk
    os.close(leader)
    try:
        process.wait(timeout=max(1.0, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, 9)
        process.wait()
        return screen_lines(bytes(output)) + [f"(killed after {TIMEOUT_SECONDS} s)"]
    return screen_lines(bytes(output))


def line_matches(expected, actual):
    """Whether `actual` is the line `expected`, in which "..." stands for any text."""
    expected = expected.rstrip()
    if "..." not in expected:
        return actual == expected
    pattern = ".*".join(re.escape(part) for part in expected.split("..."))
    return re.fullmatch(pattern, actual) is not None


def matches(expected, actual):
    """Whether `actual` is `expected` with each "..." line standing for any lines."""
    ways = {0}
    for line in expected:
        if line.strip() == "...":
            ways = set(range(min(ways), len(actual) + 1)) if ways else set()
        else:
            ways = {i + 1 for i in ways if i < len(actual) and line_matches(line, actual[i])}
        if not ways:
            return False
    return len(actual) in ways


def expanded(expected, actual):
    """`expected` with each "..." line replaced by the actual lines it stands
    for (up to the first that the next expected line matches), so that a diff
    shows only the lines that differ."""
    out = []
    at = 0
    for index, line in enumerate(expected):
        if line.strip() != "...":
            # A line that matches shows as the real one, so that the diff shows only others.
            matched = at < len(actual) and line_matches(line, actual[at])
            out.append(actual[at] if matched else line.rstrip())
            at += 1
            continue
        following = next((l for l in expected[index + 1:] if l.strip() != "..."), None)
        while at < len(actual) and not (following is not None and line_matches(following, actual[at])):
            out.append(actual[at])
            at += 1
    return out


DEVICES = {"/dev/null": 3, "/dev/full": 7}  # minor numbers of the memory devices


def scratch_copy(examples, devices):
    """The scratch folder, and its own nodes for the devices named (None when
    one cannot be made)."""
    folder = tempfile.mkdtemp(prefix="stotab-readme.")
    shutil.copytree(examples, folder, dirs_exist_ok=True)
    os.symlink(".", os.path.join(folder, "examples"))
    nodes = {}
    for device in devices:
        node = os.path.join(folder, "device-" + os.path.basename(device))
        try:
            os.mknod(node, 0o666 | 0o020000, os.makedev(1, DEVICES[device]))
        except OSError:
            return folder, None
        nodes[device] = node
    return folder, nodes


def main():
    readme, examples, stotab = sys.argv[1:4]
    with open(readme, encoding="utf-8") as file:
        lines = file.read().split("\n")
    env = dict(os.environ)
    env["PATH"] = os.pathsep.join([os.path.dirname(os.path.abspath(stotab)),
                                   os.path.dirname(sys.executable), env.get("PATH", "")])
    env["LC_ALL"] = "C"
    env.pop("STOTAB_JOBS", None)

    failures = []
    ran = 0
    skipped = []
    for first, commands in example_blocks(lines):
        devices = [d for d in DEVICES if any(d in command for command, _, _ in commands)]
        folder, nodes = scratch_copy(examples, devices)
        try:
            if nodes is None:
                skipped.append(f"{readme}:{first}: skipped: no device node can be made here")
                continue
            for command, line, expected in commands:
                ran += 1
                run = command
                for device, node in nodes.items():
                    run = run.replace(device, node)
                real = run_on_terminal(run, folder, env)
                while expected and expected[-1].strip() == "":
                    expected = expected[:-1]
                if matches(expected, real):
                    continue
                diff = "\n".join(difflib.unified_diff(
                    expanded(expected, real), real, "README (what it shows)",
                    "real output", lineterm=""))
                failures.append(
                    f"{readme}:{line}: `$ {command}` prints something else than the README shows\n"
                    f"{diff}\n--- the real output, to paste into the README:\n"
                    + "\n".join(real) + "\n")
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    for note in skipped:
        print(note)
    for failure in failures:
        print(failure)
    print(f"{ran} README commands run, {len(failures)} differ")
    if ran == 0:
        return 77
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

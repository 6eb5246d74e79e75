#!/usr/bin/python3
"""Checks the real outputs of the built tool: `schema` validates the JSON of
`stotab props` and of the site against docs/props.schema.json, and the site's
manifest against docs/site.schema.json; `svg` checks
the site's plots with xmllint and as SVG images that
scale (viewBox, no fixed size) with readable text and curves told apart by
their dash patterns. Exits 77 (skipped) when the checker is not installed.

usage: check_props_outputs.py TOOL SOURCE_DIR (schema | svg)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SKIPPED = 77
SVG = "{http://www.w3.org/2000/svg}"

# A negative exponent (NaN values), a zero raised to a negative power (the
# evaluation stops), and a regular entry.
ODD_LIBRARY = (
    "odd\n\n"
    "3 2 0 3.0 1\n# 2 10 -2.4\n 10 1.0 2.7\n# 1 20 -0.2\n 20 1.0 -1.5\n\n"
    "3 2 0 3.0 2\n# 2 10 -2.4\n 10 1.0 1.5\n -11 0.5 0.0\n\n"
    "2 1 0 2.0 1\n# 2 10 -0.9\n 10 1 1.6\n\n"
)
SMALL = ["--r-grid", "0:10:30", "--p-grid", "0.01:30:30:log", "--s-grid", "0:2:30"]


def run(tool, folder, *arguments):
    result = subprocess.run([tool, *arguments], cwd=folder, capture_output=True, check=False)
    if result.returncode != 0:
        sys.exit(f"stotab {' '.join(arguments)}: status {result.returncode}: {result.stderr.decode()}")
    return result.stdout


def check_schema(tool, source, folder):
    try:
        import jsonschema
    except ImportError:
        print("python3-jsonschema is not installed: skipped")
        return SKIPPED
    with open(os.path.join(source, "docs", "props.schema.json"), encoding="utf-8") as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    demo = os.path.join(source, "examples", "stotab.src")
    with open(os.path.join(folder, "odd.src"), "w", encoding="ascii") as file:
        file.write(ODD_LIBRARY)
    documents = {
        "one entry, every property on the default grids": run(tool, folder, "props", demo, "--entry", "6"),
        "every entry": run(tool, folder, "props", demo, "--all", *SMALL),
        "a selection, q in 1/bohr": run(tool, folder, "props", demo, "--select", "24 24.0 2", "--what",
                                        "formfactor,moments", "--q-grid", "0:5:20", "--core", "1,2,3"),
        "broken entries": run(tool, folder, "props", "odd.src", "--all", *SMALL),
        "no core": run(tool, folder, "props", demo, "--entry", "2", "--what", "density", "--core", "none"),
    }
    run(tool, folder, "site", demo, "site")
    with open(os.path.join(folder, "site", "tables", "Li-k2.json"), "rb") as file:
        documents["the site's NAME.json"] = file.read()
    failures = 0
    # The manifest of a site of two libraries (a repeated entry, a relativistic
    # one without energies) against its own schema.
    with open(os.path.join(source, "docs", "site.schema.json"), encoding="utf-8") as file:
        site_schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(site_schema)
    two = subprocess.run([tool, "site", demo, os.path.join(source, "tests", "site", "published.src"),
                          "odd.src", "two"], cwd=folder, capture_output=True, check=False)
    if two.returncode != 1:  # the entry whose evaluation stops is skipped
        print(f"stotab site of two libraries: status {two.returncode}: {two.stderr.decode()}")
        failures += 1
    with open(os.path.join(folder, "two", "site.json"), encoding="utf-8") as file:
        manifest = json.load(file)
    for error in list(jsonschema.Draft202012Validator(site_schema).iter_errors(manifest))[:5]:
        print(f"site.json: {'/'.join(str(p) for p in error.absolute_path)}: {error.message[:200]}")
        failures += 1
    for entry in manifest["entries"]:
        for path in [entry["files"][k] for k in ("page", "legacy_page", "report", "json")] + \
                list(entry["files"]["plots"].values()):
            if path is not None and not os.path.isfile(os.path.join(folder, "two", path)):
                print(f"site.json: {entry['name']}: {path} is not written")
                failures += 1
    names = [entry["name"] for entry in manifest["entries"]]
    if len(names) != len(set(names)) or "Ar-k2-2" not in names:
        print(f"site.json: names not apart: {names}")
        failures += 1
    for name, text in documents.items():
        errors = list(validator.iter_errors(json.loads(text)))
        for error in errors[:5]:
            print(f"{name}: {'/'.join(str(p) for p in error.absolute_path)}: {error.message[:200]}")
        failures += len(errors)
    odd = json.loads(documents["broken entries"])["entries"]
    if odd[0]["properties"]["compton"]["orbitals"]["J"]["2s"][0] is not None or odd[1]["report"] is not None:
        print("broken entries: expected null values and a null report")
        failures += 1
    print(f"{len(documents)} documents validated, {failures} errors")
    return 1 if failures else 0


def check_svg(tool, source, folder):
    xmllint = shutil.which("xmllint")
    if xmllint is None:
        print("xmllint (libxml2-utils) is not installed: skipped")
        return SKIPPED
    run(tool, folder, "site", os.path.join(source, "examples", "stotab.src"), "site")
    tables = os.path.join(folder, "site", "tables")
    plots = sorted(name for name in os.listdir(tables) if name.endswith(".svg"))
    problems = []
    if len(plots) != 8 * 5:
        problems.append(f"{len(plots)} plots, not 5 for each of 8 entries")
    for name in plots:
        path = os.path.join(tables, name)
        lint = subprocess.run([xmllint, "--noout", path], capture_output=True, check=False)
        if lint.returncode != 0:
            problems.append(f"{name}: xmllint: {lint.stderr.decode()}")
            continue
        root = ElementTree.parse(path).getroot()
        if root.tag != SVG + "svg" or "viewBox" not in root.attrib:
            problems.append(f"{name}: not an svg element with a viewBox")
        if "width" in root.attrib or "height" in root.attrib:
            problems.append(f"{name}: a fixed size")
        sizes = [float(text.get("font-size")) for text in root.iter(SVG + "text")]
        if not sizes or min(sizes) < 16:
            problems.append(f"{name}: text smaller than 16 units of a {root.get('viewBox')} image")
        patterns = [line.get("stroke-dasharray", "solid") for line in root.iter(SVG + "polyline")]
        legend = [line.get("stroke-dasharray", "solid") for line in root.iter(SVG + "line")
                  if line.get("stroke-width") in ("2.5", "3")]
        if len(set(legend)) != len(legend) or not set(patterns) <= set(legend):
            problems.append(f"{name}: curves that share a dash pattern, or without a legend entry")
        if root.find(SVG + "title") is None:
            problems.append(f"{name}: no title")
    for problem in problems:
        print(problem)
    print(f"{len(plots)} plots checked, {len(problems)} problems")
    return 1 if problems else 0


def main():
    tool, source, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as folder:
        return check_schema(tool, source, folder) if mode == "schema" else check_svg(tool, source, folder)


if __name__ == "__main__":
    sys.exit(main())

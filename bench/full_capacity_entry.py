#!/usr/bin/env python3
"""Writes a selection and a library entry at full capacity for timing runs of
the built tool: 20 orbitals of 50 terms, all of one l.

  full_capacity_entry.py DIR [--basis shared|distinct]
                             [--loud none|zero|negative|both|all] [--l L] [--orbitals N]
                             [--terms N]

--basis shared: every orbital has the same exponents (the usual shape of a
  library entry); distinct: every orbital its own exponents.
--loud: replaces a few terms of every orbital by terms with n = 0 (nl = l) or
  n = -1 (nl = -10 - l), whose integrals report negative factorials; "all"
  gives every term n = 0.
Writes DIR/stotab.inp and DIR/stotab.src; run the tool in DIR.
"""
import argparse
import os
import random

ORBITALS = 20
TERMS = 50


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--basis", choices=["shared", "distinct"], default="shared")
    parser.add_argument("--loud", choices=["none", "zero", "negative", "both", "all"], default="none")
    parser.add_argument("--l", type=int, default=2)
    parser.add_argument("--orbitals", type=int, default=ORBITALS, help="fewer orbitals, for quick runs")
    parser.add_argument("--terms", type=int, default=TERMS, help="fewer terms per orbital (at least 2)")
    args = parser.parse_args()

    rng = random.Random(20)
    l = args.l
    occupation = 2
    nei = args.orbitals * occupation
    lines = ["Full-capacity entry for timing",
             "c %d orbitals of %d terms, l = %d" % (args.orbitals, args.terms, l), ""]
    lines.append("%d 1 0 %.1f 2" % (nei, float(nei)))
    for o in range(args.orbitals):
        n_orbital = l + 1 + o
        lines.append("# %d %d %.7f" % (occupation, 10 * n_orbital + l, -1.0 / (o + 1)))
        scale = 1.0 if args.basis == "shared" else 1.0 + 0.0137 * o
        for t in range(args.terms):
            n = l + 1 + t % 4
            if args.loud in ("zero", "both") and t % 17 == 5:
                n = 0
            if args.loud in ("negative", "both") and t % 23 == 11:
                n = -1
            if args.loud == "all":
                n = 0
            alpha = 60.0 * (0.5 / 60.0) ** (t / (args.terms - 1)) * scale
            # nl / 10 truncates toward zero: n = -1 needs a code of -10 - l.
            nl = 10 * n + l if n >= 0 else 10 * n - l
            lines.append(" %d %.7f %.7f" % (nl, rng.uniform(-1.0, 1.0), alpha))
    lines.append("")
    os.makedirs(args.dir, exist_ok=True)
    with open(os.path.join(args.dir, "stotab.src"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(args.dir, "stotab.inp"), "w", newline="\n") as f:
        f.write("%d %.1f 2\n" % (nei, float(nei)))


if __name__ == "__main__":
    main()

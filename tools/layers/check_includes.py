#!/usr/bin/env python3
"""Compiler launcher that keeps the source tree's layers apart.

    check_includes.py RULES -- COMPILER ARGS...

Runs the compile, then reads the dependency file the compiler wrote (-MF)
and fails the compile when the source's folder includes a header of a
folder it may not use. The compiler's own list of headers is read, so an
include fails however it is written: quoted or angled, with spaces after
the '#', through '../', or through a macro.

RULES has one line a folder, relative to a source root:
    root DIR                 a source root (absolute); several may be given
    layer FOLDER [USES...]   FOLDER may include its own headers and those of
                             USES, and of what they use in turn
Files outside every root, or under a root but in no folder, are not checked.
"""
import os
import sys


def read_rules(path):
    roots, uses = [], {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "root":
                roots.append(os.path.realpath(words[1]))
            elif words[0] == "layer":
                uses[words[1]] = words[2:]
    return roots, uses


def reachable(uses, layer):
    seen, todo = set(), [layer]
    while todo:
        here = todo.pop()
        if here in seen:
            continue
        seen.add(here)
        todo.extend(uses.get(here, []))
    return seen


def layer_of(path, roots, layers):
    path = os.path.realpath(path)
    for root in roots:
        if not path.startswith(root + os.sep):
            continue
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        best = None
        for layer in layers:
            if rel.startswith(layer + "/") and (best is None or len(layer) > len(best)):
                best = layer
        return best, rel
    return None, None


def depfile_headers(text):
    # Make syntax: "target: dep dep \<newline> dep"; a space in a name is "\ ".
    body = text.split(":", 1)[1] if ":" in text else ""
    body = body.replace("\\\n", " ").replace("\\ ", "\0")
    return [w.replace("\0", " ") for w in body.split()]


def option(args, flag):
    for i, a in enumerate(args[:-1]):
        if a == flag:
            return args[i + 1]
    return None


def main(argv):
    if len(argv) < 4 or argv[2] != "--":
        sys.stderr.write(__doc__)
        return 2
    rules, command = argv[1], argv[3:]
    status = os.spawnvp(os.P_WAIT, command[0], command)
    if status != 0:
        return status
    depfile, source, output = option(command, "-MF"), option(command, "-c"), option(command, "-o")
    if not depfile or not source:
        return 0
    roots, uses = read_rules(rules)
    layer, source_rel = layer_of(source, roots, uses.keys())
    if layer is None:
        return 0
    allowed = reachable(uses, layer)
    with open(depfile, encoding="utf-8", errors="replace") as f:
        headers = depfile_headers(f.read())
    wrong = []
    for header in headers[1:]:
        other, rel = layer_of(header, roots, uses.keys())
        if other is not None and other not in allowed and (other, rel) not in wrong:
            wrong.append((other, rel))
    if not wrong:
        return 0
    for other, rel in wrong:
        below = ", ".join(uses[layer])
        sys.stderr.write(f"{source_rel}: includes {rel}, of {other}, which {layer} may not use "
                         f"({'it uses ' + below + ' and what they use' if below else 'it uses nothing'})\n")
    for f in (output, depfile):
        if f and os.path.exists(f):
            os.remove(f)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Fails, naming file and line, on an #include that runs against the layers.

usage: check_layers.py ROOT TABLE

Reads every quoted #include of the .h and .cpp files under the layer folders of
TABLE (see cmake/layers.txt), resolves it the way the build does (beside the
file, from ROOT, from ROOT/source) and checks that the included file belongs to
the same layer, to a layer the including one may use or to a header it names.
Includes that resolve to no file of the tree (system headers) are not checked.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_table(path):
    """The layers as [(name, folder, uses)]."""
    layers = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "layer" and len(words) >= 3 and (len(words) == 3 or words[3] == "uses"):
                layers.append((words[1], words[2].rstrip("/"), words[4:]))
            else:
                raise SystemExit(f"{path}:{number}: cannot read '{line.strip()}'")
    names = {name for name, _, _ in layers}
    for name, _, uses in layers:
        for use in uses:
            if "/" not in use and use not in names:
                raise SystemExit(f"{path}: layer {name} uses unknown layer {use}")
    return layers


def allowed_uses(layers):
    """For each layer, the set of layer names and header paths it may include."""
    direct = {name: uses for name, _, uses in layers}
    result = {}
    for name in direct:
        allowed, todo = {name}, [name]
        while todo:
            for use in direct[todo.pop()]:
                if "/" in use or use in allowed:
                    continue
                allowed.add(use)
                todo.append(use)
        allowed.update(use for use in direct[name] if "/" in use)
        result[name] = allowed
    return result


def layer_of(path, layers):
    """The layer whose folder holds path (relative to the root), or None."""
    best = None
    for name, folder, _ in layers:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best[1])):
            best = (name, folder)
    return best[0] if best else None


def resolve(root, including, header):
    for base in (os.path.dirname(including), "", "source"):
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def sources(root, layers):
    for _, folder, _ in layers:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(directory, name), root)


def check(root, table_path):
    layers = read_table(table_path)
    allowed = allowed_uses(layers)
    findings = []
    for path in sorted(set(sources(root, layers))):
        layer = layer_of(path, layers)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, path, match.group(1))
                if target is None:
                    continue
                target_layer = layer_of(target, layers)
                if target_layer is None or target_layer in allowed[layer] or target in allowed[layer]:
                    continue
                findings.append(f"{path}:{number}: {layer} may not include {match.group(1)} ({target_layer})")
    return findings


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    if not os.path.isdir(argv[1]):
        print(f"check_layers: {argv[1]} is not a folder", file=sys.stderr)
        return 2
    try:
        findings = check(argv[1], argv[2])
    except OSError as error:
        print(f"check_layers: {error}", file=sys.stderr)
        return 2
    for finding in findings:
        print(finding, file=sys.stderr)
    if findings:
        print(f"layer check: {len(findings)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

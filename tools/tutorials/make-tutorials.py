#!/usr/bin/env python3
"""Writes the tutorial scenes of data/tutorials with the built program.

  tools/tutorials/make-tutorials.py [--orvane build/apps/orvane/orvane] [--out data/tutorials]

cornell-box.orvscene is the built-in Cornell box; window-room.orvscene is a
room of ours, written here as an .obj file (Y up, millimetres, open at the
front like the Cornell box): daylight through a window in the left wall, a
table, a sofa and a bookshelf. Each is stored by `orvane solve --save-scene`
with the program's defaults, so a tutorial carries the settings it is solved
with.
"""

import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# name: (diffuse colour, emission or None)
MATERIALS = {
    "Wall": ((0.78, 0.76, 0.70), None),
    "Ceiling": ((0.85, 0.85, 0.85), None),
    "Floor": ((0.55, 0.40, 0.25), None),
    "Wood": ((0.50, 0.32, 0.18), None),
    "Sofa": ((0.20, 0.30, 0.60), None),
    "Shelf": ((0.62, 0.52, 0.36), None),
    "Daylight": ((0.80, 0.80, 0.80), (6.0, 6.6, 7.6)),
}

W, H, D = 4000.0, 2700.0, 5000.0  # room: x 0..W, y 0..H, z -D..0 (open at z = 0)
WIN_Z0, WIN_Z1, WIN_Y0, WIN_Y1 = -3600.0, -1400.0, 900.0, 2200.0  # the window in the left wall


class Obj:
    def __init__(self):
        self.lines = ["# Orvane tutorial: a room lit by daylight through a window", "mtllib window-room.mtl"]
        self.count = 0

    def quad(self, group, material, corners):
        """One face; corners counter-clockwise seen from the side it faces."""
        self.lines.append(f"o {group}")
        self.lines.append(f"usemtl {material}")
        self.add(corners)

    def add(self, corners):
        for x, y, z in corners:
            self.lines.append(f"v {x:g} {y:g} {z:g}")
        n = len(corners)
        self.lines.append("f " + " ".join(str(self.count + i + 1) for i in range(n)))
        self.count += n

    def box(self, group, material, lo, hi):
        """A closed box facing outwards."""
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        self.lines.append(f"o {group}")
        self.lines.append(f"usemtl {material}")
        self.add([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)])  # front (+z)
        self.add([(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)])  # back (-z)
        self.add([(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)])  # left (-x)
        self.add([(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)])  # right (+x)
        self.add([(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)])  # top (+y)
        self.add([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)])  # bottom (-y)


def left_wall_part(obj, name, y0, y1, z0, z1):
    # Faces +x, into the room.
    obj.quad(name, "Wall", [(0, y0, z1), (0, y0, z0), (0, y1, z0), (0, y1, z1)])


def window_room():
    obj = Obj()
    obj.quad("Floor", "Floor", [(0, 0, 0), (W, 0, 0), (W, 0, -D), (0, 0, -D)])
    obj.quad("Ceiling", "Ceiling", [(0, H, -D), (W, H, -D), (W, H, 0), (0, H, 0)])
    obj.quad("BackWall", "Wall", [(0, 0, -D), (W, 0, -D), (W, H, -D), (0, H, -D)])
    obj.quad("RightWall", "Wall", [(W, 0, -D), (W, 0, 0), (W, H, 0), (W, H, -D)])
    # The left wall around its window opening.
    left_wall_part(obj, "LeftWallFront", 0, H, WIN_Z1, 0)
    left_wall_part(obj, "LeftWallBack", 0, H, -D, WIN_Z0)
    left_wall_part(obj, "LeftWallBelow", 0, WIN_Y0, WIN_Z0, WIN_Z1)
    left_wall_part(obj, "LeftWallAbove", WIN_Y1, H, WIN_Z0, WIN_Z1)
    # The sky seen through the window: an emitting pane just outside it.
    x = -20.0
    obj.quad("Window", "Daylight", [(x, WIN_Y0, WIN_Z1), (x, WIN_Y0, WIN_Z0), (x, WIN_Y1, WIN_Z0), (x, WIN_Y1, WIN_Z1)])
    # A table of a top and four legs, a sofa against the back wall, a bookshelf on the right.
    tx0, tx1, tz0, tz1, top = 1300.0, 2700.0, -2900.0, -2100.0, 740.0
    obj.box("TableTop", "Wood", (tx0, top, tz0), (tx1, top + 40, tz1))
    for i, (lx, lz) in enumerate([(tx0 + 40, tz0 + 40), (tx1 - 100, tz0 + 40), (tx0 + 40, tz1 - 100),
                                  (tx1 - 100, tz1 - 100)]):
        obj.box(f"TableLeg{i + 1}", "Wood", (lx, 0, lz), (lx + 60, top, lz + 60))
    obj.box("SofaSeat", "Sofa", (1000.0, 0, -D + 100), (3000.0, 450, -D + 950))
    obj.box("SofaBack", "Sofa", (1000.0, 450, -D + 100), (3000.0, 900, -D + 350))
    obj.box("Bookshelf", "Shelf", (W - 450, 0, -2600.0), (W - 50, 2000, -1400.0))
    return "\n".join(obj.lines) + "\n"


def materials():
    lines = ["# Orvane tutorial: the window room's materials"]
    for name, (kd, ke) in MATERIALS.items():
        lines += [f"newmtl {name}", "Kd %g %g %g" % kd]
        if ke:
            lines.append("Ke %g %g %g" % ke)
    return "\n".join(lines) + "\n"


def save_scene(orvane, scene, out):
    command = [orvane, "solve", "--quiet", "--save-scene", out] + ([scene] if scene else [])
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    print(f"wrote {out}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--orvane", default=os.path.join(ROOT, "build", "apps", "orvane", "orvane"))
    parser.add_argument("--out", default=os.path.join(ROOT, "data", "tutorials"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    save_scene(args.orvane, None, os.path.join(args.out, "cornell-box.orvscene"))
    with tempfile.TemporaryDirectory() as folder:
        obj = os.path.join(folder, "window-room.obj")
        with open(obj, "w", encoding="ascii") as f:
            f.write(window_room())
        with open(os.path.join(folder, "window-room.mtl"), "w", encoding="ascii") as f:
            f.write(materials())
        save_scene(args.orvane, obj, os.path.join(args.out, "window-room.orvscene"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

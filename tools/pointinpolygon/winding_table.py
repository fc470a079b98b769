#!/usr/bin/env python3
"""Writes the table that checks the map's point-in-polygon test against a second algorithm.

The map votes with several ray casts; this counts the winding number of the outline around
the point, exactly, on integers. Every point lies inside the outline's bounding box and at
least 3 units from every edge, where both answers must agree.

    python3 tools/pointinpolygon/winding_table.py > tests/fixtures/polygons/winding-table.txt

Output lines: "polygon <name> <x0> <y0> <x1> <y1> ..." then one "point <x> <y> <0|1>" per
point (1 inside), for the polygon above them.
"""
import math
import random

POLYGONS = {
    # The triangle of the hit test's examples, in screen pixels.
    "triangle": [(100, 100), (400, 150), (200, 380)],
    "square": [(0, 0), (1000, 0), (1000, 1000), (0, 1000)],
    "hexagon": [(300, 0), (600, 120), (640, 420), (320, 600), (20, 460), (0, 150)],
    # Concave outlines: an L, a comb with three teeth, a star and a spiral-like hook.
    "l-shape": [(0, 0), (600, 0), (600, 200), (200, 200), (200, 700), (0, 700)],
    "comb": [(0, 0), (700, 0), (700, 500), (600, 500), (600, 120), (450, 120), (450, 500),
             (350, 500), (350, 120), (200, 120), (200, 500), (100, 500), (100, 120), (0, 120)],
    "star": [(round(500 + (480 if k % 2 == 0 else 190) * math.cos(math.pi * k / 7)),
              round(500 + (480 if k % 2 == 0 else 190) * math.sin(math.pi * k / 7)))
             for k in range(14)],
    "hook": [(0, 0), (800, 0), (800, 800), (200, 800), (200, 400), (500, 400), (500, 550),
             (350, 550), (350, 650), (650, 650), (650, 150), (150, 150), (150, 900), (0, 900)],
    # Clockwise on the screen's downward y, like an outline projected from north up.
    "taxiway-bend": [(1200, 300), (1200, 380), (700, 380), (620, 460), (620, 780), (540, 780),
                     (540, 430), (660, 300)],
}

POINTS_PER_POLYGON = 60
MIN_EDGE_DISTANCE = 3.0


def winding_number(poly, p):
    """Sum of signed crossings of the upward and downward edges to the right of p."""
    wn = 0
    px, py = p
    n = len(poly)
    for i in range(n):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
        side = (x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)  # > 0: p left of the edge
        if y0 <= py < y1 and side > 0:
            wn += 1
        elif y1 <= py < y0 and side < 0:
            wn -= 1
    return wn


def edge_distance(poly, p):
    px, py = p
    best = float("inf")
    n = len(poly)
    for i in range(n):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / float(dx * dx + dy * dy)))
        best = min(best, math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)))
    return best


def main():
    rng = random.Random(61)
    print("# python3 tools/pointinpolygon/winding_table.py > "
          "tests/fixtures/polygons/winding-table.txt")
    for name, poly in POLYGONS.items():
        print("polygon " + name + " " + " ".join("%d %d" % v for v in poly))
        xs = [v[0] for v in poly]
        ys = [v[1] for v in poly]
        written = 0
        while written < POINTS_PER_POLYGON:
            p = (rng.randint(min(xs), max(xs)), rng.randint(min(ys), max(ys)))
            if edge_distance(poly, p) < MIN_EDGE_DISTANCE:
                continue
            wn = winding_number(poly, p)
            # Half the points of each polygon inside, half outside, where the box allows it.
            want_inside = written % 2 == 0
            if (wn != 0) != want_inside and rng.random() < 0.9:
                continue
            print("point %d %d %d" % (p[0], p[1], 1 if wn != 0 else 0))
            written += 1


if __name__ == "__main__":
    main()

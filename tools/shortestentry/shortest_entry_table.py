#!/usr/bin/env python3
"""Writes the table that checks the holding's and approaches' shortest entry path.

For each start state (east and north metres from the fix, start course) and each fix course the
table gives the length of the shortest path made of a turn, a straight line and a turn (each
turn right or left, at one radius) that ends on the fix flying the fix course. It is worked out
here from the headings of the tangent lines, not from tangent points as the program does it.

    python3 tools/shortestentry/shortest_entry_table.py > tests/fixtures/entry/shortest-entry.txt

Output lines: "<speed kt> <rate deg/s> <east m> <north m> <start course> <fix course> <length m>".
"""
import math

TWO_PI = 2.0 * math.pi

# (ground speed in knots, turn rate in degrees per second): the legs' standard values, and a
# slow aircraft turning at the standard rate.
SPEEDS = [(120.0, 2.5), (90.0, 3.0)]
EASTS = [-6000.0, -2500.0, -700.0, 0.0, 900.0, 3100.0, 7000.0]
NORTHS = [-6500.0, -1800.0, 0.0, 1300.0, 5200.0]
START_COURSES = [0.0, 45.0, 135.0, 200.0, 290.0]
FIX_COURSES = [0.0, 250.0]


def radius(speed, rate):
    return speed * 1852.0 / 3600.0 / math.radians(rate)


def right_of(heading):
    """Unit vector to the right of a compass heading (x east, y north)."""
    return (math.cos(heading), -math.sin(heading))


def centre(x, y, heading, r, right):
    rx, ry = right_of(heading)
    side = r if right else -r
    return (x + side * rx, y + side * ry)


def turned(from_heading, to_heading, right):
    """Angle turned from one heading to the other in the turn's direction, 0..2pi."""
    delta = (to_heading - from_heading) if right else (from_heading - to_heading)
    return delta % TWO_PI


def path_length(start, fix, r, first_right, second_right):
    """Length of the turn-line-turn path of the given turn directions, None if there is none."""
    (x0, y0, h0), (x1, y1, h1) = start, fix
    s = centre(x0, y0, h0, r, first_right)
    g = centre(x1, y1, h1, r, second_right)
    dx, dy = g[0] - s[0], g[1] - s[1]
    d = math.hypot(dx, dy)
    if d < 1e-6:
        return None
    bearing = math.atan2(dx, dy)
    if first_right == second_right:
        line = d
        heading = bearing
    else:
        if d <= 2.0 * r:
            return None
        line = math.sqrt(d * d - 4.0 * r * r)
        # The line runs from one side of the pair to the other: the centre-to-centre bearing is
        # off its heading by atan(2r / line), towards the second circle's side.
        offset = math.atan2(2.0 * r, line)
        heading = bearing + offset if first_right else bearing - offset
    return (r * turned(h0, heading, first_right) + line +
            r * turned(heading, h1, second_right))


def shortest(start, fix, r):
    lengths = [path_length(start, fix, r, a, b) for a in (True, False) for b in (True, False)]
    lengths = [x for x in lengths if x is not None]
    return min(lengths) if lengths else None


def main():
    print("# python3 tools/shortestentry/shortest_entry_table.py > "
          "tests/fixtures/entry/shortest-entry.txt")
    for speed, rate in SPEEDS:
        r = radius(speed, rate)
        for east in EASTS:
            for north in NORTHS:
                if east == 0.0 and north == 0.0:
                    continue
                for c0 in START_COURSES:
                    for c1 in FIX_COURSES:
                        length = shortest((east, north, math.radians(c0)),
                                          (0.0, 0.0, math.radians(c1)), r)
                        if length is None:
                            continue
                        print("%g %g %g %g %g %g %.3f" % (speed, rate, east, north, c0, c1, length))


if __name__ == "__main__":
    main()

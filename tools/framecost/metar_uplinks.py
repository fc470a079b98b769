#!/usr/bin/env python3
"""Writes a dump978 capture of FIS-B uplinks that carry one METAR for each airport of the chart
that airport_chart.sh writes with the same count (identifiers XAAA, XAAB, ...), for
framecost.sh --weather. The reports mix the symbol's parts: cloud covers with ceilings, rain,
snow, fog, thunderstorms, day and night, calm and every wind barb.
  tools/framecost/metar_uplinks.py [count 500] > capture.txt
"""
import sys

# The DLAC alphabet of FIS-B text: letters 1-26, tab 28, line feed 30, blank 32, and the
# characters 33-63 as themselves.
DLAC = {c: i + 1 for i, c in enumerate('ABCDEFGHIJKLMNOPQRSTUVWXYZ')}
DLAC.update({'\t': 28, '\n': 30, ' ': 32})
DLAC.update({chr(c): c for c in range(33, 64)})

PAYLOAD = 432  # bytes of a UAT uplink payload


def ident(i):
    return 'X' + chr(65 + i // 676 % 26) + chr(65 + i // 26 % 26) + chr(65 + i % 26)


def bits(fields):
    """Packs (value, width) pairs most significant bit first into whole bytes."""
    acc, n = 0, 0
    for value, width in fields:
        acc = (acc << width) | (value & ((1 << width) - 1))
        n += width
    pad = (-n) % 8
    return (acc << pad).to_bytes((n + pad) // 8, 'big')


def text_frame(text):
    # Application data: a 4-byte header (no flags, product 413 generic text, time 04:10), then
    # the DLAC text.
    apdu = bits([(0, 3), (413, 11), (0, 1), (0, 2), (4, 5), (10, 6), (0, 4)])
    apdu += bits([(DLAC[c], 6) for c in text])
    # Information frame header: 9-bit length, 3 reserved bits, type 0 (application data).
    return bits([(len(apdu), 9), (0, 3), (0, 4)]) + apdu


def uplink(frames, latitude=47.5, longitude=11.25):
    header = bits([(int(latitude / 360 * (1 << 24)), 23), (int(longitude / 360 * (1 << 24)), 24),
                   (1, 1), (1, 1), (0, 1), (1, 1), (7, 5), (3, 4), (0, 4)])
    body = header + b''.join(frames)
    return body + bytes(PAYLOAD - len(body))


WEATHER = ['', '-RA', '+SHRA', 'FZRA', '-SN', '+TSRA', 'BR', 'FG', '']
CLOUDS = ['CAVOK', 'FEW040', 'SCT025 BKN080', 'BKN012 OVC030', 'OVC006', 'NSC', 'FEW250']


def metar(i):
    hour = (i * 7) % 24
    wind = '00000KT' if i % 11 == 0 else '%03d%02dKT' % ((i * 37) % 36 * 10 + 10, (i * 3) % 70)
    visibility = '0300' if WEATHER[i % len(WEATHER)] == 'FG' else '9999'
    return 'METAR %s %02d%02d%02dZ %s %s %s %s 12/08 Q1013=' % (
        ident(i), 12, hour, 20, wind, visibility, WEATHER[i % len(WEATHER)],
        CLOUDS[i % len(CLOUDS)])


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 500
    frames = []
    used = 8
    for i in range(count):
        frame = text_frame(' '.join(metar(i).split()) + '\n')
        if used + len(frame) > PAYLOAD:
            print('+' + uplink(frames).hex() + ';')
            frames, used = [], 8
        frames.append(frame)
        used += len(frame)
    if frames:
        print('+' + uplink(frames).hex() + ';')


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Writes the sample save files resources/samples/*.mls from the shipped dish master.

A save file is a profile (INI) file in CP932 with CR LF. Each served dish carries every value
of its dish as CookMaster.txt holds it (servings and nutrients before the portion ratio), so
run make_cookmaster.py first. The nutrient targets (TargetNuts1-14) are not written: loading a
sample recomputes them from NutsMaster.txt for the person, which keeps the samples right when
the target table changes.

Run by hand: python3 tools/defaultdata/make_samples.py
"""

import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from textfile import DEFAULTS, RESOURCES, shortest, write_cp932  # noqa: E402


def load_cooks():
    cooks = {}
    with open(os.path.join(DEFAULTS, 'CookMaster.txt'), 'rb') as f:
        for line in f.read().decode('cp932').split('\r\n'):
            if not line or line.startswith('#'):
                continue
            fields = line.split('\t')
            cooks[int(fields[0])] = fields
    return cooks


def load_comments():
    """Message code -> text of comments.txt, for the sample advice."""
    comments, code = {}, None
    with open(os.path.join(DEFAULTS, 'comments.txt'), encoding='utf-8') as f:
        for line in f.read().splitlines():
            if line.startswith('#'):
                continue
            if line.startswith('@'):
                code = int(line.split()[1])
                comments[code] = []
            elif code is not None:
                comments[code].append(line)
    return {c: '\r\n'.join(t).rstrip('\r\n') for c, t in comments.items()}


# Each sample: interview fields, days of (breakfast, lunch, dinner) as [(dish code, ratio)],
# and the advice of the overall result tab as comment codes.
SAMPLES = [
    ('sample_woman40.mls', {
        'Name': '見本 花子', 'BirthDay': '1985/06/15', 'Gender': 2, 'Height': '160', 'Weight': '50',
        'Circum': '72', 'Pregnant': 0, 'Milk': 0, 'AL': 2,
    }, [
        ([(1021, 1), (3201, 1), (2110, 1), (4001, 1)],
         [(1002, 1), (3101, 1), (2001, 1), (2402, 1)],
         [(1002, 1), (3001, 1), (2101, 1), (2204, 1), (5001, 1)]),
        ([(1002, 1), (3302, 1), (2403, 1), (4011, 1), (5005, 1)],
         [(6104, 1)],
         [(1002, 1), (3303, 1), (2201, 1), (2408, 1)]),
    ], [301, 601]),
    ('sample_man65.mls', {
        'Name': '見本 太郎', 'BirthDay': '1960/04/10', 'Gender': 1, 'Height': '168', 'Weight': '66',
        'Circum': '86', 'Pregnant': 0, 'Milk': 0, 'AL': 2,
    }, [
        ([(1002, 1), (3203, 1), (2001, 1), (2401, 1), (4011, 1)],
         [(1043, 1)],
         [(1003, 0.75), (3104, 1), (2202, 1), (2409, 1), (5003, 1)]),
        ([(1023, 1), (3204, 1), (2101, 1), (4001, 1)],
         [(6002, 1), (2009, 1)],
         [(1002, 1), (3304, 1), (2302, 1), (2405, 1)]),
    ], [702, 1201]),
    ('sample_pregnant.mls', {
        'Name': '見本 由美', 'BirthDay': '1995/09/01', 'Gender': 2, 'Height': '158', 'Weight': '55',
        'Circum': '', 'Pregnant': 2, 'Milk': 0, 'AL': 2,
    }, [
        ([(1002, 1), (3307, 1), (2010, 1), (2408, 1), (4001, 1)],
         [(6002, 1), (2101, 1), (5012, 1)],
         [(1002, 1), (3109, 1), (3301, 1), (2201, 1), (4011, 1), (5005, 1)]),
    ], [1102, 1104]),
]


def normal_weight(height):
    # The interview's standard weight: (height in m)^2 x 22, shown with one decimal.
    h = float(height) / 100
    return f'{h * h * 22:.1f}'


def sample_lines(person, days, advice, cooks, comments):
    lines = ['[Interview]']
    order = ['Name', 'BirthDay', 'Gender', 'Height', 'Weight', 'NormalWeight', 'Circum', 'Pregnant',
             'Milk', 'Invation', 'Calc', 'AL', 'AF', 'SF', 'METs']
    values = dict(person, NormalWeight=normal_weight(person['Height']), Invation=0, Calc=0,
                  AF='1.5', SF='1.0', METs='1.00')
    lines += [f'{k}={values[k]}' for k in order]
    # Header row and the empty entry row only: no activities are recorded.
    lines += ['', '[InterviewMETs]', 'RowCount=2', '', '[MainForm]', f'Days.Count={len(days)}']
    for d, meals in enumerate(days):
        for m, meal in enumerate(meals, 1):
            p = f'Days{d}.Menu{m}'
            lines.append(f'{p}.Count={len(meal)}')
            for k, (code, ratio) in enumerate(meal):
                f = cooks[code]
                q = f'{p}.Cook{k}'
                lines += [f'{q}.CookCd={f[0]}', f'{q}.CookName={f[1]}', f'{q}.Ratio={shortest(ratio)}',
                          f'{q}.ClassCd={f[2]}', f'{q}.DivisionCd={f[3]}']
                lines += [f'{q}.Svs{i}={f[3 + i]}' for i in range(1, 6)]
                lines += [f'{q}.Nutritions{i}={f[8 + i]}' for i in range(1, 15)]
    text = '\r\n\r\n'.join(comments[c] for c in advice)
    lines += ['', '[ResultForm]', 'Advice=' + base64.b64encode(text.encode('cp932')).decode('ascii')]
    return lines


def main():
    cooks = load_cooks()
    comments = load_comments()
    for name, person, days, advice in SAMPLES:
        write_cp932(os.path.join(RESOURCES, 'samples', name), sample_lines(person, days, advice, cooks, comments))
    print(f'{len(SAMPLES)} samples')


if __name__ == '__main__':
    main()

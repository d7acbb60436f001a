#!/usr/bin/env python3
"""Compares the nutrient-target table with the reference, person by person.

The expected targets are computed here from the reference's tables in their own shape (a value
per age band and sex, additions per life stage, the energy-share rules), not from the rows of
make_nutsmaster.py, so an edit of the table that breaks a cell is caught whatever row it is in.
The actual targets come from the program itself: targetprobe reads the table with the program's
reader and runs Calculate for each person.

The grid: every age band at its first day and its last moment (band start and the next band's
start less 0.0001 year), both sexes, every activity level the band offers (none for the bands
without an energy figure); for women from 10 years also every life stage: each pregnancy term,
lactation, and each term together with lactation.

Run: python3 tools/defaultdata/check_targets.py --probe build/release/bin/targetprobe [NutsMaster.txt]
"""

import argparse
from decimal import Decimal as D
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from textfile import RESOURCES  # noqa: E402

NAMES = ['エネルギー', 'たんぱく質', '脂質', '炭水化物', 'カリウム', 'カルシウム', '鉄', 'ビタミンA',
         'ビタミンB1', 'ビタミンB2', 'ビタミンC', 'コレステロール', '食物繊維', '食塩相当量']

# Age bands by their first age in years: 0-5 months, 6-8 months, 9-11 months, then years.
BANDS = [D('0'), D('0.5'), D('0.75'), D(1), D(3), D(6), D(8), D(10), D(12), D(15), D(18), D(30), D(50),
         D(65), D(75)]
LAST_AGE = D(99)


def by_band(*cells):
    """A column of the reference, one cell per band from 0-5 months on; None = no figure."""
    assert len(cells) == len(BANDS)
    return dict(zip(BANDS, cells))


# 推定エネルギー必要量 (kcal/日) per level 1 低い, 2 ふつう, 3 高い; None where the level does not exist.
ENERGY = {
    1: [by_band(None, None, None, None, None, 1350, 1600, 1950, 2300, 2500, 2250, 2350, 2250, 2100, 1850),
        by_band(None, 650, None, 950, 1300, 1550, 1850, 2250, 2600, 2850, 2600, 2750, 2650, 2350, 2250),
        by_band(None, None, None, None, None, 1750, 2100, 2500, 2900, 3150, 3000, 3150, 3000, 2650, None)],
    2: [by_band(None, None, None, None, None, 1250, 1500, 1850, 2150, 2050, 1700, 1750, 1700, 1650, 1450),
        by_band(None, 600, None, 900, 1250, 1450, 1700, 2100, 2400, 2300, 1950, 2050, 1950, 1850, 1750),
        by_band(None, None, None, None, None, 1650, 1900, 2350, 2700, 2550, 2250, 2350, 2250, 2050, None)],
}
# たんぱく質 推奨量 (g/日) and the lower end of the energy-share goal (%E).
PROTEIN = {
    1: by_band(None, None, None, 20, 25, 30, 40, 45, 60, 65, 65, 65, 65, 60, 60),
    2: by_band(None, None, None, 20, 25, 30, 40, 50, 55, 55, 50, 50, 50, 50, 50),
}
PROTEIN_SHARE = by_band(None, None, None, 13, 13, 13, 13, 13, 13, 13, 13, 13, 14, 15, 15)
# 脂質 (%E): the middle of the goal 20-30 from one year, adequate intakes for infants.
FAT_SHARE = by_band(50, 40, 40, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25)
# 炭水化物 (%E): the middle of the goal 50-65, every band from one year.
CARBOHYDRATE_SHARE = by_band(None, None, None, D('57.5'), D('57.5'), D('57.5'), D('57.5'), D('57.5'),
                             D('57.5'), D('57.5'), D('57.5'), D('57.5'), D('57.5'), D('57.5'), D('57.5'))
# カリウム: 目標量 from 3 years, 目安量 for 1-2 (no 目標量 there).
POTASSIUM = {
    1: by_band(None, None, None, 900, 1600, 1800, 2000, 2200, 2600, 3000, 3000, 3000, 3000, 3000, 3000),
    2: by_band(None, None, None, 800, 1400, 1600, 1800, 2000, 2400, 2600, 2600, 2600, 2600, 2600, 2600),
}
CALCIUM = {
    1: by_band(None, None, None, 450, 600, 600, 650, 700, 1000, 800, 800, 750, 750, 750, 750),
    2: by_band(None, None, None, 400, 550, 550, 750, 750, 800, 650, 650, 650, 650, 650, 600),
}
# 鉄 推奨量 (0-5 months 目安量): men; women without and with menstruation.
IRON_MEN = by_band(D('0.5'), D('4.5'), D('4.5'), D('4.0'), D('5.0'), D('6.0'), D('7.5'), D('9.5'), D('9.0'),
                   D('9.0'), D('7.0'), D('7.5'), D('7.0'), D('7.0'), D('6.5'))
IRON_WOMEN = by_band(D('0.5'), D('4.5'), D('4.5'), D('4.0'), D('5.0'), D('6.0'), D('8.0'), D('9.0'), D('8.0'),
                     D('6.5'), D('6.0'), D('6.0'), D('6.0'), D('6.0'), D('5.5'))
IRON_MENSES = by_band(None, None, None, None, None, None, None, D('12.5'), D('12.5'), D('11.0'), D('10.0'),
                      D('10.5'), D('10.5'), None, None)
# The interview does not ask about menstruation: women 10-49 get the 月経あり value.
MENSES_UNTIL = D(50)
VITAMIN_A = {
    1: by_band(None, None, None, 400, 500, 500, 500, 600, 800, 900, 850, 900, 900, 850, 800),
    2: by_band(None, None, None, 350, 500, 500, 500, 600, 700, 650, 650, 700, 700, 700, 650),
}
VITAMIN_B1 = {
    1: by_band(*[None] * 5, *map(D, ['0.7', '0.8', '0.9', '1.1', '1.2', '1.1', '1.2', '1.1', '1.0', '1.0'])),
    2: by_band(*[None] * 5, *map(D, ['0.6', '0.7', '0.9', '1.0', '1.0', '0.8', '0.9', '0.8', '0.8', '0.7'])),
}
VITAMIN_B2 = {
    1: by_band(*[None] * 5, *map(D, ['0.9', '1.1', '1.4', '1.6', '1.7', '1.6', '1.7', '1.6', '1.4', '1.4'])),
    2: by_band(*[None] * 5, *map(D, ['0.9', '1.0', '1.3', '1.4', '1.4', '1.2', '1.2', '1.2', '1.1', '1.1'])),
}
VITAMIN_C = {
    1: by_band(None, None, None, 35, 40, 50, 60, 70, 90, 100, 100, 100, 100, 100, 100),
    2: by_band(None, None, None, 35, 40, 50, 60, 70, 90, 100, 100, 100, 100, 100, 100),
}
FIBRE = {
    1: by_band(None, None, None, None, 8, 10, 11, 13, 17, 19, 20, 22, 22, 21, 20),
    2: by_band(None, None, None, None, 8, 9, 11, 13, 16, 18, 18, 18, 18, 18, 17),
}
SALT = {
    1: by_band(None, None, None, D('3.0'), D('3.5'), D('4.5'), D('5.0'), D('6.0'), D('7.0'), D('7.5'), D('7.5'),
               D('7.5'), D('7.5'), D('7.5'), D('7.5')),
    2: by_band(None, None, None, D('2.5'), D('3.5'), D('4.5'), D('5.0'), D('6.0'), D('6.5'), D('6.5'), D('6.5'),
               D('6.5'), D('6.5'), D('6.5'), D('6.5')),
}

# Additions of the life stages: pregnancy terms 1..3 and lactation. Iron's are added to the
# woman's value without menstruation; fibre (18以上) and potassium (2600以上) under lactation are
# values of their own, the 授乳婦 row's, whatever the age band gives.
PREGNANCY = {
    'energy': [50, 250, 450], 'protein': [0, 5, 25], 'protein_share': [13, 13, 15],
    'iron': [D('2.5'), D('8.5'), D('8.5')], 'vitamin_a': [0, 0, 80], 'vitamin_c': [10, 10, 10],
}
LACTATION = {
    'energy': 350, 'protein': 20, 'protein_share': 15, 'iron': D('2.0'), 'vitamin_a': 450,
    'vitamin_b1': D('0.2'), 'vitamin_b2': D('0.6'), 'vitamin_c': 45, 'fibre': 18, 'potassium': 2600,
}


def cell(table, band):
    value = table[band]
    return D(0) if value is None else D(value)


def expected(band, sex, level, pregnancy, lactation):
    """The fourteen targets of one person; each life stage's target is taken alone and the
    larger one kept where pregnancy and lactation both apply."""
    stages = []
    if pregnancy:
        stages.append(('pregnancy', pregnancy))
    if lactation:
        stages.append(('lactation', 1))
    if not stages:
        return targets(band, sex, level, None, None)
    results = [targets(band, sex, level, kind, term) for kind, term in stages]
    return [max(values) for values in zip(*results)]


def targets(band, sex, level, stage, term):
    def add(name):
        if stage == 'pregnancy':
            return D(PREGNANCY.get(name, [0, 0, 0])[term - 1])
        if stage == 'lactation':
            return D(LACTATION.get(name, 0))
        return D(0)

    women = sex == 2
    energy = cell(ENERGY[sex][level - 1], band) if level in (1, 2, 3) else D(0)
    energy += add('energy')
    share = cell(PROTEIN_SHARE, band)
    if stage:
        share = max(share, add('protein_share'))
    protein = cell(PROTEIN[sex], band) + add('protein')
    protein = max(protein, energy * share / 100 / 4) if share else protein
    fat = energy * cell(FAT_SHARE, band) / 100 / 9
    carbohydrate = energy * cell(CARBOHYDRATE_SHARE, band) / 100 / 4
    if not women:
        iron = cell(IRON_MEN, band)
    elif stage:
        iron = cell(IRON_WOMEN, band) + add('iron')
    elif band < MENSES_UNTIL and IRON_MENSES[band] is not None:
        iron = IRON_MENSES[band]
    else:
        iron = cell(IRON_WOMEN, band)
    fibre = cell(FIBRE[sex], band)
    potassium = cell(POTASSIUM[sex], band)
    if stage == 'lactation':
        fibre = D(LACTATION['fibre'])
        potassium = D(LACTATION['potassium'])
    return [
        energy, protein, fat, carbohydrate, potassium, cell(CALCIUM[sex], band), iron,
        cell(VITAMIN_A[sex], band) + add('vitamin_a'), cell(VITAMIN_B1[sex], band) + add('vitamin_b1'),
        cell(VITAMIN_B2[sex], band) + add('vitamin_b2'), cell(VITAMIN_C[sex], band) + add('vitamin_c'),
        D(0), fibre, cell(SALT[sex], band),
    ]


def offered_levels(band, sex):
    return [level for level in (1, 2, 3) if ENERGY[sex][level - 1][band] is not None]


def grid():
    """(age, band, sex, level, pregnancy, lactation) of every person checked."""
    people = []
    for i, band in enumerate(BANDS):
        end = BANDS[i + 1] if i + 1 < len(BANDS) else LAST_AGE
        for age in (band, end - D('0.0001')):
            for sex in (1, 2):
                for level in offered_levels(band, sex) or [-1]:
                    stages = [(0, 0)]
                    if sex == 2 and band >= 10:
                        stages += [(p, 0) for p in (1, 2, 3)] + [(0, 1)] + [(p, 1) for p in (1, 2, 3)]
                    for pregnancy, lactation in stages:
                        people.append((age, band, sex, level, pregnancy, lactation))
    return people


def describe(person):
    age, _, sex, level, pregnancy, lactation = person
    stage = (['', ' 妊娠初期', ' 妊娠中期', ' 妊娠後期'][pregnancy]) + (' 授乳中' if lactation else '')
    return f'{age}歳 {"男" if sex == 1 else "女"} レベル{level}{stage}'


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--probe', required=True, help='the targetprobe program')
    parser.add_argument('table', nargs='?', default=os.path.join(RESOURCES, 'NutsMaster.txt'))
    args = parser.parse_args()

    people = grid()
    feed = ''.join(f'{p[0]} {p[2]} {p[3]} {p[4]} {p[5]}\n' for p in people)
    run = subprocess.run([args.probe, args.table], input=feed.encode(), capture_output=True)
    if run.returncode != 0:
        sys.exit(f'targetprobe failed: {run.stderr.decode(errors="replace").strip()}')
    lines = run.stdout.decode().splitlines()
    if len(lines) != len(people):
        sys.exit(f'targetprobe answered {len(lines)} lines for {len(people)} persons')

    wrong = []
    for person, line in zip(people, lines):
        actual = [D(v) for v in line.split('\t')]
        for n, (want, got) in enumerate(zip(expected(*person[1:]), actual)):
            # The program keeps ten-thousandths; energy shares such as 25 % / 9 do not end.
            if abs(want - got) > D('0.0001'):
                wrong.append(f'{describe(person)}: {NAMES[n]} {got}, 基準では {want.quantize(D("0.0001"))}')
    if wrong:
        print(f'{len(wrong)} target(s) differ from the reference:')
        for w in wrong:
            print('  ' + w)
        sys.exit(1)
    print(f'{len(people)} persons x 14 nutrients agree with the reference')


if __name__ == '__main__':
    main()

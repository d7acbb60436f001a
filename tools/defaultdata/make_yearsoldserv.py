#!/usr/bin/env python3
"""Writes resources/defaults/YearsOldServ.txt, the target servings by energy.

The food balance guide gives daily servings as ranges per energy band:

  band (kcal/day)      主食  副菜  主菜  牛乳・乳製品  果物
  about 1,400-2,000    4-5   5-6*  3-4   2*           2*
  2,200 +/- 200        5-7   5-6   3-5   2            2       (the basic form)
  about 2,400-3,000    6-8*  6-7*  4-6*  2-3*         2-3*

Figures marked * could not be read in the text of any source: they are the working values of
the commonly reproduced chart and must be checked against the guide's chart before release.
The 主食 4-5 and 主菜 3-4 of the lowest band and the whole basic form were read in text.

The diagnosis takes a group as right when the servings eaten equal the target or the target
minus one, so a range one serving wide becomes its upper end as the target. A range two
servings wide (5-7, 3-5, 6-8, 4-6) cannot be one target; its band is split at its middle energy
and the lower half gets the range's middle value, the upper half its upper end. So a person on
2,100 kcal is right with 5-6 servings of 主食 and one on 2,300 kcal with 6-7.

The first row starts at 0 (the lookup takes it for any energy below the second row) and the last
row holds for every energy above it, so the lowest band also serves energies below 1,400 kcal
and the highest band energies above 3,000 kcal; the guide gives no rows there.

Run by hand: python3 tools/defaultdata/make_yearsoldserv.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from textfile import DEFAULTS, write_cp932  # noqa: E402

# (lower bound kcal, 主食, 副菜, 主菜, 牛乳・乳製品, 果物)
ROWS = [
    (0, 5, 6, 4, 2, 2),      # about 1,400-2,000 kcal
    (2000, 6, 6, 4, 2, 2),   # 2,200 +/- 200, lower half
    (2200, 7, 6, 5, 2, 2),   # 2,200 +/- 200, upper half
    (2400, 7, 7, 5, 3, 3),   # about 2,400-3,000, lower half
    (2700, 8, 7, 6, 3, 3),   # about 2,400-3,000, upper half
]


def main():
    energies = [r[0] for r in ROWS]
    assert energies[0] == 0 and energies == sorted(set(energies)), 'rows must start at 0 and ascend'
    # The format wants a TAB after the fifth serving as well.
    lines = ['\t'.join(str(v) for v in row) + '\t' for row in ROWS]
    write_cp932(os.path.join(DEFAULTS, 'YearsOldServ.txt'), lines)
    print(f'{len(ROWS)} energy rows')


if __name__ == '__main__':
    main()

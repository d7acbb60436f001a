#!/usr/bin/env python3
"""Regenerates every shipped default file in dependency order, then runs check.py.

Run by hand after changing any source of this folder, with the program built in build/release
(or MIRUME_BUILD): python3 tools/defaultdata/make_all.py
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
BUILD = os.environ.get('MIRUME_BUILD', os.path.join(ROOT, 'build', 'release'))
DEFAULTS = os.path.join(ROOT, 'resources', 'defaults')
FOODS = os.path.join(ROOT, 'resources', 'foods')

# The dish master's figures are computed by the program's own code (tools/dishgen, built with
# the program), from the recipes and the shipped table, before the samples copy them.
DISHGEN = [os.path.join(BUILD, 'foods', 'dishgen'), 'dishes', os.path.join(FOODS, 'foods-2023.tsv'),
           os.path.join(DEFAULTS, 'RecipeMaster.txt'), os.path.join(DEFAULTS, 'CookMaster.txt'),
           os.path.join(DEFAULTS, 'CookMaster.txt')]
STEPS = [['make_cookmaster.py'], DISHGEN, ['make_yearsoldserv.py'], ['make_commentclass.py'], ['make_nutsmaster.py'],
         ['make_mets.py'], ['make_samples.py'], ['check.py']]

for step in STEPS:
    print(f'--- {os.path.basename(step[0])}')
    command = step if step is DISHGEN else [sys.executable, os.path.join(HERE, step[0])]
    if subprocess.run(command).returncode != 0:
        sys.exit(f'{step[0]} failed (build the program first for dishgen and the check)')

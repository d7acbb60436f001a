#!/usr/bin/env python3
"""Regenerates every shipped default file in dependency order, then runs check.py.

Run by hand after changing any source of this folder: python3 tools/defaultdata/make_all.py
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The samples copy dish values, so the dish master comes before them.
STEPS = ['make_cookmaster.py', 'make_yearsoldserv.py', 'make_commentclass.py', 'make_nutsmaster.py',
         'make_mets.py', 'make_samples.py', 'check.py']

for step in STEPS:
    print(f'--- {step}')
    if subprocess.run([sys.executable, os.path.join(HERE, step)]).returncode != 0:
        sys.exit(f'{step} failed')

#!/usr/bin/env python3
"""Checks the shipped default data and prints a summary; exits non-zero on the first problem.

Checked: every .txt and .mls file decodes as CP932 and ends every line with CR LF; every master
line has its column count and numeric columns; codes are unique; classes and divisions named by
dishes exist; comment classes named by comments exist; the target and METs tables follow their
layout rules; sample menus copy their dishes' values exactly.

Run: python3 tools/defaultdata/check.py [resources folder]   (default: the repository's resources/)
"""

import base64
from decimal import Decimal, InvalidOperation
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import textfile  # noqa: E402

# A folder given on the command line is checked instead, so a broken copy can show that the
# checks catch what they claim to.
RESOURCES = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else textfile.RESOURCES
DEFAULTS = os.path.join(RESOURCES, 'defaults')

problems = []


def problem(where, what):
    problems.append(f'{where}: {what}')


def read_lines(path):
    """Lines of a CP932 file with CR LF line ends, or None (and a problem) when it is not one."""
    name = os.path.relpath(path, RESOURCES)
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError as e:
        problem(name, f'cannot read ({e.strerror})')
        return None
    try:
        text = data.decode('cp932')
    except UnicodeDecodeError as e:
        problem(name, f'not CP932 at byte {e.start}')
        return None
    if not text.endswith('\r\n'):
        problem(name, 'the last line does not end with CR LF')
    body = text[:-2] if text.endswith('\r\n') else text
    lines = body.split('\r\n')
    for i, line in enumerate(lines, 1):
        if '\r' in line or '\n' in line:
            problem(name, f'line {i} has a lone CR or LF')
    return lines


def is_decimal(text):
    try:
        Decimal(text)
        return re.fullmatch(r'-?\d+(\.\d+)?', text) is not None
    except InvalidOperation:
        return False


def is_shortest(text):
    return is_decimal(text) and not (('.' in text and text.endswith('0')) or text.endswith('.'))


def data_lines(lines):
    return [(i, l) for i, l in enumerate(lines, 1) if l and not l.startswith('#')]


def check_classes():
    classes = {}
    divisions = {}
    cl = read_lines(os.path.join(DEFAULTS, 'ClassMaster.txt')) or []
    for i, line in data_lines(cl):
        f = line.split('\t')
        if len(f) != 2 or not f[0].isdigit() or not f[1]:
            problem('ClassMaster.txt', f'line {i}: "code TAB name" expected')
            continue
        if int(f[0]) in classes:
            problem('ClassMaster.txt', f'line {i}: class {f[0]} repeated')
        classes[int(f[0])] = f[1]
    dl = read_lines(os.path.join(DEFAULTS, 'DivisionMaster.txt')) or []
    for i, line in data_lines(dl):
        f = line.split('\t')
        if len(f) != 3 or not f[0].isdigit() or not f[1].isdigit() or not f[2]:
            problem('DivisionMaster.txt', f'line {i}: "class TAB division TAB name" expected')
            continue
        key = (int(f[0]), int(f[1]))
        if key[0] not in classes:
            problem('DivisionMaster.txt', f'line {i}: class {key[0]} is not in ClassMaster.txt')
        if key[1] == 0 or key in divisions:
            problem('DivisionMaster.txt', f'line {i}: division {key} is 0 or repeated')
        divisions[key] = f[2]
    return classes, divisions


def check_cooks(divisions):
    cooks = {}
    lines = read_lines(os.path.join(DEFAULTS, 'CookMaster.txt')) or []
    for i, line in data_lines(lines):
        f = line.split('\t')
        where = f'CookMaster.txt line {i}'
        if len(f) != 23:
            problem(where, f'23 columns expected, {len(f)} found')
            continue
        if not f[0].isdigit() or int(f[0]) in cooks:
            problem(where, f'dish code {f[0]} is not a number or repeated')
        if not f[1]:
            problem(where, 'empty dish name')
        if not (f[2].isdigit() and f[3].isdigit()) or (int(f[2]), int(f[3])) not in divisions:
            problem(where, f'class {f[2]} division {f[3]} is not in the class masters')
        for j, v in enumerate(f[4:], 5):
            if not is_shortest(v) or Decimal(v) < 0:
                problem(where, f'column {j} "{v}" is not a non-negative number in shortest form')
        if f[0].isdigit():
            cooks[int(f[0])] = f
    return cooks


# Energy against 4 kcal/g protein and carbohydrate, 9 kcal/g fat: the table's energy comes from
# finer factors (and alcohol, organic acids), so a dish may stray, but not many dishes far.
ENERGY_TOLERANCE = Decimal('0.25')
ENERGY_SHARE_REQUIRED = Decimal('0.95')
# Names of dishes that are never eaten unsalted.
SALTED = ('おにぎり', '汁', 'スープ')


def check_dish_values(cooks):
    """Energy consistency, salted dishes and servings proportional to the amount; returns the
    number of dishes whose energy is within the tolerance."""
    within = 0
    for code, f in sorted(cooks.items()):
        try:
            energy, protein, fat, carbohydrate = (Decimal(v) for v in f[9:13])
            salt = Decimal(f[22])
        except (InvalidOperation, IndexError):
            continue
        atwater = 4 * protein + 9 * fat + 4 * carbohydrate
        if energy > 0 and abs(energy - atwater) <= ENERGY_TOLERANCE * energy:
            within += 1
        if any(word in f[1] for word in SALTED) and salt <= 0:
            problem('CookMaster.txt', f'dish {code} {f[1]} has no salt')
    if cooks and Decimal(within) < ENERGY_SHARE_REQUIRED * len(cooks):
        problem('CookMaster.txt', f'only {within} of {len(cooks)} dishes have an energy within 25 % of 4P+9F+4C')

    # Every dish is what its recipe gives, servings by the guide's rules, as the program computes
    # it: the program's own check on a copy of the shipped masters.
    pairs = check_recipes()
    return within, pairs


def check_recipes():
    """Runs `mirume dishes --check` on the shipped masters; returns the number of dishes listed."""
    import shutil
    import subprocess
    import tempfile
    binary = os.environ.get('MIRUME_BINARY', os.path.join(textfile.ROOT, 'build', 'release', 'bin', 'mirume'))
    if not os.path.exists(binary):
        problem('RecipeMaster.txt', f'{binary} is missing: build the program first (or set MIRUME_BINARY)')
        return 0
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(DEFAULTS):
            shutil.copy(os.path.join(DEFAULTS, name), folder)
        run = subprocess.run([binary, 'dishes', '--data-dir', folder, '--check'], capture_output=True, text=True)
    for line in run.stdout.splitlines():
        problem('CookMaster.txt', f'differs from its recipe: {line}')
    if run.returncode not in (0, 1):
        problem('RecipeMaster.txt', f'mirume dishes --check failed: {run.stderr.strip()}')
    return len(run.stdout.splitlines())


def check_servings():
    lines = read_lines(os.path.join(DEFAULTS, 'YearsOldServ.txt')) or []
    previous = None
    for i, line in enumerate(lines, 1):
        f = line.split('\t')
        where = f'YearsOldServ.txt line {i}'
        if len(f) != 7 or f[6] != '':
            problem(where, 'energy and five servings, each followed by TAB, expected')
            continue
        if not is_shortest(f[0]) or not all(v.isdigit() and int(v) >= 1 for v in f[1:6]):
            problem(where, 'energy must be a number and servings integers of at least 1')
            continue
        energy = Decimal(f[0])
        if (previous is None and energy != 0) or (previous is not None and energy <= previous):
            problem(where, 'rows must start at 0 and ascend')
        previous = energy
    return len(lines)


def check_comments(classes_used):
    cl = read_lines(os.path.join(DEFAULTS, 'CommentClass.txt')) or []
    comment_classes = {}
    for i, line in data_lines(cl):
        f = line.split('\t')
        if len(f) != 2 or not f[0].isdigit() or int(f[0]) in comment_classes:
            problem('CommentClass.txt', f'line {i}: "code TAB name" with a unique code expected')
            continue
        comment_classes[int(f[0])] = f[1]
    path = os.path.join(DEFAULTS, 'comments.txt')
    with open(path, encoding='utf-8') as f:
        source = f.read().splitlines()
    codes, current = {}, None
    for i, line in enumerate(source, 1):
        if line.startswith('#'):
            continue
        try:
            line.encode('cp932')
        except UnicodeEncodeError:
            problem('comments.txt', f'line {i} holds a character CP932 cannot hold')
        if line.startswith('@'):
            words = line[1:].split()
            if (len(words) != 3 or not words[0].isdigit() or not words[1].isdigit()
                    or not re.fullmatch('[\uff61-\uff9f]+', words[2])):
                problem('comments.txt', f'line {i}: "@ code class half-width-katakana-reading" expected')
                current = None
                continue
            if int(words[0]) in codes:
                problem('comments.txt', f'line {i}: message code {words[0]} repeated')
            if int(words[1]) not in comment_classes:
                problem('comments.txt', f'line {i}: comment class {words[1]} is not in CommentClass.txt')
            current = int(words[0])
            codes[current] = [i, []]
            classes_used.add(int(words[1]))
        elif current is not None:
            codes[current][1].append(line)
        elif line:
            problem('comments.txt', f'line {i}: text before the first header')
    for code, (line, text) in codes.items():
        while text and not text[-1]:
            text.pop()
        if not 1 <= len(text) <= 7:
            problem('comments.txt', f'comment {code} (line {line}) has {len(text)} lines, 1 to 7 allowed')
    return comment_classes, len(codes)


def check_nuts():
    lines = read_lines(os.path.join(RESOURCES, 'NutsMaster.txt')) or []
    rows = 0
    covered = set()
    for i, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith('#'):
            continue
        rows += 1
        f = line.split('\t')
        where = f'NutsMaster.txt line {i}'
        if len(f) not in (4, 5) or not f[0].isdigit() or not 1 <= int(f[0]) <= 14:
            problem(where, 'nutrient 1-14, age or condition, two values and an optional level expected')
            continue
        if not is_decimal(f[1]) and f[1] not in ('NIN', 'NIN1', 'NIN2', 'NIN3', 'JU'):
            problem(where, f'"{f[1]}" is neither an age nor a condition code')
        if len(f) == 5 and f[4] not in ('1', '2', '3'):
            problem(where, f'level "{f[4]}" is not 1, 2 or 3')
        for v in f[2:4]:
            body = v[1:] if v.startswith('+') else v
            if body.startswith('='):
                expr = body[1:]
                if expr.count('(') != expr.count(')') or not re.fullmatch(r'[$A-Z0-9.+\-*/()]+', expr):
                    problem(where, f'formula "{v}" is malformed')
                for n in re.findall(r'\$NUT(\d+)', expr):
                    if not 1 <= int(n) <= 14:
                        problem(where, f'formula "{v}" names nutrient {n}')
            elif not is_decimal(body):
                problem(where, f'value "{v}" is neither a number nor a formula')
        covered.add(int(f[0]))
    return rows, covered


def check_mets():
    lines = read_lines(os.path.join(DEFAULTS, 'METsMaster.txt')) or []
    previous, activities = -1, 0
    for i, line in enumerate(lines, 1):
        m = re.fullmatch(r'(\d+)\)([^:]+)(?::(.*))?', line)
        where = f'METsMaster.txt line {i}'
        if not m:
            problem(where, '"level)name" or "level)name:METs" expected')
            continue
        level = int(m.group(1))
        if level > previous + 1:
            problem(where, f'level {level} follows level {previous}')
        previous = level
        if m.group(3) is not None:
            if not is_shortest(m.group(3)) or Decimal(m.group(3)) <= 0:
                problem(where, f'METs "{m.group(3)}" is not a positive number')
            activities += 1
    return len(lines), activities


def check_samples(cooks):
    folder = os.path.join(RESOURCES, 'samples')
    names = sorted(n for n in os.listdir(folder) if n.endswith('.mls'))
    for name in names:
        lines = read_lines(os.path.join(folder, name)) or []
        section, values = None, {}
        for line in lines:
            if line.startswith('['):
                section = line.strip('[]')
            elif '=' in line:
                key, value = line.split('=', 1)
                values[(section, key)] = value
        days = int(values.get(('MainForm', 'Days.Count'), '0'))
        if days < 1:
            problem(name, 'no day in the menu')
        for d in range(days):
            for m in (1, 2, 3):
                p = f'Days{d}.Menu{m}'
                for k in range(int(values.get(('MainForm', p + '.Count'), '0'))):
                    q = f'{p}.Cook{k}'
                    code = int(values[('MainForm', q + '.CookCd')])
                    cook = cooks.get(code)
                    if cook is None:
                        problem(name, f'{q}: dish {code} is not in CookMaster.txt')
                        continue
                    stored = [values.get(('MainForm', f'{q}.{key}')) for key in
                              ['CookName', 'ClassCd', 'DivisionCd'] + [f'Svs{i}' for i in range(1, 6)] +
                              [f'Nutritions{i}' for i in range(1, 15)]]
                    if stored != cook[1:]:
                        problem(name, f'{q}: values differ from dish {code} of CookMaster.txt')
        advice = values.get(('ResultForm', 'Advice'), '')
        try:
            base64.b64decode(advice, validate=True).decode('cp932')
        except (ValueError, UnicodeDecodeError):
            problem(name, 'the advice is not Base64 of CP932 text')
    return names


def main():
    classes, divisions = check_classes()
    cooks = check_cooks(divisions)
    energy_within, proportional = check_dish_values(cooks)
    energy_rows = check_servings()
    used = set()
    comment_classes, comments = check_comments(used)
    nuts_rows, covered = check_nuts()
    mets_lines, activities = check_mets()
    samples = check_samples(cooks)

    per_class = {c: sum(1 for f in cooks.values() if int(f[2]) == c) for c in classes}
    print(f'classes: {len(classes)}, divisions: {len(divisions)}, dishes: {len(cooks)}')
    for c, name in sorted(classes.items()):
        print(f'  {c} {name}: {per_class[c]} dishes')
    print(f'dishes with energy within 25 % of 4P+9F+4C: {energy_within} of {len(cooks)}; '
          f'dishes differing from their recipes: {proportional}')
    print(f'SV target rows: {energy_rows}')
    print(f'comment classes: {len(comment_classes)} ({len(used)} used), comments: {comments}')
    print(f'nutrient target rows: {nuts_rows}, nutrients with rows: {sorted(covered)}')
    print(f'METs lines: {mets_lines}, activities: {activities}')
    print(f'samples: {", ".join(samples)}')
    if problems:
        print(f'\n{len(problems)} problem(s):')
        for p in problems:
            print('  ' + p)
        sys.exit(1)
    print('all checks passed')


if __name__ == '__main__':
    main()

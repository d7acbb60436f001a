#!/usr/bin/env python3
"""Writes resources/defaults/ClassMaster.txt, DivisionMaster.txt, RecipeMaster.txt and the
names, classes and divisions of CookMaster.txt.

Sources (UTF-8, in this folder): classes.txt (tabs and divisions), recipes.txt (one standard
recipe per dish, with its reviewed reading); the foods are those of the shipped table,
resources/foods/foods-2023.tsv.

The figures of CookMaster.txt (servings and nutrients) are not computed here: make_all.py has
the program's own generator (tools/dishgen, built with the program) compute them from
RecipeMaster.txt and the table, with the code the dish master runs, so the shipped figures and
the ones a user sees from a recipe can never disagree.

Run by hand after changing a source: python3 tools/defaultdata/make_all.py
"""

from decimal import Decimal
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from textfile import DEFAULTS, HERE, shortest, source_lines, write_cp932  # noqa: E402

GROUPS = ['主食', '副菜', '主菜', '乳', '果物']
TABLE = os.path.join(HERE, '..', '..', 'resources', 'foods', 'foods-2023.tsv')


class SourceError(Exception):
    pass


def load_foods(path):
    """Food number -> name, from the shipped table."""
    foods = {}
    with open(path, encoding='utf-8') as f:
        for line in f.read().splitlines()[1:]:
            cells = line.split('\t')
            foods[cells[1]] = cells[3]
    return foods


def load_classes(path):
    """[(class code, name, [(division code, name), ...]), ...] in file order."""
    classes = []
    for number, line in source_lines(path):
        words = line.split(None, 2)
        if len(words) != 3 or words[0] not in ('class', 'div') or not words[1].isdigit():
            raise SourceError(f'{path}:{number}: "class <code> <name>" or "div <code> <name>" expected')
        code = int(words[1])
        if words[0] == 'class':
            if any(c[0] == code for c in classes):
                raise SourceError(f'{path}:{number}: class {code} given twice')
            classes.append((code, words[2], []))
        else:
            if not classes:
                raise SourceError(f'{path}:{number}: a division before the first class')
            if code == 0 or any(d[0] == code for d in classes[-1][2]):
                raise SourceError(f'{path}:{number}: division code {code} is 0 or repeated')
            classes[-1][2].append((code, words[2]))
    return classes


def label_matches(label, official):
    words = official.replace('\u3000', ' ').replace('＜', ' ').replace('＞', ' ').replace('［', ' ').replace('］', ' ').replace('（', ' ').replace('）', ' ').split()
    return all(any(w in o for o in words) for w in label.split())


def load_recipes(path, foods, classes):
    divisions = {(c[0], d[0]) for c in classes for d in c[2]}
    dishes = []
    current = None

    def fail(number, what):
        raise SourceError(f'{path}:{number}: {what}')

    for number, line in source_lines(path):
        words = line.split()
        key = words[0]
        if key == 'dish':
            if len(words) < 3 or not words[1].isdigit():
                fail(number, '"dish <code> <name>" expected')
            code = int(words[1])
            if any(d['code'] == code for d in dishes):
                fail(number, f'dish code {code} is used twice')
            current = {'code': code, 'name': line.split(None, 2)[2].strip(), 'line': number,
                       'class': None, 'guide': None, 'reading': None, 'foods': [], 'omit': [], 'note': []}
            dishes.append(current)
            continue
        if current is None:
            fail(number, 'a recipe line before the first "dish"')
        if key == 'class':
            if len(words) != 3 or (int(words[1]), int(words[2])) not in divisions:
                fail(number, f'class and division {words[1:]} are not in classes.txt')
            current['class'] = (int(words[1]), int(words[2]))
        elif key == 'reading':
            if len(words) < 2:
                fail(number, '"reading <hiragana>" expected')
            current['reading'] = line.split(None, 1)[1].strip()
        elif key == 'guide':
            if len(words) < 7:
                fail(number, '"guide" needs five servings and the example it comes from')
            current['guide'] = [None if w == '-' else Decimal(w) for w in words[1:6]]
        elif key == 'food':
            if len(words) < 5:
                fail(number, '"food <number> <grams> <role> <label>" expected')
            number_, grams, role, label = words[1], Decimal(words[2]), words[3], ' '.join(words[4:])
            if number_ not in foods:
                fail(number, f'food {number_} is not in the food table')
            if role not in GROUPS + ['-']:
                fail(number, f'unknown role {role}')
            if not label_matches(label, foods[number_]):
                fail(number, f'label "{label}" does not name food {number_} ({foods[number_]})')
            if grams <= 0:
                fail(number, 'grams must be positive')
            current['foods'].append((number_, grams, role))
        elif key in ('omit', 'note'):
            current[key].append(line.split(None, 1)[1])
        else:
            fail(number, f'unknown line "{key}"')
    for dish in dishes:
        if dish['class'] is None or not dish['foods'] or not dish['reading']:
            raise SourceError(f'{path}:{dish["line"]}: dish {dish["code"]} lacks its class, reading or foods')
    return dishes


def recipe_lines(dishes):
    """RecipeMaster.txt: the dish line (code, reading, servings made, note), then its foods."""
    lines = ['# 標準レシピ: tools/defaultdata/recipes.txt から make_cookmaster.py で作成。'
             '料理コード TAB よみ TAB 人数 TAB メモ、その下に TAB 食品番号 TAB グラム TAB 主材料(1/0)']
    for dish in dishes:
        memo = '。'.join(([f'省いた材料: {", ".join(dish["omit"])}'] if dish['omit'] else []) + dish['note'])
        lines.append('\t'.join([str(dish['code']), dish['reading'], '1'] + ([memo] if memo else [])))
        for number, grams, role in dish['foods']:
            lines.append('\t'.join(['', number, shortest(grams), '0' if role == '-' else '1']))
    return lines


def cook_lines(dishes):
    """Names, classes and divisions; dishgen fills the servings and nutrients."""
    return ['\t'.join([str(d['code']), d['name'], str(d['class'][0]), str(d['class'][1])] + ['0'] * 19)
            for d in dishes]


def main():
    foods = load_foods(TABLE)
    classes = load_classes(os.path.join(HERE, 'classes.txt'))
    dishes = load_recipes(os.path.join(HERE, 'recipes.txt'), foods, classes)
    write_cp932(os.path.join(DEFAULTS, 'ClassMaster.txt'), [f'{c}\t{name}' for c, name, _ in classes])
    write_cp932(os.path.join(DEFAULTS, 'DivisionMaster.txt'),
                [f'{c}\t{d}\t{name}' for c, _, divs in classes for d, name in divs])
    write_cp932(os.path.join(DEFAULTS, 'RecipeMaster.txt'), recipe_lines(dishes))
    write_cp932(os.path.join(DEFAULTS, 'CookMaster.txt'), cook_lines(dishes))
    print(f'{len(classes)} classes, {sum(len(c[2]) for c in classes)} divisions, {len(dishes)} dishes')


if __name__ == '__main__':
    try:
        main()
    except SourceError as e:
        sys.exit(f'make_cookmaster: {e}')

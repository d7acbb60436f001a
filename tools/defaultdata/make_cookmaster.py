#!/usr/bin/env python3
"""Writes resources/defaults/ClassMaster.txt, DivisionMaster.txt and CookMaster.txt.

Sources (UTF-8, in this folder): classes.txt (tabs and divisions), foods.tsv (per-100 g food
composition), recipes.txt (one standard recipe per dish).

Servings (SV) of a dish, per group, from the ingredients whose role names that group:
  主食  carbohydrate of the main materials / 40 g
  副菜  weight of the main materials / 70 g
  主菜  protein of the main materials / 6 g
  乳    calcium of the main materials / 100 mg
  果物  weight of the main materials / 100 g
rounded half up to the nearest 0.5. Where the recipe cites one of the guide's own dish
examples ("guide"), the example's servings are used instead, and the recipe must agree with
them within half a serving (a dried main material only gives a lower bound, since its soaked
weight is not known). A dish whose recipe is such an example's recipe in another amount (the
same ingredients, every one scaled by the same factor) takes the example's servings scaled by
that factor, so servings stay proportional to the amount: 3 rolls are 1.5 times 2 rolls.

Nutrients: the sum over the ingredients of grams x value per 100 g / 100, rounded half up to
the decimals the food table itself prints for that nutrient, written in the shortest form.

Run by hand after changing a source: python3 tools/defaultdata/make_cookmaster.py
"""

from decimal import Decimal, ROUND_HALF_UP
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from textfile import DEFAULTS, HERE, round_to, shortest, source_lines, write_cp932  # noqa: E402

GROUPS = ['主食', '副菜', '主菜', '乳', '果物']
DRIED = '副菜乾'

# foods.tsv column (after number and name) of each nutrient, in the program's nutrient order:
# energy, protein, fat, carbohydrate, K, Ca, Fe, vitamin A, B1, B2, C, cholesterol, fibre, salt.
NUTRIENT_COLUMNS = [0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 4, 13]
NUTRIENT_DECIMALS = [0, 1, 1, 1, 0, 0, 1, 0, 2, 2, 0, 0, 1, 1]

# Per group: the food value that measures a serving (None = the weight) and one serving of it.
SERVING_BASIS = {
    '主食': (3, Decimal(40)),     # carbohydrate g
    '副菜': (None, Decimal(70)),  # grams
    '主菜': (1, Decimal(6)),      # protein g
    '乳': (6, Decimal(100)),      # calcium mg
    '果物': (None, Decimal(100)),  # grams
}


class SourceError(Exception):
    pass


def food_value(text):
    """A cell of the food table as a number: Tr, (Tr), (0) and - count as 0, (x) as x."""
    text = text.strip()
    if text in ('Tr', '(Tr)', '-', '(0)'):
        return Decimal(0)
    if text.startswith('(') and text.endswith(')'):
        text = text[1:-1]
    return Decimal(text.replace(',', ''))


def load_foods(path):
    foods = {}
    for number, line in source_lines(path):
        cells = line.split('\t')
        if len(cells) != 16:
            raise SourceError(f'{path}:{number}: 16 columns expected, {len(cells)} found')
        foods[cells[0]] = (cells[1], [food_value(c) for c in cells[2:]])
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
    words = official.replace('［', ' ').replace('］', ' ').replace('（', ' ').replace('）', ' ').split()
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
                       'class': None, 'guide': None, 'foods': [], 'omit': [], 'note': []}
            dishes.append(current)
            continue
        if current is None:
            fail(number, 'a recipe line before the first "dish"')
        if key == 'class':
            if len(words) != 3 or (int(words[1]), int(words[2])) not in divisions:
                fail(number, f'class and division {words[1:]} are not in classes.txt')
            current['class'] = (int(words[1]), int(words[2]))
        elif key == 'guide':
            if len(words) < 7:
                fail(number, '"guide" needs five servings and the example it comes from')
            current['guide'] = [None if w == '-' else Decimal(w) for w in words[1:6]]
        elif key == 'food':
            if len(words) < 5:
                fail(number, '"food <number> <grams> <role> <label>" expected')
            number_, grams, role, label = words[1], Decimal(words[2]), words[3], ' '.join(words[4:])
            if number_ not in foods:
                fail(number, f'food {number_} is not in foods.tsv')
            if role not in GROUPS + [DRIED, '-']:
                fail(number, f'unknown role {role}')
            if not label_matches(label, foods[number_][0]):
                fail(number, f'label "{label}" does not name food {number_} ({foods[number_][0]})')
            if grams <= 0:
                fail(number, 'grams must be positive')
            current['foods'].append((number_, grams, role))
        elif key in ('omit', 'note'):
            current[key].append(line.split(None, 1)[1])
        else:
            fail(number, f'unknown line "{key}"')
    for dish in dishes:
        if dish['class'] is None or not dish['foods']:
            raise SourceError(f'{path}:{dish["line"]}: dish {dish["code"]} lacks its class or its foods')
    return dishes


def half_servings(value):
    return (value * 2).quantize(Decimal(1), rounding=ROUND_HALF_UP) / 2


def scale_factor(dish, other):
    """The factor by which dish is other in another amount, or None when the recipes differ."""
    mine = {(number, role): grams for number, grams, role in dish['foods']}
    theirs = {(number, role): grams for number, grams, role in other['foods']}
    if mine.keys() != theirs.keys() or len(mine) != len(dish['foods']) or len(theirs) != len(other['foods']):
        return None
    factors = {mine[k] / theirs[k] for k in mine}
    return factors.pop() if len(factors) == 1 else None


def scaled_guide(dish, dishes):
    """The guide's servings for a dish that is a guide example in another amount, else None."""
    if dish['guide']:
        return None
    found = None
    for other in dishes:
        factor = scale_factor(dish, other) if other['guide'] else None
        if factor is None:
            continue
        scaled = [None if g is None else half_servings(g * factor) for g in other['guide']]
        if found is not None and found[1] != scaled:
            raise SourceError(f'dish {dish["code"]} {dish["name"]}: dishes {found[0]} and {other["code"]} '
                              f'scale to different servings')
        found = (other['code'], scaled)
    return found


def servings(dish, foods, dishes=()):
    """The five servings of a dish (see the module text)."""
    scaled = scaled_guide(dish, dishes)
    result = []
    for g, group in enumerate(GROUPS):
        column, unit = SERVING_BASIS[group]
        amount = Decimal(0)
        dried = False
        for number, grams, role in dish['foods']:
            if role == DRIED and group == '副菜':
                dried = True
            if role != group:
                continue
            amount += grams if column is None else grams * foods[number][1][column] / 100
        computed = amount / unit
        guide = dish['guide'][g] if dish['guide'] else None
        where = f'dish {dish["code"]} {dish["name"]}, {group}'
        if scaled and scaled[1][g] is not None:
            result.append(scaled[1][g])
            continue
        if guide is None:
            if dried:
                raise SourceError(f'{where}: a dried main material needs the guide\'s servings')
            result.append(half_servings(computed))
            continue
        if dried:
            if computed > guide + Decimal('0.5'):
                raise SourceError(f'{where}: recipe gives {computed:.2f}, more than the guide\'s {guide}')
        elif abs(computed - guide) > Decimal('0.5'):
            raise SourceError(f'{where}: recipe gives {computed:.2f}, guide example says {guide}')
        result.append(guide)
    return result


def nutrients(dish, foods):
    totals = [Decimal(0)] * 14
    for number, grams, _ in dish['foods']:
        values = foods[number][1]
        for i, column in enumerate(NUTRIENT_COLUMNS):
            totals[i] += grams * values[column] / 100
    return [round_to(t, NUTRIENT_DECIMALS[i]) for i, t in enumerate(totals)]


def cook_lines(dishes, foods):
    lines = []
    for dish in dishes:
        svs = servings(dish, foods, dishes)
        nuts = nutrients(dish, foods)
        fields = [str(dish['code']), dish['name'], str(dish['class'][0]), str(dish['class'][1])]
        fields += [shortest(s) for s in svs] + [shortest(n) for n in nuts]
        lines.append('\t'.join(fields))
    return lines


def main():
    foods = load_foods(os.path.join(HERE, 'foods.tsv'))
    classes = load_classes(os.path.join(HERE, 'classes.txt'))
    dishes = load_recipes(os.path.join(HERE, 'recipes.txt'), foods, classes)
    header = '# 標準レシピと日本食品標準成分表2020年版（八訂）から tools/defaultdata/make_cookmaster.py で作成'
    write_cp932(os.path.join(DEFAULTS, 'ClassMaster.txt'), [f'{c}\t{name}' for c, name, _ in classes])
    write_cp932(os.path.join(DEFAULTS, 'DivisionMaster.txt'),
                [f'{c}\t{d}\t{name}' for c, _, divs in classes for d, name in divs])
    write_cp932(os.path.join(DEFAULTS, 'CookMaster.txt'), [header] + cook_lines(dishes, foods))
    print(f'{len(classes)} classes, {sum(len(c[2]) for c in classes)} divisions, {len(dishes)} dishes')


if __name__ == '__main__':
    try:
        main()
    except SourceError as e:
        sys.exit(f'make_cookmaster: {e}')

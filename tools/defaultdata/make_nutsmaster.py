#!/usr/bin/env python3
"""Writes resources/NutsMaster.txt, the nutrient-target table, from the figures below.

Every figure is one of the project's reference (nutrition-facts.md, section 1: 日本人の食事摂取
基準（2025年版）); the comments written into the file name the table of each block and say where
the reference has no figure. How the table is read decides its layout:

- rows apply in file order and a later row replaces an earlier one, so within a nutrient the
  age rows ascend and the pregnancy/lactation rows come after them;
- an age row holds from its age on, with no upper bound: a band without a figure therefore
  gets a row with 0 (no target), or the band before it would carry on into it;
- energy rows come first, so that the energy-share formulas of protein, fat and carbohydrate
  see the energy including any pregnancy or lactation addition.

Run by hand: python3 tools/defaultdata/make_nutsmaster.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from textfile import RESOURCES, write_cp932  # noqa: E402

# Protein target: the recommended amount, raised to the lower end of the energy-share goal
# when that is more. max(a, b) = (a + b + |a - b|) / 2, since the formulas have no MAX.
def protein_floor(share):
    grams = f'$NUT1*{share}/4'
    return f'=($NUT2+{grams}+ABS($NUT2-{grams}))/2'


FAT = '=$NUT1*0.25/9'             # middle of the goal 20-30 %E
FAT_0_5M = '=$NUT1*0.5/9'         # adequate intake 50 %E, 0-5 months
FAT_6_11M = '=$NUT1*0.4/9'        # adequate intake 40 %E, 6-11 months
CARBOHYDRATE = '=$NUT1*0.575/4'   # middle of the goal 50-65 %E

# Where pregnancy and lactation both apply, each nutrient takes the larger of the two targets.
# The rows cannot see the person, only the record, so two slots are borrowed while the record is
# built, each before its own rows overwrite it:
# - fibre (13) holds 1 for a lactating woman from the first row on; fibre's own lactation row
#   sets 18 later, so the flag never reaches the result;
# - salt (14) holds the woman's iron without menstruation for her band while the iron rows of
#   pregnancy and lactation are applied; salt's rows start with a 0 row for every age.
LACTATION_FLAG = 13
IRON_BASE = 14


def beyond_lactation(extra, lactation):
    """A pregnancy addition after the lactation row: only what it adds beyond lactation's
    addition, max(extra - lactation x flag, 0) = (x + |x|) / 2."""
    x = f'{extra}-{lactation}*$NUT{LACTATION_FLAG}'
    return f'+=({x}+ABS({x}))/2'


# Women's iron without menstruation (推奨量; 0-5 months 目安量), the base that pregnancy and
# lactation add to at every age.
IRON_WITHOUT_MENSES = [
    ('0', '0.5'), ('0.5', '4.5'), ('1', '4.0'), ('3', '5.0'), ('6', '6.0'), ('8', '8.0'), ('10', '9.0'),
    ('12', '8.0'), ('15', '6.5'), ('18', '6.0'), ('30', '6.0'), ('50', '6.0'), ('65', '6.0'), ('75', '5.5'),
]

# A block: (nutrient number, comment lines, rows); a row is (age or condition code, male, female)
# or (age, male, female, level).
BLOCKS = [
    (LACTATION_FLAG, [
        '作業用: 授乳中の女性は食物繊維の欄に 1 を置き、妊娠と授乳が重なるときの式がこれを見る。',
        '食物繊維の値は後の食物繊維の行 (授乳婦 18) で置き換わる。',
    ], [
        ('JU', '+0', '1'),
    ]),
    (1, [
        'エネルギー: 推定エネルギー必要量 (kcal/日)。5列めは身体活動レベル 1 低い / 2 ふつう / 3 高い。',
        '出典: 食事摂取基準2025 参考表 推定エネルギー必要量 (12〜14歳は小児の再掲表、18歳以上は同表の転載、',
        '6か月〜17歳は二次資料の転記で、体重1kg当たり必要量 × 参照体重 + エネルギー蓄積量の検算に合うもの)。',
        '0〜5か月: 値なし (資料で確認できず) のため行を置かない。',
        '9〜11か月: 値なし。6〜8か月の値が続かないよう 0 (目標なし) とする。',
        '1〜5歳は「ふつう」だけ、75歳以上は「高い」がない (75歳以上の高いは 0 として選べなくする)。',
    ], [
        ('0.5', '650', '600', 2),
        ('0.75', '0', '0', 2),
        ('1', '950', '900', 2),
        ('3', '1300', '1250', 2),
        ('6', '1350', '1250', 1), ('6', '1550', '1450', 2), ('6', '1750', '1650', 3),
        ('8', '1600', '1500', 1), ('8', '1850', '1700', 2), ('8', '2100', '1900', 3),
        ('10', '1950', '1850', 1), ('10', '2250', '2100', 2), ('10', '2500', '2350', 3),
        ('12', '2300', '2150', 1), ('12', '2600', '2400', 2), ('12', '2900', '2700', 3),
        ('15', '2500', '2050', 1), ('15', '2850', '2300', 2), ('15', '3150', '2550', 3),
        ('18', '2250', '1700', 1), ('18', '2600', '1950', 2), ('18', '3000', '2250', 3),
        ('30', '2350', '1750', 1), ('30', '2750', '2050', 2), ('30', '3150', '2350', 3),
        ('50', '2250', '1700', 1), ('50', '2650', '1950', 2), ('50', '3000', '2250', 3),
        ('65', '2100', '1650', 1), ('65', '2350', '1850', 2), ('65', '2650', '2050', 3),
        ('75', '1850', '1450', 1), ('75', '2250', '1750', 2), ('75', '0', '0', 3),
    ]),
    (1, [
        'エネルギー 付加量: 妊婦 初期 +50 / 中期 +250 / 後期 +450、授乳婦 +350 (妊婦・授乳婦の表)。',
        '妊娠中で授乳中の人は大きい方の付加量 (授乳の行の後、妊娠の行は授乳の付加量を超える分だけ加える)。',
    ], [
        ('JU', '+0', '+350'),
        ('NIN1', '+0', beyond_lactation(50, 350)), ('NIN2', '+0', beyond_lactation(250, 350)),
        ('NIN3', '+0', beyond_lactation(450, 350)),
    ]),
    (2, [
        'たんぱく質: 推奨量 (g/日)。乳児 (0〜11か月) は値なし (資料で確認できず)。',
        '1〜2歳は二次資料1件のみ。10〜11歳女子は資料間で 50 と 45 が食い違い、50 を採る (要確認)。',
    ], [
        ('1', '20', '20'), ('3', '25', '25'), ('6', '30', '30'), ('8', '40', '40'),
        ('10', '45', '50'), ('12', '60', '55'), ('15', '65', '55'), ('18', '65', '50'),
        ('30', '65', '50'), ('50', '65', '50'), ('65', '60', '50'), ('75', '60', '50'),
    ]),
    (2, [
        'たんぱく質 推奨量の付加量: 妊婦 初期 +0 / 中期 +5 / 後期 +25、授乳婦 +20。',
        '妊娠中で授乳中の人は大きい方 (エネルギーと同じ書き方)。',
    ], [
        ('JU', '+0', '+20'),
        ('NIN2', '+0', beyond_lactation(5, 20)), ('NIN3', '+0', beyond_lactation(25, 20)),
    ]),
    (2, [
        'たんぱく質 目標量 (エネルギー比) の下限: 1〜49歳 13%、50〜64歳 14%、65歳以上 15%、',
        '妊婦後期・授乳婦 15% (エネルギー産生栄養素バランスの表)。推奨量 (上の行の値) がこの下限の',
        'グラム数に満たないときは下限のグラム数を目標にする: (a + b + |a - b|) / 2 = a と b の大きい方。',
    ], [
        ('1', protein_floor('0.13'), protein_floor('0.13')),
        ('50', protein_floor('0.14'), protein_floor('0.14')),
        ('65', protein_floor('0.15'), protein_floor('0.15')),
        ('NIN3', '+0', protein_floor('0.15')),
        ('JU', '+0', protein_floor('0.15')),
    ]),
    (3, [
        '脂質: 目標量 20〜30% エネルギーの中央 25% を g に換算 (1〜75歳以上、妊婦・授乳婦も同じ)。',
        '乳児は目安量 0〜5か月 50%、6〜11か月 40% エネルギー。',
    ], [
        ('0', FAT_0_5M, FAT_0_5M), ('0.5', FAT_6_11M, FAT_6_11M), ('1', FAT, FAT),
    ]),
    (4, [
        '炭水化物: 目標量 50〜65% エネルギーの中央 57.5% を g に換算 (エネルギー産生栄養素バランスの表:',
        '1歳以上のすべての年齢、妊婦・授乳婦も同じ)。エネルギーには妊娠・授乳の付加量が入っている。',
        '乳児は値なし。',
    ], [
        ('1', CARBOHYDRATE, CARBOHYDRATE),
    ]),
    (5, [
        'カリウム: 3歳以上は目標量 (mg/日 以上)、目標量のない 1〜2歳は目安量。乳児は値なし。',
        '授乳婦は授乳婦の欄の目標量 2600 以上そのもの (付加量ではない。12〜14歳の 2400 もこれになる)。',
        '妊婦は妊娠していない人の値のまま。',
    ], [
        ('1', '900', '800'), ('3', '1600', '1400'), ('6', '1800', '1600'), ('8', '2000', '1800'),
        ('10', '2200', '2000'), ('12', '2600', '2400'), ('15', '3000', '2600'), ('18', '3000', '2600'),
        ('JU', '+0', '2600'),
    ]),
    (6, [
        'カルシウム: 推奨量 (mg/日)。乳児の目安量は値なし。妊婦・授乳婦の付加量は +0。',
    ], [
        ('1', '450', '400'), ('3', '600', '550'), ('6', '600', '550'), ('8', '650', '750'),
        ('10', '700', '750'), ('12', '1000', '800'), ('15', '800', '650'), ('18', '800', '650'),
        ('30', '750', '650'), ('50', '750', '650'), ('65', '750', '650'), ('75', '750', '600'),
        ('NIN', '+0', '+0'), ('JU', '+0', '+0'),
    ]),
    (7, [
        '鉄: 推奨量 (mg/日)、0〜5か月は目安量 0.5 (鉄の表)。女性は 10〜49歳を「月経あり」、50歳以上を',
        '「月経なし」の値とする (問診に月経の有無がないため。50〜64歳で月経のある人は 10.5 に直す)。',
    ], [
        ('0', '0.5', '0.5'), ('0.5', '4.5', '4.5'), ('1', '4.0', '4.0'), ('3', '5.0', '5.0'),
        ('6', '6.0', '6.0'), ('8', '7.5', '8.0'), ('10', '9.5', '12.5'), ('12', '9.0', '12.5'),
        ('15', '9.0', '11.0'), ('18', '7.0', '10.0'), ('30', '7.5', '10.5'), ('50', '7.0', '6.0'),
        ('65', '7.0', '6.0'), ('75', '6.5', '5.5'),
    ]),
    (IRON_BASE, [
        '作業用: 妊婦・授乳婦の鉄は、その年齢の「月経なし」の推奨量に付加量を加えた値。',
        '年齢ごとの月経なしの値をいったん食塩相当量の欄に置く (食塩の行は 0 の行から始まり、これを消す)。',
    ], [(age, '0', value) for age, value in IRON_WITHOUT_MENSES]),
    (7, [
        '鉄 付加量: 妊婦 初期 +2.5、中期・後期 +8.5、授乳婦 +2.0 を月経なしの値に加えた値に置き換える。',
        '妊娠の付加量の方が大きいので、妊娠中で授乳中の人には後に来る妊娠の行が残る。',
    ], [
        ('JU', '+0', f'=$NUT{IRON_BASE}+2.0'),
        ('NIN1', '+0', f'=$NUT{IRON_BASE}+2.5'), ('NIN2', '+0', f'=$NUT{IRON_BASE}+8.5'),
        ('NIN3', '+0', f'=$NUT{IRON_BASE}+8.5'),
    ]),
    (8, [
        'ビタミンA (レチノール活性当量): 推奨量 (μgRAE/日)。乳児の目安量は値なし。1〜2歳は二次資料1件のみ。',
        '付加量: 妊婦 初期 +0 / 中期 +0 / 後期 +80 (二次資料1件のみ)、授乳婦 +450。',
        '妊娠中で授乳中の人は大きい方。',
    ], [
        ('1', '400', '350'), ('3', '500', '500'), ('6', '500', '500'), ('8', '500', '500'),
        ('10', '600', '600'), ('12', '800', '700'), ('15', '900', '650'), ('18', '850', '650'),
        ('30', '900', '700'), ('50', '900', '700'), ('65', '850', '700'), ('75', '800', '650'),
        ('JU', '+0', '+450'), ('NIN3', '+0', beyond_lactation(80, 450)),
    ]),
    (9, [
        'ビタミンB1: 推奨量 (mg/日)。0〜5歳は値なし (資料で確認できず)。',
        '妊婦の付加量は値なしのため行を置かない (妊娠していない人の値のまま)。授乳婦 +0.2。',
    ], [
        ('6', '0.7', '0.6'), ('8', '0.8', '0.7'), ('10', '0.9', '0.9'), ('12', '1.1', '1.0'),
        ('15', '1.2', '1.0'), ('18', '1.1', '0.8'), ('30', '1.2', '0.9'), ('50', '1.1', '0.8'),
        ('65', '1.0', '0.8'), ('75', '1.0', '0.7'),
        ('JU', '+0', '+0.2'),
    ]),
    (10, [
        'ビタミンB2: 推奨量 (mg/日)。0〜5歳は値なし (資料で確認できず)。',
        '妊婦の付加量は値なしのため行を置かない (妊娠していない人の値のまま)。授乳婦 +0.6。',
    ], [
        ('6', '0.9', '0.9'), ('8', '1.1', '1.0'), ('10', '1.4', '1.3'), ('12', '1.6', '1.4'),
        ('15', '1.7', '1.4'), ('18', '1.6', '1.2'), ('30', '1.7', '1.2'), ('50', '1.6', '1.2'),
        ('65', '1.4', '1.1'), ('75', '1.4', '1.1'),
        ('JU', '+0', '+0.6'),
    ]),
    (11, [
        'ビタミンC: 推奨量 (mg/日)。乳児の目安量は値なし。1〜5歳は二次資料1件のみ。',
        '付加量: 妊婦 +10 (妊娠の時期によらない)、授乳婦 +45。妊娠中で授乳中の人は大きい方。',
    ], [
        ('1', '35', '35'), ('3', '40', '40'), ('6', '50', '50'), ('8', '60', '60'),
        ('10', '70', '70'), ('12', '90', '90'), ('15', '100', '100'), ('18', '100', '100'),
        ('JU', '+0', '+45'), ('NIN', '+0', beyond_lactation(10, 45)),
    ]),
    (12, [
        'コレステロール: 健康な人の目標量は示されていないため 0 (目標なし) の行だけを置く。',
        '脂質異常症の重症化予防には 200 mg/日未満が望ましいとされる。必要な人には問診で直接入力する。',
        'この行があることで、表が14成分のすべてに届いていることを読み込むときに確かめられる。',
    ], [
        ('0', '0', '0'),
    ]),
    (13, [
        '食物繊維総量: 目標量 (g/日 以上)。1〜2歳は値なし。',
        '妊婦は値なしのため行を置かない (妊娠していない人の値のまま)。授乳婦は 18 以上',
        '(授乳の行は先頭の作業用の 1 もここで置き換える)。',
    ], [
        ('3', '8', '8'), ('6', '10', '9'), ('8', '11', '11'), ('10', '13', '13'),
        ('12', '17', '16'), ('15', '19', '18'), ('18', '20', '18'), ('30', '22', '18'),
        ('50', '22', '18'), ('65', '21', '18'), ('75', '20', '17'),
        ('JU', '+0', '18'),
    ]),
    (14, [
        '食塩相当量: 目標量 (g/日 未満)。乳児は値なし。妊婦・授乳婦は妊娠していない人と同じ。',
        '0歳の 0 の行は、鉄の計算に使った作業用の値を消す。',
    ], [
        ('0', '0', '0'), ('1', '3.0', '2.5'), ('3', '3.5', '3.5'), ('6', '4.5', '4.5'), ('8', '5.0', '5.0'),
        ('10', '6.0', '6.0'), ('12', '7.0', '6.5'), ('15', '7.5', '6.5'), ('18', '7.5', '6.5'),
    ]),
]

HEADER = [
    '# 目標栄養量マスタ: 1行が1つの規則。列はタブ区切りで',
    '#   成分番号 (1 エネルギー … 14 食塩相当量)、開始年齢 (歳) または条件、男性の値、女性の値、',
    '#   身体活動レベル (省略時は 0 = すべてのレベル)。',
    '# 年齢の端数は暦の月で数える: 0.5 は生後6か月、0.75 は9か月になった日から当てはまる。',
    '# 条件: NIN 妊娠中 / NIN1 妊娠初期 / NIN2 妊娠中期 / NIN3 妊娠後期 / JU 授乳中。',
    '# 値の先頭の + は、それまでの行で決まった値への加算。= で始まる値は式で、$NUT1 … $NUT14 は',
    '# それまでの行で決まった各成分の値。同じ成分の行は上から順に当てはめ、後の行が前の行を置き換える。',
    '# 数値は「日本人の食事摂取基準（2025年版）」による。このファイルは tools/defaultdata/make_nutsmaster.py',
    '# で作成している。',
]


def lines():
    out = list(HEADER)
    for nutrient, comments, rows in BLOCKS:
        out.append('')
        out += ['# ' + c for c in comments]
        for row in rows:
            fields = [str(nutrient), row[0], row[1], row[2]] + ([str(row[3])] if len(row) > 3 else [])
            out.append('\t'.join(fields))
    return out


def check():
    """Layout rules the program relies on (see the module text)."""
    for nutrient, _, rows in BLOCKS:
        ages = {}
        condition_seen = False
        for row in rows:
            key = row[0]
            level = row[3] if len(row) > 3 else 0
            try:
                age = float(key)
            except ValueError:
                assert key in ('NIN', 'NIN1', 'NIN2', 'NIN3', 'JU'), key
                condition_seen = True
                continue
            # An addition must follow the rows it adds to, within its block.
            assert not condition_seen, f'nutrient {nutrient}: an age row after a condition row'
            assert age >= ages.get(level, -1), f'nutrient {nutrient}: ages must ascend per level'
            ages[level] = age
    # The reader refuses a table without a row for each of the fourteen nutrients (a cut file).
    assert {b[0] for b in BLOCKS if b[2]} == set(range(1, 15)), 'every nutrient needs a row'
    # Energy comes before every formula that reads it; only the lactation flag precedes it.
    last_energy = max(i for i, b in enumerate(BLOCKS) if b[0] == 1)
    assert BLOCKS[0][0] == LACTATION_FLAG and all(b[0] == 1 for b in BLOCKS[1:last_energy + 1]), \
        'the lactation flag, then the energy rows, must come first'
    # The borrowed slots must be overwritten by their own rows before the end.
    fibre = [r for b in BLOCKS[1:] if b[0] == LACTATION_FLAG for r in b[2]]
    assert any(r[0] == 'JU' and not r[2].startswith('+') for r in fibre), 'fibre must replace the flag'
    clearing = [i for i, b in enumerate(BLOCKS) if b[0] == IRON_BASE and b[2][0] == ('0', '0', '0')]
    assert clearing and clearing[0] > max(i for i, b in enumerate(BLOCKS) if b[0] == 7), \
        'salt must be cleared by a 0 row from age 0 after the iron rows'


def main():
    check()
    text = lines()
    write_cp932(os.path.join(RESOURCES, 'NutsMaster.txt'), text)
    rows = sum(1 for line in text if line and not line.startswith('#'))
    print(f'{rows} target rows')


if __name__ == '__main__':
    main()

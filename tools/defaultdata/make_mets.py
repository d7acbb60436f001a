#!/usr/bin/env python3
"""Writes resources/defaults/METsMaster.txt, the activity tree of the METs interview.

Each line is "<level>)<name>" for a category (not selectable) or "<level>)<name>:<METs>" for an
activity; level 0 is a top category and a child is one level deeper than its parent. The file
has no comment lines, so the sources are named here.

METs are those of the project's reference (nutrition-facts.md, section 5): the 2013 physical
activity standard's tables of exercise (3 METs and more) and of activities below 3 METs, and the
2006 exercise guide's tables of exercise and of daily activities of 3 METs and more. Where the
2006 and 2013 tables give the same activity different values, the 2013 value is used and the
2006 row left out.

睡眠 is 0.95, the value of the Compendium of Physical Activities 2011 (code 07030, sleeping), read
in secondary copies of that table; the Japanese METs table's own value was not read (secondary
pages give 1.0). It is an activity of the tree, so a counsellor who prefers another value
types it over the chosen one.

Left out because the reference has no usable figure:
- martial arts and running at 188 m/min: printed only as "10 METs or more";
- スキー at 5.5 (the 2013 excerpt lists it beside スキー・スケート at 7.0 without saying how the
  two differ); 子どもの世話 at 2.5 (the excerpt does not say which kind of care);
- 電気関係の仕事・配管工事: its value could not be aligned in the source text.

Run by hand: python3 tools/defaultdata/make_mets.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from textfile import DEFAULTS, shortest, write_cp932  # noqa: E402

# (name, children) for a category, (name, METs) for an activity.
TREE = [
    ('休息・静かな活動', [
        ('睡眠', '0.95'),
        ('座って安静にしている', '1.0'),
        ('立って会話・電話・読書をする', '1.8'),
    ]),
    ('家事', [
        ('台所仕事', [
            ('皿洗い', '1.8'),
            ('料理や食材の準備', '2.0'),
            ('台所の手伝い', '3.0'),
        ]),
        ('掃除・洗濯・片付け', [
            ('洗濯', '2.0'),
            ('家財道具の片付け', '3.0'),
            ('屋内の掃除', '3.0'),
            ('カーペット掃き・フロア掃き', '3.3'),
            ('モップがけ', '3.5'),
            ('掃除機をかける', '3.5'),
            ('床磨き', '3.8'),
            ('風呂掃除', '3.8'),
            ('家具・家財道具の移動・運搬', '6.0'),
        ]),
        ('育児・介護・動物の世話', [
            ('子どもを抱えながら立つ', '2.0'),
            ('子どもと遊ぶ（座って・軽く）', '2.2'),
            ('動物の世話', '2.3'),
            ('子ども・動物と遊ぶ（立って・軽く）', '2.8'),
            ('子どもの世話（立って）', '3.0'),
            ('子どもと遊ぶ・動物の世話（歩く・走る、中強度）', '4.0'),
            ('高齢者や障害者の介護', '4.0'),
            ('車椅子を押す', '4.0'),
            ('子どもと遊ぶ・動物の世話（活発に）', '5.0'),
        ]),
        ('庭・屋外の作業', [
            ('洗車・ワックスがけ', '2.0'),
            ('ガーデニング', '2.3'),
            ('植物への水やり', '2.5'),
            ('屋根の雪下ろし', '4.0'),
            ('苗木の植栽・庭の草むしり', '4.5'),
            ('芝刈り（電動芝刈り機で歩きながら）', '5.5'),
            ('スコップで雪かき', '6.0'),
        ]),
    ]),
    ('移動', [
        ('極めてゆっくり歩く', '2.0'),
        ('ゆっくり歩く', '2.8'),
        ('普通に歩く（平地 67 m/分、買い物・犬の散歩など）', '3.0'),
        ('電動アシスト付き自転車に乗る', '3.0'),
        ('階段を下りる', '3.0'),
        ('歩く（平地 81 m/分、通勤など）', '3.3'),
        ('やや速歩（平地 94 m/分）', '3.8'),
        ('速歩（平地 95～100 m/分程度）', '4.0'),
        ('自転車に乗る（16 km/時未満、通勤・レジャー）', '4.0'),
        ('かなり速歩（平地 107 m/分）', '5.0'),
        ('階段を上がる', '8.0'),
        ('荷物を上の階へ運ぶ', '9.0'),
    ]),
    ('仕事', [
        ('大工仕事', '3.0'),
        ('梱包', '3.0'),
        ('車の荷物の積み下ろし', '3.0'),
        ('箱詰め作業・軽い荷物運び', '3.5'),
        ('耕作・農作業（家畜に餌を与える）', '4.5'),
        ('重い荷物の運搬', '8.0'),
        ('農作業（干し草をまとめる、納屋の掃除、鶏の世話など活発な作業）', '8.0'),
    ]),
    ('趣味', [
        ('ピアノの演奏', '2.3'),
        ('ビリヤード', '2.5'),
        ('ギターの演奏（ロック・立って）', '3.0'),
        ('ドラムの演奏', '4.0'),
    ]),
    ('運動・スポーツ', [
        ('体操・ストレッチ・ダンス', [
            ('ストレッチング', '2.3'),
            ('全身を使ったテレビゲーム（バランス運動）', '2.3'),
            ('ヨガ', '2.5'),
            ('座って行うラジオ体操', '2.8'),
            ('社交ダンス（ワルツ・サンバ・タンゴ）', '3.0'),
            ('ピラティス', '3.0'),
            ('太極拳', '3.0'),
            ('自体重を使った軽い筋力トレーニング', '3.5'),
            ('家での体操（軽め・中程度）', '3.5'),
            ('パワーヨガ', '4.0'),
            ('ラジオ体操第1', '4.0'),
            ('ラジオ体操第2', '4.5'),
            ('バレエ・モダン・ジャズダンス', '5.0'),
            ('高強度のウェイトトレーニング', '6.0'),
            ('エアロビクス', '7.5'),
        ]),
        ('ウォーキング・ランニング・自転車', [
            ('自転車エルゴメーター（30～50 W）', '3.5'),
            ('自転車エルゴメーター（100 W）', '5.5'),
            ('ゆっくりとしたジョギング', '6.0'),
            ('山を登る（荷物 0～4 kg）', '6.5'),
            ('ジョギング', '7.0'),
            ('山を登る（荷物 4.5～9 kg）', '7.5'),
            ('サイクリング（約 20 km/時）', '8.0'),
            ('ランニング（134 m/分）', '8.5'),
            ('ランニング（139 m/分）', '9.0'),
        ]),
        ('球技・ラケット競技', [
            ('ボウリング', '3.0'),
            ('バレーボール', '3.0'),
            ('フリスビー', '3.0'),
            ('ゴルフ（カート使用）', '3.5'),
            ('卓球', '4.0'),
            ('ゴルフ（クラブを自分で運ぶ）', '4.5'),
            ('テニス（ダブルス）', '4.5'),
            ('野球・ソフトボール', '5.0'),
            ('バドミントン', '5.5'),
            ('バスケットボール', '6.0'),
            ('サッカー', '7.0'),
            ('ハンドボール', '7.0'),
            ('テニス（シングルス）', '7.5'),
        ]),
        ('水泳・水中運動', [
            ('水中運動', '4.0'),
            ('水中歩行（中程度）', '4.5'),
            ('水泳（ゆっくりとした平泳ぎ）', '5.5'),
            ('アクアビクス', '5.5'),
            ('水泳（のんびり泳ぐ）', '6.0'),
            ('水泳（クロール、ふつうの速さ）', '8.5'),
            ('水泳（クロール、速い、69 m/分）', '10.0'),
        ]),
        ('アウトドア・その他', [
            ('カヌー', '3.5'),
            ('サーフィン', '5.0'),
            ('スキー・スケート', '7.0'),
        ]),
    ]),
]


def walk(nodes, level, out):
    for name, content in nodes:
        # ":" ends the name and ")" the level, so neither may stand in a name.
        assert ':' not in name and ')' not in name, name
        if isinstance(content, list):
            out.append(f'{level}){name}')
            walk(content, level + 1, out)
        else:
            out.append(f'{level}){name}:{shortest(content)}')


def main():
    lines = []
    walk(TREE, 0, lines)
    write_cp932(os.path.join(DEFAULTS, 'METsMaster.txt'), lines)
    activities = sum(1 for line in lines if ':' in line)
    print(f'{len(lines)} lines, {activities} activities')


if __name__ == '__main__':
    main()

#!/usr/bin/env python3
"""Writes resources/defaults/CommentClass.txt, the classes of the advice comments.

The comments themselves are resources/defaults/comments.txt (UTF-8, edited by hand); every
class code used there must be one of these.

Run by hand: python3 tools/defaultdata/make_commentclass.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from textfile import DEFAULTS, write_cp932  # noqa: E402

CLASSES = [
    (1, 'エネルギー・体重'),
    (2, '主食'),
    (3, '副菜・野菜'),
    (4, '主菜・たんぱく質'),
    (5, '牛乳・乳製品'),
    (6, '果物'),
    (7, '食塩・カリウム'),
    (8, '脂質・食物繊維'),
    (9, '食習慣・間食・飲み物'),
    (10, '身体活動'),
    (11, '妊娠期・授乳期'),
    (12, '高齢期'),
]


def main():
    write_cp932(os.path.join(DEFAULTS, 'CommentClass.txt'), [f'{code}\t{name}' for code, name in CLASSES])
    print(f'{len(CLASSES)} comment classes')


if __name__ == '__main__':
    main()

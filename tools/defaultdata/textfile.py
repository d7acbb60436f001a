"""Helpers shared by the generators of the shipped default data."""

from decimal import Decimal, ROUND_HALF_UP
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(ROOT, 'resources')
DEFAULTS = os.path.join(RESOURCES, 'defaults')


def write_cp932(path, lines):
    """Writes lines as Shift-JIS (CP932) with CR LF after every line, as the program writes its masters."""
    data = ''.join(line + '\r\n' for line in lines).encode('cp932')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def shortest(value):
    """The shortest decimal text of a number: 1.5, 2, 0.25 (never an exponent)."""
    d = Decimal(value).normalize()
    text = format(d, 'f')
    return '0' if text in ('-0', '') else text


def round_to(value, decimals):
    """Half-up rounding on the decimal value, as a person rounds a printed figure."""
    return Decimal(value).quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP)


def source_lines(path):
    """Lines of a UTF-8 source with their numbers, comments and blank lines dropped."""
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if line.strip() and not line.lstrip().startswith('#'):
                yield number, line

#!/usr/bin/env python3
"""write_sample.py FILE: three customer records laid out as kunden.pas declares them (packed), as
the old program wrote them: texts with a length byte in the Windows character set, six-byte reals,
day numbers counted from 1 March 1988."""
import datetime
import struct
import sys

from mervant import Real48, day_number, encode


def text(value, capacity):
    data = encode(value)
    return bytes([len(data)]) + data.ljust(capacity, b"\0")


customers = [
    (1, "Müller & Söhne GmbH", 1234.56, 0.03, datetime.date(1996, 12, 24), True, "Hauptstraße 1", 80331, "München"),
    (2, "Weber KG", 98.5, 0.0, datetime.date(1991, 3, 1), False, "Am Markt 3", 50667, "Köln"),
    (3, "Schulz", 45210.0, 0.05, datetime.date(2001, 7, 15), True, "Ringweg 12", 20095, "Hamburg"),
]
with open(sys.argv[1], "wb") as file:
    for number, name, sales, discount, since, active, street, postcode, town in customers:
        file.write(struct.pack("<H", number) + text(name, 30) + Real48(sales).bytes + Real48(discount).bytes
                   + struct.pack("<HB", day_number(since) & 0xFFFF, active)
                   + text(street, 40) + struct.pack("<i", postcode) + text(town, 25))

#!/usr/bin/python3
"""Writes the expected identities of a few questions, computed here with Python's hashlib
as an implementation independent of the program's: the first 8 bytes, big-endian, of the
SHA-256 of the question's text and right answer as a topic file stores them (600 bytes each
in Windows-1252, padded with spaces), with the top bit cleared.

    identity_vectors.py     prints the rows that test_journal.cpp holds
"""
import hashlib

FIELD = 600
QUESTIONS = [
    ("Pregunta 1", "Correcta 1"),
    ("¿Cuál es la capital de Perú?", "Lima"),
    ("", ""),
    ("Línea uno\r\nLínea dos", "Sí"),
]


def identity(question, right):
    stored = question.ljust(FIELD).encode("cp1252") + right.ljust(FIELD).encode("cp1252")
    digest = hashlib.sha256(stored).digest()
    return int.from_bytes(digest[:8], "big") & 0x7FFFFFFFFFFFFFFF


for q, r in QUESTIONS:
    print('    row(%r, %r, Q_INT64_C(%d));' % (q, r, identity(q, r)))

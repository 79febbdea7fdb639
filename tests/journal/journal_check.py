#!/usr/bin/python3
"""The test killed_after_answer.sh's side that knows files, with Python's own sqlite3 and
hashlib rather than the program's code:

    journal_check.py write-topic TOPIC          writes a topic of two questions
    journal_check.py killed JOURNAL TOPIC       checks that the journal of a program killed
                                                right after the first answer holds it
    journal_check.py closed JOURNAL TOPIC       checks that the journal of a program ended
                                                after the first answer holds it and the
                                                session's end, all in its file
"""
import hashlib
import os
import sqlite3
import sys

FIELD = 600
QUESTIONS = [
    ("¿Cuál es la capital de Francia?", "París", "Roma", "Berlín"),
    ("¿Cuántos lados tiene un hexágono?", "Seis", "Cinco", "Ocho"),
]


def write_topic(path):
    with open(path, "wb") as f:
        for texts in QUESTIONS:
            for text in texts:
                f.write(text.ljust(FIELD).encode("cp1252"))


def identity(question, right):
    stored = question.ljust(FIELD).encode("cp1252") + right.ljust(FIELD).encode("cp1252")
    return int.from_bytes(hashlib.sha256(stored).digest()[:8], "big") & 0x7FFFFFFFFFFFFFFF


def fail(text):
    print("FAIL:", text, file=sys.stderr)
    sys.exit(1)


def killed(journal, topic):
    if not os.path.exists(journal + "-wal"):
        fail("no -wal file beside the journal: the answer was not written as a WAL append")
    db = sqlite3.connect(journal)
    answers = db.execute(
        "SELECT a.kind, t.file_name, a.record, a.question, a.position, a.chosen "
        "FROM answers a JOIN topics t ON t.id = a.topic ORDER BY a.id").fetchall()
    sessions = db.execute("SELECT kind, ended_ms FROM sessions").fetchall()
    print("answers:", answers)
    print("sessions:", sessions)
    q = QUESTIONS[0]
    if len(answers) != 1:
        fail("the journal holds %d answers, not the one answer given" % len(answers))
    kind, name, record, question, position, chosen = answers[0]
    if (kind, name, record, position) != (1, os.path.basename(topic), 1, 1):
        fail("the answer reads %r" % (answers[0],))
    if question != identity(q[0], q[1]):
        fail("the question's identity is %d, not %d" % (question, identity(q[0], q[1])))
    if chosen not in (0, 1, 2):
        fail("the answer chosen is %r" % chosen)
    if sessions != [(1, None)]:
        fail("the sessions read %r: one session, without an end (the program was killed)"
             % sessions)
    print("the answer survived SIGKILL")


def closed(journal, topic):
    wal = journal + "-wal"
    if os.path.exists(wal) and os.path.getsize(wal) > 0:
        fail("the program left a -wal file of %d bytes" % os.path.getsize(wal))
    # Read as the file alone: everything must be in it.
    db = sqlite3.connect("file:%s?immutable=1" % journal, uri=True)
    answers = db.execute(
        "SELECT t.file_name, a.record FROM answers a JOIN topics t ON t.id = a.topic").fetchall()
    sessions = db.execute("SELECT kind, ended_ms IS NOT NULL, end_reason FROM sessions").fetchall()
    print("answers:", answers)
    print("sessions:", sessions)
    if answers != [(os.path.basename(topic), 1)]:
        fail("the journal's file holds the answers %r, not the one answer given" % answers)
    if sessions != [(1, 1, 2)]:
        fail("the sessions read %r: one session, ended as left" % sessions)
    print("the session ended in the journal's file, and no -wal file is left")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "write-topic":
        write_topic(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "killed":
        killed(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "closed":
        closed(sys.argv[2], sys.argv[3])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())

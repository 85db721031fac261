#!/usr/bin/env python3
"""Every JSON form of pelkor-list checked against docs/version-list.schema.json with the
jsonschema package: --read, --compare (two lists, a list and an install directory, references),
and the run's --json report, over the demo suite and mangled forms of its list. Also checks that
the validator rejects documents that break the schema, so a schema that accepts anything fails.

Usage: desk_schema_check.py PELKOR_LIST SCHEMA DEMO_SUITE"""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

import jsonschema


def run(program, *args, statuses=(0,)):
    result = subprocess.run([program, *args], capture_output=True, stdin=subprocess.DEVNULL)
    if result.returncode not in statuses:
        sys.exit(f"{args}: exit {result.returncode}\n{result.stderr.decode(errors='replace')}")
    return json.loads(result.stdout)


def main():
    program, schema_path, demo = sys.argv[1:4]
    schema = json.loads(Path(schema_path).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    assert schema["$id"] and schema["version"] == "1", "the schema names itself and its version"
    validator = jsonschema.Draft202012Validator(schema)
    checked = 0
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        listed = scratch / "demo.lis"
        documents = [run(program, "--json", "-o", str(listed), demo, statuses=(0, 3))]
        stored = listed.read_bytes()
        crlf = stored.replace(b"\r\r\n", b"\r\n")
        mail = b"From: a@example.jp\r\n\r\n" + b"".join(
            b"> " + line + b"\r\n" for line in crlf.split(b"\r\n")) + b"--\r\nsig\r\n"
        utf8 = crlf.decode("cp932").encode("utf-8-sig")
        for name, data in (("crlf.lis", crlf), ("mail.txt", mail), ("utf8.lis", utf8)):
            (scratch / name).write_bytes(data)
        documents.append(run(program, "--read", str(listed), "--json"))
        for name in ("crlf.lis", "mail.txt", "utf8.lis"):
            read = run(program, "--read", str(scratch / name), "--json", statuses=(3,))
            assert read["sections"] == documents[1]["sections"], name
            documents.append(read)
        documents.append(run(program, "--compare", str(listed), demo, "--json"))
        changed = stored.replace(b"V2.10", b"V2.11", 1)
        assert changed != stored
        (scratch / "changed.lis").write_bytes(changed)
        documents.append(
            run(program, "--compare", str(listed), str(scratch / "changed.lis"), "--json",
                statuses=(1,)))
        refs = scratch / "refs"
        refs.mkdir()
        (refs / "R1.lis").write_bytes(stored)
        documents.append(run(program, "--compare", str(refs), str(scratch / "mail.txt"), "--json"))
        documents.append(
            run(program, "--compare", str(refs), str(scratch / "changed.lis"), "--json",
                statuses=(1,)))
        for document in documents:
            validator.validate(document)
            checked += 1
        # What the schema must refuse: a section number out of range, a difference without its
        # sides, a read without warnings.
        bad_section = json.loads(json.dumps(documents[1]))
        bad_section["sections"][0]["section"] = 6
        bad_difference = json.loads(json.dumps(documents[-3]))
        del bad_difference["differences"][0]["old"]
        bad_read = json.loads(json.dumps(documents[1]))
        del bad_read["warnings"]
        for bad in (bad_section, bad_difference, bad_read):
            if validator.is_valid(bad):
                sys.exit("the schema accepted a document it must refuse")
    print(f"{checked} documents valid, 3 refused")


if __name__ == "__main__":
    main()

"""Cross-checks the client's packet encodings with Python's protobuf implementation.

Usage: packet_crosscheck.py GENERATED_DIR INPUT OUTPUT

Each input line is a JSON object {"name", "hex", "json"}: the client's encoding of a sample packet
and the same packet in protobuf's JSON form. Each output line holds what Python makes of it:
"py_hex", Python's own encoding of the JSON form; "equal", whether Python decodes the client's bytes
to the same packet; "initialized", whether those bytes carried every required field.
"""
import json
import sys

sys.path.insert(0, sys.argv[1])

from google.protobuf import json_format  # noqa: E402
import network_packets_pb2  # noqa: E402


def check(sample):
    expected = network_packets_pb2.Packet()
    json_format.ParseDict(sample["json"], expected)
    theirs = network_packets_pb2.Packet()
    theirs.ParseFromString(bytes.fromhex(sample["hex"]))
    return {
        "name": sample["name"],
        "py_hex": expected.SerializeToString().hex(),
        "equal": theirs == expected,
        "initialized": theirs.IsInitialized(),
    }


def main():
    with open(sys.argv[2], encoding="utf-8") as source, \
            open(sys.argv[3], "w", encoding="utf-8") as target:
        for line in source:
            target.write(json.dumps(check(json.loads(line))) + "\n")


main()

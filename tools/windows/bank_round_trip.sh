#!/usr/bin/env bash
# corvalith-bank.exe under Wine against Python's Fernet (python3-cryptography): a file it seals
# opens in Python, a file Python seals opens with it, and a foreign key is refused. Expects a
# running Wine (tools/windows/wine_env.sh).
#   tools/windows/bank_round_trip.sh BANK_EXE
set -euo pipefail
BANK=$(realpath "$1")
PYTHON=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

new_key() { "$PYTHON" -c 'from cryptography.fernet import Fernet; print(Fernet.generate_key().decode())'; }
key=$(new_key)
other=$(new_key)
# A sound-sized file of every byte value.
head -c 300000 /dev/urandom >sound.bin

CORVALITH_SOUND_BANK_KEY=$key wine "$BANK" seal sound.bin sealed.tok
"$PYTHON" - "$key" <<'PY'
import sys
from cryptography.fernet import Fernet
token = open("sealed.tok", "rb").read()
assert open("sound.bin", "rb").read() == Fernet(sys.argv[1].encode()).decrypt(token), "differs"
open("python.tok", "wb").write(Fernet(sys.argv[1].encode()).encrypt(open("sound.bin", "rb").read()))
PY
CORVALITH_SOUND_BANK_KEY=$key wine "$BANK" open python.tok opened.bin
cmp sound.bin opened.bin

refused=0
CORVALITH_SOUND_BANK_KEY=$other wine "$BANK" open python.tok foreign.bin 2>refusal.txt || refused=$?
if [ $refused -eq 0 ] || [ -e foreign.bin ]; then
  echo "corvalith-bank.exe opened a token of another key" >&2
  exit 1
fi
grep -q "python.tok does not open with the sound-bank key" refusal.txt
echo "Bank round trip under Wine: corvalith-bank.exe and Python open each other's tokens"

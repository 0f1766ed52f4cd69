#!/usr/bin/env bash
# The loader check refuses an unsigned DLL, a signature that does not chain to
# the root given, and a signer other than Microsoft; it admits a DLL signed
# through a chain to the root given. Signatures are made here with a root and
# signing certificates of our own.
# Usage: check_verify_loader.sh <a DLL to sign>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dll=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

openssl req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -days 30 \
  -subj "/CN=Test Root" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign" 2>/dev/null
signing_cert() {  # name subject
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "$2" 2>/dev/null
  printf 'extendedKeyUsage=codeSigning\nkeyUsage=digitalSignature\n' >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA root.pem -CAkey root.key -CAcreateserial -days 30 \
    -extfile "$1.ext" -out "$1.pem" 2>/dev/null
  osslsigncode sign -certs "$1.pem" -ac root.pem -key "$1.key" -in "$dll" -out "$1.dll" >/dev/null
}
signing_cert microsoft "/C=US/ST=Washington/L=Redmond/O=Microsoft Corporation/CN=Microsoft Corporation"
signing_cert other "/C=US/O=Contoso Ltd/CN=Contoso Ltd"
openssl req -x509 -newkey rsa:2048 -nodes -keyout self.key -out self.pem -days 30 \
  -subj "/C=US/O=Microsoft Corporation/CN=Microsoft Corporation" 2>/dev/null
osslsigncode sign -certs self.pem -key self.key -in "$dll" -out self.dll >/dev/null

fails=0
expect() {  # verdict what dll
  if bash "$here/verify_loader.sh" "$3" root.pem out.dll 2>err.txt; then got=admitted; else got=refused; fi
  if [[ $got != "$1" ]]; then
    echo "FAIL: $2 was $got: $(cat err.txt)"; fails=1
  elif [[ $got == refused && -e out.dll ]]; then
    echo "FAIL: $2 was refused but left out.dll behind"; fails=1
  else
    echo "ok: $2 $got $([[ $got == refused ]] && head -1 err.txt)"
  fi
}
expect refused "an unsigned DLL" "$dll"
expect refused "a self-signed 'Microsoft' certificate" self.dll
expect refused "a signer other than Microsoft" other.dll
cp microsoft.dll tampered.dll && printf 'x' | dd of=tampered.dll bs=1 seek=2000 conv=notrunc 2>/dev/null
expect refused "a signed DLL changed afterwards" tampered.dll
expect admitted "Microsoft's signature through the root given" microsoft.dll
cmp -s microsoft.dll out.dll || { echo "FAIL: the admitted DLL was not copied as it is"; fails=1; }
exit $fails

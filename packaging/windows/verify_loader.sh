#!/usr/bin/env bash
# Admits Microsoft's WebView2Loader.dll into the build: only a copy whose
# Authenticode signature is intact, chains to the root certificate given, and
# names Microsoft Corporation as its signer. Copies it to <out> then; refuses
# (exit 1, with the reason) anything else, leaving no file behind.
# Usage: verify_loader.sh <WebView2Loader.dll> <root CA, PEM> <out>
set -euo pipefail
dll=$1 ca=$2 out=$3
[[ -f $dll ]] || { echo "verify_loader: $dll does not exist" >&2; exit 1; }
[[ -f $ca ]] || { echo "verify_loader: the root certificate $ca does not exist" >&2; exit 1; }
rm -f "$out"
report=$(osslsigncode verify -in "$dll" -CAfile "$ca" -TSA-CAfile "$ca" 2>&1) || {
  echo "verify_loader: $dll is not signed by a certificate that chains to $ca:" >&2
  grep -iE "error|failed|no signature" <<<"$report" | head -5 >&2
  exit 1
}
grep -q "^Signature verification: ok" <<<"$report" ||
  { echo "verify_loader: the signature of $dll does not verify" >&2; exit 1; }
# The signer of the first signature (the "Signer #0" lines before the chain).
signer=$(awk '/^Signer.s certificate:/ {on=1} on && /Subject:/ {print; exit}' <<<"$report")
[[ $signer == *"/O=Microsoft Corporation/"* ]] ||
  { echo "verify_loader: $dll is signed by someone else: ${signer#*Subject: }" >&2; exit 1; }
cp "$dll" "$out.part" && mv "$out.part" "$out"

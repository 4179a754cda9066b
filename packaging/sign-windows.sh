#!/usr/bin/env bash
# Signs a Windows program or installer in place with osslsigncode
# (Authenticode, SHA-256), with the certificate and key in SIGN_PKCS12 (a
# .p12 file) and its password in the file SIGN_PASSWORD_FILE. With
# SIGN_TIMESTAMP_URL set, the signature also gets a time stamp from that
# server, so that it stays valid after the certificate expires.
#
# With SOURCE_DATE_EPOCH set the signature gives that as its signing time,
# so that signing the same file with the same key again gives the same bytes
# (the time stamp from a server, when asked for, still differs).
#
# The password goes to osslsigncode as a file name, never on a command line
# or in the output.
#
# usage: sign-windows.sh FILE DESCRIPTION
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 FILE DESCRIPTION" >&2
    exit 2
fi
file=$1
description=$2
[[ -f ${SIGN_PKCS12:-} ]] || { echo "$0: SIGN_PKCS12 names no file" >&2; exit 1; }
[[ -f ${SIGN_PASSWORD_FILE:-} ]] || { echo "$0: SIGN_PASSWORD_FILE names no file" >&2; exit 1; }

args=(sign -pkcs12 "$SIGN_PKCS12" -readpass "$SIGN_PASSWORD_FILE" -h sha256
      -n "$description" -in "$file" -out "$file.signed")
[[ -n ${SOURCE_DATE_EPOCH:-} ]] && args+=(-time "$SOURCE_DATE_EPOCH")
[[ -n ${SIGN_TIMESTAMP_URL:-} ]] && args+=(-ts "$SIGN_TIMESTAMP_URL")

if ! log=$(osslsigncode "${args[@]}" 2>&1); then
    rm -f "$file.signed"
    echo "$log" >&2
    echo "$0: could not sign $file" >&2
    exit 1
fi
mv "$file.signed" "$file"
echo "signed $(basename "$file")"
